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
    if (FormatYm(period.lastDay) != FormatYm(period.firstDay))
        files.push_back(MonthFilePath(dataDir, period.lastDay));
    return files;
}

PeriodDates LoaderDates(int closingDay) { return closingDay == 0 ? PeriodDates::Any : PeriodDates::InPeriod; }

bool IsDatedInPeriod(std::string_view dateField, const AccountingPeriod& period) {
    std::int32_t date = 0;
    return IsWholeNumber(dateField, &date) && date >= YmdNumber(period.firstDay) &&
           date <= YmdNumber(period.lastDay);
}

MaybeError ForEachPeriodLine(const fs::path& dataDir, const AccountingPeriod& period, PeriodDates dates,
                             const PeriodLineFn& f) {
    std::vector<std::string> texts;
    for (const fs::path& file : PeriodFiles(dataDir, period)) {
        ReadResult r = ReadWholeFile(file, FileKind::MonthFile);
        if (r.status == ReadStatus::Failed) return r.error;
        if (r.status == ReadStatus::Ok) texts.push_back(std::move(r.bytes));
    }
    std::vector<std::string> fields;
    for (const std::string& text : texts) {
        ForEachLine(text, [&](std::string_view line) {
            SplitCommaText(line, fields);
            if (fields.empty()) return;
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
    for (int j = 0; j <= 32; ++j) {
        const std::string key = FormatYmd(AddDays(period.firstDay, j));
        for (const auto& [date, line] : kept) {
            if (date == key) result.push_back(line);
        }
    }
    if (result.size() != kept.size()) {
        result.clear();
        for (auto& [date, line] : kept) result.push_back(std::move(line));
        std::sort(result.begin(), result.end(),
                  [](const std::string& a, const std::string& b) { return CompareTextCI(a, b) < 0; });
    }
    out.insert(out.end(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
    return std::nullopt;
}
