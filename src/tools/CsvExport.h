#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AccountingPeriod.h"
#include "core/CategoryKinds.h"
#include "core/FileError.h"

// The CSV export of one accounting month: which sign convention the rows follow, and the file's content.

enum class ExportMode : int {
    ExpenseNegative = 1,  // "支出を－、収入を＋とする。"
    IncomeNegative = 2,   // "支出を＋、収入を－とする。"
    SplitColumns = 3,     // "支出、収入をカラム分けして書き出し"
};

// The amount with its sign turned: "500" gives "-500", "-500" gives "500" (never "--500"), "+500" gives
// "-500". The sign goes after leading blanks, where a number reader looks for it.
std::string NegateAmountText(std::string_view amount);

// The stored lines of a period, in order, as the export writes them under mode.
// Modes 1 and 2: a row whose sign changes is re-joined from its fields; every other row stays as stored,
// including rows too short to hold an amount.
// Mode 3: date, category, description, expense amount, income amount, memo; a category of no kind gives
// date, category, description, two empty fields, the amount, memo. Missing fields count as empty.
std::vector<std::string> ConvertExportRows(const std::vector<std::string>& lines, ExportMode mode,
                                           const CategoryKinds& kinds);

// "yyyymm.csv" of the period's naming month.
std::string ExportFileName(const AccountingPeriod& period);
// The options window's message, "1月分をcsvファイルに書き出します。" for January (UTF-8).
std::string ExportMessage(const AccountingPeriod& period);

// The program's own file that a write to target would replace: a *.csv file in userDir/data, or one of the
// stored files of userDir (setting.dat, ini.ini, ...). Links are followed and a second name for the same
// file is recognised. Nothing when target is none of them.
std::optional<std::filesystem::path> OwnFileAt(const std::filesystem::path& target,
                                               const std::filesystem::path& userDir);

// Writes the rows, each followed by CR LF, replacing the target through the atomic write path.
MaybeError WriteExportFile(const std::filesystem::path& target, const std::vector<std::string>& rows);
