/*
 * Indexes the stored ledger for an import: filed_ counts how often each description was filed
 * under each category, for the guess, and days_ holds the entries of each day, for the duplicate
 * check. Load fills both from month files, reading only the months the statement lines need.
 * PutDay and AddEntry let a shown page or newly stored lines replace or add to what the files
 * held. GuessCategory and EntriesOn answer MakeReviewRows. All text is kept as CP932.
 */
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

// Year times 100 plus month, the same number as a month file name's first six digits, so it can be
// compared with the keys of files.
int YearMonth(Date d) { return Year(d) * 100 + static_cast<int>(Month(d)); }

// Lets a set of strings be asked about a view, without a string made for each question.
struct TextHash {
    using is_transparent = void;
    // Together with std::equal_to<>, this lets wanted.contains take the string_view fields of a
    // split line.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

MaybeError LedgerIndex::Load(const fs::path& dataDir, const std::vector<StatementLine>& lines) {
    // What the lines ask about: their descriptions as stored for the guess; their days, and the months
    // those lie in, for the duplicate check.
    std::unordered_set<std::string, TextHash, std::equal_to<>> wanted;
    std::unordered_set<int> lineDays;
    std::set<int> lineMonths;
    // Stays 0 when no line has a date; the guess then starts from the newest file of the folder.
    int latest = 0;
    for (const StatementLine& line : lines) {
        if (line.date) {
            const int ym = YearMonth(*line.date);
            latest = std::max(latest, ym);
            // Only lines with a date and an outflow take part in the duplicate check, the same
            // lines MakeReviewRows compares.
            if (line.outflow) {
                lineDays.insert(YmdNumber(*line.date));
                lineMonths.insert(ym);
            }
        }
        std::optional<std::string> description = Utf8ToCp932(line.description);
        if (description && !description->empty()) wanted.insert(std::move(*description));
    }
    // Nothing to ask about, so no file is read.
    if (wanted.empty() && lineDays.empty()) return std::nullopt;

    std::error_code ec;
    // A missing data folder is not an error: the index stays empty.
    if (!fs::is_directory(dataDir, ec)) return std::nullopt;
    std::map<int, fs::path> files;  // yyyymm -> month file
    for (const auto& item : fs::directory_iterator(dataDir, ec)) {
        const std::string name = item.path().filename().string();
        if (IsMonthFileName(name)) files.emplace(std::stoi(name.substr(0, 6)), item.path());
    }
    // An error while listing the folder is reported only after the listing has ended.
    if (ec) return MakeFileError(dataDir.string(), ec.value());

    std::set<int> guessMonths;
    if (!wanted.empty()) {
        // upper_bound(latest) points past the latest line's month, so walking back takes that
        // month and earlier ones, at most kGuessMonths files; later months are never used.
        for (auto it = latest ? files.upper_bound(latest) : files.end();
             it != files.begin() && guessMonths.size() < static_cast<size_t>(kGuessMonths);)
            guessMonths.insert((--it)->first);
    }

    // A year of a busy ledger is thousands of lines: most are split as views into the file, only a line
    // with a quoted field into strings of its own.
    std::vector<std::string_view> f;
    std::vector<std::string> quoted;
    for (const auto& [ym, path] : files) {
        // A month may be needed for both the guess and the duplicate check, yet it is read once.
        const bool guess = guessMonths.contains(ym), stored = lineMonths.contains(ym);
        if (!guess && !stored) continue;
        ReadResult r = ReadWholeFile(path, FileKind::MonthFile);
        if (r.status == ReadStatus::Failed) return r.error;
        ForEachLine(r.bytes, [&](std::string_view text) {
            // When a line cannot be split as plain fields, its fields are copied into quoted, and
            // f then views those strings, which live until the next line.
            if (!SplitBareCommaText(text, f)) {
                SplitCommaText(text, quoted);
                f.assign(quoted.begin(), quoted.end());
            }
            // Fields 0 to 3 are date, category, description and amount; a shorter line is skipped.
            if (f.size() < 4) return;
            // Only descriptions the statement holds are counted, which keeps filed_ small.
            if (guess && wanted.contains(f[2])) CountFiling(f[1], f[2]);
            std::int32_t ymd = 0;
            if (stored && IsWholeNumber(f[0], &ymd) && lineDays.contains(ymd))
                AddStored(ymd, f[1], f[2], f[3]);
        });
    }
    return std::nullopt;
}

void LedgerIndex::PutDay(Date date, const DayPage& page) {
    const int ymd = YmdNumber(date);
    // Erasing first makes the page take the place of the file's entries instead of adding to them;
    // filing counts are left as they are.
    days_.erase(ymd);
    // The rows a save would store: those with a category and an amount.
    for (const DayPage::Row& row : page.Rows()) {
        if (row[DayPage::kCategory].empty() || row[DayPage::kAmount].empty()) continue;
        AddStored(ymd, row[DayPage::kCategory], row[DayPage::kDescription], row[DayPage::kAmount]);
    }
}

void LedgerIndex::AddEntry(std::string_view date, std::string_view category, std::string_view description,
                           std::string_view amount) {
    CountFiling(category, description);
    std::int32_t ymd = 0;
    if (IsWholeNumber(date, &ymd)) AddStored(ymd, category, description, amount);
}

void LedgerIndex::CountFiling(std::string_view category, std::string_view description) {
    if (!description.empty() && !category.empty()) ++filed_[std::string(description)][std::string(category)];
}

void LedgerIndex::AddStored(int ymd, std::string_view category, std::string_view description,
                            std::string_view amount) {
    // The sign is dropped so that a refund and the stored amount it matches have the same size.
    days_[ymd].push_back(StoredEntry{Size(AmountValue(amount)), std::string(category),
                                     std::string(description), std::string(amount)});
}

std::string LedgerIndex::GuessCategory(std::string_view description, const CategoryList& categories) const {
    if (description.empty()) return {};
    if (auto it = filed_.find(std::string(description)); it != filed_.end()) {
        int best = -1, bestCount = 0;
        for (const auto& [name, count] : it->second) {
            const int index = categories.IndexOf(name);
            if (index < 0) continue;  // a category no longer in the list
            // A higher count wins, and a tie goes to the lower list index. Example: Food filed 3
            // times at index 2 and Dining filed 3 times at index 5 gives Food.
            if (count > bestCount || (count == bestCount && index < best)) {
                best = index;
                bestCount = count;
            }
        }
        if (best >= 0) return categories.Name(best);
    }
    // The fallback searches the categories in list order and takes the first match.
    for (int i = 0; i < categories.Count(); ++i) {
        for (const std::string& s : categories.Suggestions(i)) {
            if (SameTextCI(s, description)) return categories.Name(i);
        }
    }
    return {};
}

const std::vector<StoredEntry>& LedgerIndex::EntriesOn(Date date) const {
    // The static empty list lets a reference be returned for a day that holds nothing.
    static const std::vector<StoredEntry> none;
    const auto it = days_.find(YmdNumber(date));
    return it == days_.end() ? none : it->second;
}
