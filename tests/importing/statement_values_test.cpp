/*
 * Checks the readers that turn statement text into ledger values. ReadStatementDate must accept
 * Western and Japanese-era dates in several separator and digit widths, and reject impossible
 * days, malformed shapes, and era days outside that era's span. ReadStatementAmount must accept
 * separators, currency marks and several minus forms, round to four decimals, and reject misplaced
 * commas and values out of range. PlainAmountText must write amounts that ParseAmount reads back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "importing/StatementValues.h"

namespace {

struct DateCase {
    const char* text;
    // m and d are compared only on rows whose y is nonzero.
    int y, m, d;
};  // y == 0: not a date

TEST(StatementDate, ReadsTheFormsStatementsPrint) {
    // Each era year counts from that era's first year. So "H31.4.30" is Heisei 31, which is 1988 +
    // 31 = 2019, and "元年" stands for year 1, so 令和元年 is 2019. Each era also ends on a fixed day:
    // Heisei runs from 1989-01-08 to 2019-04-30, so "H31.5.1" and "H1.1.7" must both fail.
    const DateCase cases[] = {
        {"2024/5/20", 2024, 5, 20},
        {"2024-05-20", 2024, 5, 20},
        {"2024.05.20", 2024, 5, 20},
        {"20240520", 2024, 5, 20},
        {"2024年5月20日", 2024, 5, 20},
        {" ２０２４／０５／２０ ", 2024, 5, 20},
        {"2024/05/20 12:34", 2024, 5, 20},
        {"2024/5/20(月)", 2024, 5, 20},
        {"2024-05-20T10:00:00", 2024, 5, 20},
        {"R6.5.20", 2024, 5, 20},
        {"r6/5/20", 2024, 5, 20},
        {"令和6年5月20日", 2024, 5, 20},
        {"H31.4.30", 2019, 4, 30},
        {"平成31年4月30日", 2019, 4, 30},
        {"令和元年5月1日", 2019, 5, 1},
        {"平成元年1月8日", 1989, 1, 8},
        {"S64.1.7", 1989, 1, 7},
        {"昭和50年12月1日", 1975, 12, 1},
        {"T15.12.24", 1926, 12, 24},
        {"明治45年7月29日", 1912, 7, 29},
        {"2024/2/29", 2024, 2, 29},
        // Not dates: no such day, wrong shapes, text.
        {"2023/2/29", 0, 0, 0},
        {"2024/13/1", 0, 0, 0},
        {"2024/5/20/1", 0, 0, 0},
        {"2024/5-20", 0, 0, 0},
        {"R6", 0, 0, 0},
        {"令和6年5月", 0, 0, 0},
        {"2024052", 0, 0, 0},
        {"日付", 0, 0, 0},
        {"", 0, 0, 0},
        {"12345", 0, 0, 0},
        {"R0.5.1", 0, 0, 0},
        {"R123.1.1", 0, 0, 0},
        // An era names only its own days: the first day of each, and the days just outside.
        {"大正元年7月30日", 1912, 7, 30},
        {"S1.12.25", 1926, 12, 25},
        {"H31.5.1", 0, 0, 0},
        {"平成31年5月1日", 0, 0, 0},
        {"R1.4.30", 0, 0, 0},
        {"令和元年4月30日", 0, 0, 0},
        {"S64.1.8", 0, 0, 0},
        {"H1.1.7", 0, 0, 0},
        {"T15.12.25", 0, 0, 0},
        {"S1.12.24", 0, 0, 0},
        {"M45.7.30", 0, 0, 0},
        {"T1.7.29", 0, 0, 0},
        {"H99.1.1", 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        // The row's text is attached to any failure, so a failing row can be identified.
        SCOPED_TRACE(c.text);
        const auto d = ReadStatementDate(c.text);
        if (c.y == 0) {
            EXPECT_FALSE(d.has_value());
        } else {
            // ASSERT_TRUE returns from the whole test on failure, so the remaining rows go
            // unchecked rather than dereferencing an empty result.
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(*d, MakeDate(c.y, c.m, c.d));
        }
    }
}

struct AmountCase {
    const char* text;
    bool ok;
    // Money counts ten-thousandths. " 12.5 " reads as 125000, the same scale as 1234 *
    // kMoneyScale.
    Money value;
};

TEST(StatementAmount, ReadsSeparatorsCurrencyWidthAndMinusForms) {
    // Rounding examples: 1.23456 × 10000 = 12345.6, which rounds to 12346. -1.23455 gives
    // -12345.5, which rounds away from zero to -12346. 0.00005 gives 0.5, which rounds to 1. A
    // comma is accepted only between groups of exactly three digits after a lead group of one to
    // three digits, so "12,34" and "1234,567" both fail.
    const AmountCase cases[] = {
        {"1234", true, 1234 * kMoneyScale},
        {"1,234", true, 1234 * kMoneyScale},
        {"¥1,234", true, 1234 * kMoneyScale},
        {"￥1,234", true, 1234 * kMoneyScale},
        {"1,234円", true, 1234 * kMoneyScale},
        {"１，２３４", true, 1234 * kMoneyScale},
        {"-1,234", true, -1234 * kMoneyScale},
        {"△1,234", true, -1234 * kMoneyScale},
        {"▲ 500", true, -500 * kMoneyScale},
        {"(500)", true, -500 * kMoneyScale},
        {"－８００", true, -800 * kMoneyScale},
        {" 12.5 ", true, 125000},
        {"+300", true, 300 * kMoneyScale},
        {"1,234,567", true, 1234567 * kMoneyScale},
        {"1,234.5", true, 12345000},
        {"1,234,567.00", true, 1234567 * kMoneyScale},
        // The ledger keeps four decimals, rounded half away from zero as the day page reads an amount.
        {"1.23456", true, 12346},
        {"-1.23455", true, -12346},
        {"0.00004", true, 0},
        {"0.00005", true, 1},
        // A comma out of place may be a decimal mark or a typing slip: no amount.
        {"1,2,3", false, 0},
        {"12,34", false, 0},
        {"1,2345", false, 0},
        {"1234,567", false, 0},
        {"1,23,456", false, 0},
        {"0,5", false, 0},
        {"1.000,00", false, 0},
        {"1,234.5,6", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {"1-2", false, 0},
        {"円100", false, 0},
        {"(500", false, 0},
        {"--5", false, 0},
        {",100", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = ReadStatementAmount(c.text);
        // Rows with ok false have value 0, but that value is never compared.
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*v, c.value);
        }
    }
}

TEST(StatementAmount, PlainTextIsWhatTheDayPageAccepts) {
    EXPECT_EQ(PlainAmountText(1234 * kMoneyScale), "1234");
    EXPECT_EQ(PlainAmountText(-1200 * kMoneyScale), "-1200");
    EXPECT_EQ(PlainAmountText(125000), "12.5");
    // No thousands separators or trailing zeros are written, and the minus sign stays with
    // fractions smaller than one, so -5 becomes -0.0005.
    EXPECT_EQ(PlainAmountText(-5), "-0.0005");
    EXPECT_EQ(PlainAmountText(0), "0");
    // The round trip covers the smallest step, a negative value with all four decimals, and the
    // largest Money value.
    for (Money v : {Money{1}, Money{-123456789}, std::numeric_limits<Money>::max()}) {
        EXPECT_EQ(ParseAmount(PlainAmountText(v)), v);
    }
}

}  // namespace
