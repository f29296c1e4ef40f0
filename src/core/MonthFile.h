#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommaText.h"
#include "core/DayPage.h"
#include "core/Dates.h"
#include "core/FileError.h"
#include "core/PeriodLines.h"

// A month file data/yyyymm.csv: one comma-text line per entry (date, category, description, amount, memo),
// CP932, CR LF after every line, not sorted.

std::filesystem::path MonthFilePath(const std::filesystem::path& dataDir, Date date);

// The page of date as the month file's content holds it.
DayPage DayPageFromMonthBytes(std::string_view bytes, Date date);

// Replaces the page by the stored entries of date. On a read failure the page is left as it was.
MaybeError LoadDayPage(const std::filesystem::path& dataDir, Date date, DayPage& page);

// Removes date's lines (and lines with no field) from its month file and appends the page's complete rows
// (category and amount present). The file is written through the atomic path and created when missing.
MaybeError SaveDayPage(const std::filesystem::path& dataDir, Date date, const DayPage& page);

// The pure part of SaveDayPage: the new file content given the old lines.
std::vector<std::string> MergeDayIntoLines(std::vector<std::string> lines, Date date, const DayPage& page);

// The lines a save stores for the page: one per row with a category and an amount, in page order.
std::vector<std::string> PageLines(Date date, const DayPage& page);
// The file's lines with date's lines (and lines with no field) taken out and dayLines appended: what a save
// of a page with those lines writes.
std::vector<std::string> ReplaceDayLines(std::vector<std::string> lines, Date date,
                                         const std::vector<std::string>& dayLines);
// The lines of date as the month file's content holds them, in file order.
std::vector<std::string> DayLinesIn(std::string_view bytes, Date date);
