/*
 * Turns a YearSheet into text: CP932 headings and cells for the grid and the CSV file, and UTF-8
 * money texts for the main window. YearSheetLines lists the rows under the heading with pointers
 * into the sheet, so the sheet must outlive the lines and stay unchanged. YearSheetRows puts the
 * heading row first and then one row per line. YearSheetCsvRows joins those rows with plain
 * figures.
 */
#include "reports/YearSheetText.h"

#include <limits>

#include "core/Amount.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "reports/ReportMath.h"

namespace {

// The program's fixed texts, written here in UTF-8 and held as CP932 like the category names beside them.
std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// tooLarge is checked first, so a sum that left the range never shows its wrapped value; Shown
// groups whole amounts, Plain writes decimals.
std::string FigureText(const YearFigure& f, YearFigureStyle style) {
    if (f.tooLarge) return "---";
    return style == YearFigureStyle::Shown ? FormatGrouped0(f.value) : FormatPlain2(f.value);
}

// Label, twelve month cells, total, then average. An empty average cell keeps every row at 15
// cells.
std::vector<std::string> FigureRow(const std::string& label, const YearFigures& figures,
                                   YearFigureStyle style) {
    std::vector<std::string> row{label};
    for (const YearFigure& f : figures.months) row.push_back(FigureText(f, style));
    row.push_back(FigureText(figures.total, style));
    row.push_back(figures.average ? FigureText(*figures.average, style) : std::string());
    return row;
}

}  // namespace

std::string YearMonthHeading(const AccountingPeriod& period) {
    return Sjis(std::to_string(Year(period.namingDate)) + "年" + std::to_string(Month(period.namingDate)) +
                "月");
}

// The first and the last of the twelve accounting months name the span.
std::string YearSheetTitle(const YearSheet& sheet) {
    return Sjis("年間集計   ") + YearMonthHeading(sheet.months.front()) + Sjis("～") +
           YearMonthHeading(sheet.months.back());
}

std::string YearFigureText(const YearFigure& figure) { return FigureText(figure, YearFigureStyle::Shown); }

std::string YearFigureText(const std::optional<YearFigure>& figure) {
    return figure ? YearFigureText(*figure) : std::string();
}

// Category lines keep their list position; total lines leave it at -1. Every figures pointer
// refers to the sheet passed in.
std::vector<YearSheetLine> YearSheetLines(const YearSheet& sheet) {
    std::vector<YearSheetLine> lines;
    for (const YearCategoryRow& c : sheet.categories)
        lines.push_back({c.name, YearLineKind::Category, &c.figures, c.position});
    const std::pair<const char*, const YearTotalRow*> totals[] = {
        {"収入", &sheet.income}, {"支出", &sheet.expense}, {"収支", &sheet.balance}};
    for (const auto& [name, total] : totals) {
        lines.push_back({Sjis(name), YearLineKind::ThisYear, &total->thisYear});
        // The label is put together in UTF-8 and converted only once it is whole.
        lines.push_back({Sjis(std::string("前年の") + name), YearLineKind::LastYear, &total->lastYear});
        lines.push_back({Sjis(std::string(name) + "の増減"), YearLineKind::Change, &total->change});
    }
    return lines;
}

std::string YearFigureMoneyText(const std::optional<YearFigure>& figure) {
    if (!figure) return {};
    return figure->tooLarge ? "---" : FormatTotal(figure->value);
}

std::string YearAverageMoneyText(const std::optional<YearFigure>& figure) {
    if (!figure || figure->tooLarge) return YearFigureMoneyText(figure);
    // Rounds to whole units, then scales back in 128 bits, so the product cannot wrap before the
    // range check below.
    const __int128 whole = static_cast<__int128>(RoundHalfAway(figure->value, kMoneyScale)) * kMoneyScale;
    // The last yen below the top of the range cannot be rounded up; it is shown as it is.
    const bool fits =
        whole <= std::numeric_limits<Money>::max() && whole >= std::numeric_limits<Money>::min();
    return FormatTotal(fits ? static_cast<Money>(whole) : figure->value);
}

std::vector<std::vector<std::string>> YearSheetRows(const YearSheet& sheet, YearFigureStyle style) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading{Sjis("費目")};
    for (int m = 0; m < kYearMonths; ++m)
        heading.push_back(YearMonthHeading(sheet.months[m]) + (sheet.notOver[m] ? Sjis("(途中)") : ""));
    heading.push_back(Sjis("合計"));
    heading.push_back(Sjis("月平均"));
    rows.push_back(std::move(heading));

    // The lines are used at once here, while the sheet they point into is still alive.
    for (const YearSheetLine& line : YearSheetLines(sheet))
        rows.push_back(FigureRow(line.label, *line.figures, style));
    return rows;
}

std::vector<std::string> YearSheetCsvRows(const YearSheet& sheet) {
    std::vector<std::string> lines;
    for (const auto& row : YearSheetRows(sheet, YearFigureStyle::Plain)) lines.push_back(JoinCommaText(row));
    return lines;
}

std::string YearSheetFileName(const YearSheet& sheet) {
    return FormatYm(sheet.months.front().namingDate) + "-" + FormatYm(sheet.months.back().namingDate) +
           ".csv";
}
