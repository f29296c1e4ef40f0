#include "importing/LedgerIndex.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/LedgerFiles.h"

namespace fs = std::filesystem;

namespace {

Money Size(Money m) { return m < 0 ? -m : m; }

int YearMonth(Date d) { return Year(d) * 100 + static_cast<int>(Month(d)); }

}  // namespace

std::string LedgerIndex::EntryKey(std::string_view ymd, Money size, std::string_view description) {
    std::string key(ymd);
    key += '\x1f';
    key += std::to_string(size);
    key += '\x1f';
    key += description;
    return key;
}

MaybeError LedgerIndex::Load(const fs::path& dataDir, const std::vector<StatementLine>& lines) {
    // What the lines ask about: their descriptions as stored, the months of the days a duplicate may lie on.
    std::unordered_set<std::string> wanted;
    std::set<int> lineMonths;
    int latest = 0;
    for (const StatementLine& line : lines) {
        std::optional<std::string> description = Utf8ToCp932(line.description);
        if (!description || description->empty()) continue;
        wanted.insert(std::move(*description));
        if (!line.date) continue;
        const int ym = YearMonth(*line.date);
        latest = std::max(latest, ym);
        if (line.outflow) lineMonths.insert(ym);
    }
    if (wanted.empty()) return std::nullopt;

    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) return std::nullopt;
    std::map<int, fs::path> files;  // yyyymm -> month file
    for (const auto& item : fs::directory_iterator(dataDir, ec)) {
        const std::string name = item.path().filename().string();
        if (IsMonthFileName(name)) files.emplace(std::stoi(name.substr(0, 6)), item.path());
    }
    if (ec) return MakeFileError(dataDir.string(), ec.value());

    std::set<int> guessMonths;
    for (auto it = latest ? files.upper_bound(latest) : files.end();
         it != files.begin() && guessMonths.size() < static_cast<size_t>(kGuessMonths);)
        guessMonths.insert((--it)->first);

    std::vector<std::string> f;
    for (const auto& [ym, path] : files) {
        const bool guess = guessMonths.contains(ym), stored = lineMonths.contains(ym);
        if (!guess && !stored) continue;
        ReadResult r = ReadWholeFile(path, FileKind::MonthFile);
        if (r.status == ReadStatus::Failed) return r.error;
        ForEachLine(r.bytes, [&](std::string_view text) {
            SplitCommaText(text, f);
            if (f.size() < 4 || !wanted.contains(f[2])) return;
            if (guess) CountFiling(f[1], f[2]);
            if (stored) AddStored(f[0], f[2], f[3]);
        });
    }
    return std::nullopt;
}

void LedgerIndex::AddEntry(std::string_view date, std::string_view category, std::string_view description,
                           std::string_view amount) {
    CountFiling(category, description);
    AddStored(date, description, amount);
}

void LedgerIndex::CountFiling(std::string_view category, std::string_view description) {
    if (!description.empty() && !category.empty()) ++filed_[std::string(description)][std::string(category)];
}

void LedgerIndex::AddStored(std::string_view date, std::string_view description, std::string_view amount) {
    if (!description.empty()) entries_.insert(EntryKey(date, Size(AmountValue(amount)), description));
}

std::string LedgerIndex::GuessCategory(std::string_view description, const CategoryList& categories) const {
    if (description.empty()) return {};
    if (auto it = filed_.find(std::string(description)); it != filed_.end()) {
        int best = -1, bestCount = 0;
        for (const auto& [name, count] : it->second) {
            const int index = categories.IndexOf(name);
            if (index < 0) continue;  // a category no longer in the list
            if (count > bestCount || (count == bestCount && index < best)) {
                best = index;
                bestCount = count;
            }
        }
        if (best >= 0) return categories.Name(best);
    }
    for (int i = 0; i < categories.Count(); ++i) {
        for (const std::string& s : categories.Suggestions(i)) {
            if (SameTextCI(s, description)) return categories.Name(i);
        }
    }
    return {};
}

bool LedgerIndex::HoldsEntry(Date date, Money amount, std::string_view description) const {
    return entries_.contains(EntryKey(FormatYmd(date), Size(amount), description));
}
