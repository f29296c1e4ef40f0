#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AccountingPeriod.h"
#include "core/FileError.h"
#include "core/MonthFileTexts.h"

// The period rule: which month files, and which of their lines, make up an accounting period. The month
// total, the summary, the month-by-month sums and the period loader all read a period through here.

// The month file of the period's first day, and that of its last day when it lies in another month.
std::vector<std::filesystem::path> PeriodFiles(const std::filesystem::path& dataDir,
                                               const AccountingPeriod& period);

// Which dates count. The totals and the summary take only the lines dated inside the period; the period
// loader, without a closing day, takes every line of the month's file whatever its date field says.
enum class PeriodDates { InPeriod, Any };
PeriodDates LoaderDates(int closingDay);
// Whether a date field is a whole number from the period's first to its last day (as yyyymmdd).
bool IsDatedInPeriod(std::string_view dateField, const AccountingPeriod& period);

// Calls f(line, fields) for every line of the period's files, file by file in file order, that splits into
// at least one field and, for InPeriod, whose date field is a whole number from firstDay to lastDay (as
// yyyymmdd). A missing file adds nothing. A file that cannot be read stops the reading before any line is
// given, and its error is returned.
using PeriodLineFn = std::function<void(std::string_view line, const std::vector<std::string>& fields)>;
MaybeError ForEachPeriodLine(const std::filesystem::path& dataDir, const AccountingPeriod& period,
                             PeriodDates dates, const PeriodLineFn& f);
// The same, the files taken from texts: a report over many periods reads each month file once.
MaybeError ForEachPeriodLine(MonthFileTexts& texts, const std::filesystem::path& dataDir,
                             const AccountingPeriod& period, PeriodDates dates, const PeriodLineFn& f);

// The period loader: appends all stored lines of the period (dates as LoaderDates(closingDay) says), unsplit,
// in day order; sorted ignoring letter case instead when a date field matches no day of the 33-day window.
// Nothing is appended when a file cannot be read.
MaybeError LoadPeriodLines(const std::filesystem::path& dataDir, const AccountingPeriod& period,
                           int closingDay, std::vector<std::string>& out);
