#include "importing/LedgerIndex.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"

namespace {

bool IsMonthFileName(const std::string& name) {
    return name.size() == 10 && name.ends_with(".csv") &&
           std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

Money Size(Money m) { return m < 0 ? -m : m; }

}  // namespace

std::string LedgerIndex::EntryKey(std::string_view ymd, Money size, std::string_view description) {
    std::string key(ymd);
    key += '\x1f';
    key += std::to_string(size);
    key += '\x1f';
    key += description;
    return key;
}

MaybeError LedgerIndex::Load(const std::filesystem::path& dataDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) return std::nullopt;
    for (const auto& item : std::filesystem::directory_iterator(dataDir, ec)) {
        if (!IsMonthFileName(item.path().filename().string())) continue;
        ReadResult r = ReadWholeFile(item.path());
        if (r.status == ReadStatus::Failed) return r.error;
        std::vector<std::string> f;
        ForEachLine(r.bytes, [&](std::string_view line) {
            SplitCommaText(line, f);
            if (f.size() >= 4) AddEntry(f[0], f[1], f[2], f[3]);
        });
    }
    if (ec) return MakeFileError(dataDir.string(), ec.value());
    return std::nullopt;
}

void LedgerIndex::AddEntry(std::string_view date, std::string_view category, std::string_view description,
                           std::string_view amount) {
    if (description.empty()) return;
    if (!category.empty()) ++filed_[std::string(description)][std::string(category)];
    entries_.insert(EntryKey(date, Size(AmountValue(amount)), description));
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
