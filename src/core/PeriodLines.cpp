/*
 * Gives the lines of an accounting period, read from the month file of its first day and, when its
 * last day falls in another calendar month, that month's file too. ForEachPeriodLine reads every
 * file through a MonthFileTexts cache before calling back on any line. It splits each line into
 * fields and, when asked for InPeriod, drops lines dated outside the period. LoadPeriodLines
 * gathers those lines and puts them in day order.
 */
#include "core/PeriodLines.h"

#include <algorithm>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

namespace fs = std::filesystem;

std::vector<fs::path> PeriodFiles(const fs::path& dataDir, const AccountingPeriod& period) {
    std::vector<fs::path> files = {MonthFilePath(dataDir, period.firstDay)};
    // A period from 20240125 to 20240224 lists 202401.csv and 202402.csv; a period within one
    // month lists its file once.
    if (FormatYm(period.lastDay) != FormatYm(period.firstDay))
        files.push_back(MonthFilePath(dataDir, period.lastDay));
    return files;
}

// A closing day of 0 takes every line with a field, whatever its date; any other closing day keeps
// only lines dated in the period.
PeriodDates LoaderDates(int closingDay) { return closingDay == 0 ? PeriodDates::Any : PeriodDates::InPeriod; }

bool IsDatedInPeriod(std::string_view dateField, const AccountingPeriod& period) {
    std::int32_t date = 0;
    // The date field counts only as a whole number, compared as yyyymmdd: 20240131 lies between
    // 20240125 and 20240224.
    return IsWholeNumber(dateField, &date) && date >= YmdNumber(period.firstDay) &&
           date <= YmdNumber(period.lastDay);
}

namespace {

// A line that opens with eight digits and a comma has them as its whole date field, so one dated outside
// the period can be passed over before it is split: that is half of each file of a closing-day period.
bool OpensWithDateOutside(std::string_view line, std::int32_t first, std::int32_t last) {
    // Without a comma at index 8 the line is left for the full check after splitting, so this test
    // only ever skips, never keeps.
    if (line.size() < 9 || line[8] != ',') return false;
    std::int32_t date = 0;
    for (int i = 0; i < 8; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        date = date * 10 + (line[i] - '0');
    }
    return date < first || date > last;
}

}  // namespace

MaybeError ForEachPeriodLine(const fs::path& dataDir, const AccountingPeriod& period, PeriodDates dates,
                             const PeriodLineFn& f) {
    MonthFileTexts texts;
    return ForEachPeriodLine(texts, dataDir, period, dates, f);
}

MaybeError ForEachPeriodLine(MonthFileTexts& texts, const fs::path& dataDir, const AccountingPeriod& period,
                             PeriodDates dates, const PeriodLineFn& f) {
    // Every file is read before any callback, so a failed read returns before f sees a line; a
    // missing file adds no lines.
    std::vector<const std::string*> read;
    for (const fs::path& file : PeriodFiles(dataDir, period)) {
        const ReadResult& r = texts.Read(file);
        if (r.status == ReadStatus::Failed) return r.error;
        if (r.status == ReadStatus::Ok) read.push_back(&r.bytes);
    }
    const std::int32_t first = YmdNumber(period.firstDay), last = YmdNumber(period.lastDay);
    std::vector<std::string> fields;
    for (const std::string* text : read) {
        ForEachLine(*text, [&](std::string_view line) {
            if (dates == PeriodDates::InPeriod && OpensWithDateOutside(line, first, last)) return;
            SplitCommaText(line, fields);
            if (fields.empty()) return;
            // Catches the lines the fast test could not judge, such as a date field not followed
            // at once by a comma.
            if (dates == PeriodDates::InPeriod && !IsDatedInPeriod(fields[0], period)) return;
            f(line, fields);
        });
    }
    return std::nullopt;
}

MaybeError LoadPeriodLines(const fs::path& dataDir, const AccountingPeriod& period, int closingDay,
                           std::vector<std::string>& out) {
    std::vector<std::pair<std::string, std::string>> kept;  // (date field, line)
    const MaybeError error =
        ForEachPeriodLine(dataDir, period, LoaderDates(closingDay),
                          [&](std::string_view line, const std::vector<std::string>& fields) {
                              kept.emplace_back(fields[0], std::string(line));
                          });
    if (error) return error;

    // Day order: the lines of each of the 33 days from the first, each day's in file order.
    std::vector<std::string> result;
    result.reserve(kept.size());
    // Days 0 to 32 cover every period of up to 33 days; each line is placed at most once, under
    // its own day.
    for (int j = 0; j <= 32; ++j) {
        const std::string key = FormatYmd(AddDays(period.firstDay, j));
        for (const auto& [date, line] : kept) {
            if (date == key) result.push_back(line);
        }
    }
    // Fewer lines placed than kept means some date field named none of those days, so all kept
    // lines are sorted case-insensitively instead.
    if (result.size() != kept.size()) {
        result.clear();
        for (auto& [date, line] : kept) result.push_back(std::move(line));
        std::sort(result.begin(), result.end(),
                  [](const std::string& a, const std::string& b) { return CompareTextCI(a, b) < 0; });
    }
    // Appends to out, keeping whatever it already held.
    out.insert(out.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
    return std::nullopt;
}
