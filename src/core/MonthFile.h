#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/AccountingPeriod.h"
#include "core/DayPage.h"
#include "core/Dates.h"
#include "core/FileError.h"

// A month file data/yyyymm.csv: one comma-text line per entry (date, category, description, amount, memo),
// CP932, CR LF after every line, not sorted.

std::filesystem::path MonthFilePath(const std::filesystem::path& dataDir, Date date);

// Lines end at CR, LF or CR LF; a final line without an end still counts.
std::vector<std::string> SplitLines(std::string_view bytes);
// Calls f(line) for each line of bytes, as SplitLines would give them, without copying.
template <class F>
void ForEachLine(std::string_view bytes, F&& f) {
    size_t start = 0, i = 0, n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            f(bytes.substr(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) f(bytes.substr(start));
}

// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// The page of date from a month file's bytes: its lines in file order, one row each.
DayPage DayPageFromText(std::string_view bytes, Date date);

// Replaces the page by the stored entries of date. On a read failure the page is left as it was.
MaybeError LoadDayPage(const std::filesystem::path& dataDir, Date date, DayPage& page);

// Removes date's lines (and lines with no field) from its month file and appends the page's complete rows
// (category and amount present). The file is written through the atomic path and created when missing.
MaybeError SaveDayPage(const std::filesystem::path& dataDir, Date date, const DayPage& page);

// The pure part of SaveDayPage: the new file content given the old lines.
std::vector<std::string> MergeDayIntoLines(std::vector<std::string> lines, Date date, const DayPage& page);

// Appends all stored lines of the period, unsplit, in day order (sorted fallback when a date field matches
// no day of the 33-day window). closingDay 0 reads one file with no date filter.
MaybeError LoadPeriodLines(const std::filesystem::path& dataDir, const AccountingPeriod& period, int closingDay,
                           std::vector<std::string>& out);
