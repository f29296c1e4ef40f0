/*
 * Checks BuildLedgerSheet, which turns comma-separated ledger lines into display rows: the
 * LedgerHeadings row, one row per line and a closing total row. Exact expense and income totals
 * are kept beside the rows. Categories are looked up in a CategoryList ignoring letter case. A
 * line whose category is not in the list, or that has none, gives a row holding only a note in the
 * memo column. LedgerTitle names the month of the given date.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "categories/CategoryList.h"
#include "support/TestEnv.h"
#include "tools/LedgerSheet.h"

namespace {

// 食費 and 交通費 are expenses, 給料 an income; names are found ignoring letter case, as the list does.
CategoryList Categories() {
    return CategoryListOf({{"支出", "食費"}, {"支出", "交通費"}, {"収入", "給料"}, {"支出", "Book"}});
}

// Fields are given in the sheet's column order: date, category, description, expense, income,
// memo.
LedgerSheet::Row Row(const char* date, const char* category, const char* description, const char* expense,
                     const char* income, const char* memo) {
    return {Sj(date), Sj(category), Sj(description), Sj(expense), Sj(income), Sj(memo)};
}

}  // namespace

TEST(LedgerSheet, FillsOneRowPerLineAndTheTotals) {
    const std::vector<std::string> lines = {
        Sj("20240501,食費,昼食,1234567,社食"),
        Sj("20240502,給料,,300000,"),
        Sj("20240503,削除済み,古い費目,999,メモ"),
        Sj("20240504,交通費,\"バス 往復\",420.5,\"傘, 小\""),
        Sj("20240505,book,,abc"),
        Sj("20240506,食費"),
        Sj("20240507,食費,夕食"),
        Sj("20240508"),
        Sj("20240509,食費,返金,-500,"),
    };
    // Amounts are expected with thousands separators and rounded to whole units (420.5 → 421). A
    // non-numeric amount shows as 0, a missing amount stays empty, quoted fields lose their
    // quotes, and a negative amount is kept and subtracted.
    const LedgerSheet sheet = BuildLedgerSheet(lines, Categories(), MakeDate(2024, 5, 1));

    const std::vector<LedgerSheet::Row> expected = {
        Row("日付", "費目", "摘要", "支出", "収入", "メモ"),
        Row("20240501", "食費", "昼食", "1,234,567", "", "社食"),
        Row("20240502", "給料", "", "", "300,000", ""),
        Row("", "", "", "", "", "費目リストにない項目です"),
        Row("20240504", "交通費", "バス 往復", "421", "", "傘, 小"),
        Row("20240505", "book", "", "0", "", ""),
        Row("20240506", "食費", "", "", "", ""),
        Row("20240507", "食費", "夕食", "", "", ""),
        Row("", "", "", "", "", "費目リストにない項目です"),
        Row("20240509", "食費", "返金", "-500", "", ""),
        Row("合計", "", "", "1,234,488", "300,000", ""),
    };
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet.rows[i], expected[i]);
    }
    EXPECT_EQ(sheet.expenseTotal, 12344875000);  // 1234567 + 420.5 - 500, exactly
    // Totals are kept in ten-thousandths of a unit: 300000 × 10000.
    EXPECT_EQ(sheet.incomeTotal, 3000000000);
}

TEST(LedgerSheet, TotalsAreExactSumsRoundedOnlyForShowing) {
    const std::vector<std::string> lines = {Sj("20240501,食費,,0.4,"), Sj("20240502,食費,,0.4,"),
                                            Sj("20240503,食費,,0.4,"), Sj("20240504,給料,,0.1,")};
    const LedgerSheet sheet = BuildLedgerSheet(lines, Categories(), MakeDate(2024, 5, 1));
    // 0.4 shows as 0, while the exact total 3 × 0.4 = 1.2, kept as 12000, shows as 1 and the 0.1
    // income shows as 0.
    EXPECT_EQ(sheet.rows[1][LedgerSheet::kExpense], "0");
    EXPECT_EQ(sheet.expenseTotal, 12000);
    EXPECT_EQ(sheet.rows.back()[LedgerSheet::kExpense], "1");
    EXPECT_EQ(sheet.rows.back()[LedgerSheet::kIncome], "0");
}

TEST(LedgerSheet, EmptyPeriodIsTheHeadingAndZeroTotals) {
    // With no lines the sheet is the heading and a zero total row, and the title takes the month
    // of the date passed in.
    const LedgerSheet sheet = BuildLedgerSheet({}, Categories(), MakeDate(2009, 1, 31));
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0], LedgerHeadings());
    EXPECT_EQ(sheet.rows[1], Row("合計", "", "", "0", "0", ""));
    EXPECT_EQ(sheet.title, Sj("2009年01月度の家計簿"));
}

TEST(LedgerSheet, TitleNamesTheNamingMonthWithTwoDigits) {
    EXPECT_EQ(LedgerTitle(MakeDate(2024, 12, 25)), Sj("2024年12月度の家計簿"));
    // The year is padded to four digits and the month to two.
    EXPECT_EQ(LedgerTitle(MakeDate(987, 3, 1)), Sj("0987年03月度の家計簿"));
}

TEST(LedgerSheet, TotalBeyondTheMoneyRangeShowsDashesNotAWrappedFigure) {
    // Two expenses of 9 × 10^14 sum to 1.8 × 10^15, which is 1.8 × 10^19 in ten-thousandths. The
    // test expects that total to be flagged and shown as dashes, while the small income total is
    // shown as usual.
    const std::vector<std::string> lines = {Sj("20240501,食費,,900000000000000,"),
                                            Sj("20240502,食費,,900000000000000,"), Sj("20240503,給料,,5,")};
    const LedgerSheet sheet = BuildLedgerSheet(lines, Categories(), MakeDate(2024, 5, 1));
    EXPECT_TRUE(sheet.expenseOverflow);
    EXPECT_FALSE(sheet.incomeOverflow);
    EXPECT_EQ(sheet.rows.back()[LedgerSheet::kExpense], "---");
    EXPECT_EQ(sheet.rows.back()[LedgerSheet::kIncome], "5");
}
