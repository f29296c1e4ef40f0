#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/AccountingPeriod.h"
#include "reports/YearSheet.h"

// The year sheet as text (CP932): the headings, the figures, and the whole sheet as rows for the grid
// printer and for a CSV file.

// "2026年1月": the year and month that name the accounting month.
std::string YearMonthHeading(const AccountingPeriod& period);
// "年間集計   2025年2月～2026年1月".
std::string YearSheetTitle(const YearSheet& sheet);
// A figure as table cells show it ("#,0", '-' when negative), "---" when too large.
std::string YearFigureText(const YearFigure& figure);
// An average the same way; empty when no month was averaged.
std::string YearFigureText(const std::optional<YearFigure>& figure);

// What a row under the heading holds: a category's figures, or a total this year, last year, or the change.
enum class YearLineKind { Category, ThisYear, LastYear, Change };

// One row under the heading: its label (CP932), what it holds, its figures (pointing into the sheet) and, for
// a category, its position in the list (-1 for a total).
struct YearSheetLine {
    std::string label;
    YearLineKind kind = YearLineKind::Category;
    const YearFigures* figures = nullptr;
    int position = -1;
};

// The rows under the heading in the sheet's order: a row per category in list order, then income, last
// year's income and the change, the same for expense and for the balance.
std::vector<YearSheetLine> YearSheetLines(const YearSheet& sheet);

// A figure as the main window writes money ("¥1,234", "▲ ¥1,234"), "---" when too large, empty when there
// is none (an average with no month to average). UTF-8: "¥" has no place in CP932.
std::string YearFigureMoneyText(const std::optional<YearFigure>& figure);
// An average the same way, to the whole yen (half away from zero), as the printed sheet shows it: the
// fraction of an average says nothing.
std::string YearAverageMoneyText(const std::optional<YearFigure>& figure);

// How the rows give the figures: as the sheet shows them, or as plain decimals ("#0.##") for a spreadsheet.
enum class YearFigureStyle { Shown, Plain };

// The sheet as a grid: the heading row (費目, a month heading per column with "(途中)" after a month not over
// yet, 合計, 月平均), then the rows of YearSheetLines. Every row has 15 cells.
std::vector<std::vector<std::string>> YearSheetRows(const YearSheet& sheet, YearFigureStyle style);
// The rows as comma-text lines for the CSV export, figures plain.
std::vector<std::string> YearSheetCsvRows(const YearSheet& sheet);
// "202502-202601.csv": the first and the last month the sheet covers.
std::string YearSheetFileName(const YearSheet& sheet);
