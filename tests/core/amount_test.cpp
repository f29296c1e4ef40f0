/*
 * Tests the fixed-point money helpers, where a Money of 10000 is one yen. ParseAmount reads
 * decimal and exponent text into that scale, rounding half away from zero and refusing what does
 * not fit in 64 bits. AmountValue, AmountToNumber, IsWholeNumber and WholeNumberOr0 offer other
 * readings of the same text. The FormatTotal and FormatGrouped families turn a Money back into
 * grouped yen text, and CheckedAdd refuses sums that overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/Amount.h"
#include "support/TestEnv.h"

namespace {

// kMax is 922337203685477.5807 yen, the largest text that still parses.
constexpr Money kMax = std::numeric_limits<Money>::max();
constexpr Money kMin = std::numeric_limits<Money>::min();

struct ParseCase {
    std::string text;
    // nullopt marks text that must be refused.
    std::optional<Money> value;  // in 1/10000
};

TEST(ParseAmount, ReadsNumberTextsAndRefusesTheRest) {
    // "1.23455" is 12345.5 ten-thousandths, so it rounds up to 12346; "…58074" rounds down to
    // kMax, while "…58075" rounds up past it and is refused.
    const ParseCase cases[] = {
        {"800", 8000000},
        {" 800 ", 8000000},
        {"-500", -5000000},
        {"+1.5", 15000},
        {"1e3", 10000000},
        {"1E+3", 10000000},
        {"15e-1", 15000},
        {"1.5e2", 1500000},
        {".5", 5000},
        {"5.", 50000},
        {"00012.50", 125000},
        {"0", 0},
        {"-0", 0},
        {"1e-400", 0},
        {"-.5", -5000},
        {"1.e1", 100000},
        // Leading zeros and long fractions take no room in the 64-bit range.
        {"000000000000000000000000000001", 10000},
        {"1.000000000000000000000000000001", 10000},
        {"0.000000000000000000000000000001", 0},
        {"100000000000000000000e-20", 10000},
        // Rounded half away from zero past the fourth decimal.
        {"1.23454", 12345},
        {"1.23455", 12346},
        {"-1.23455", -12346},
        {"0.00005", 1},
        {"0.0000499", 0},
        {"0.99995", 10000},
        // The limits of the 64-bit range and just beyond.
        {"922337203685477.5807", kMax},
        {"922337203685477.58074", kMax},
        {"922337203685477.58075", std::nullopt},
        {"922337203685477.5808", std::nullopt},
        {"-922337203685477.5808", kMin},
        {"-922337203685477.5809", std::nullopt},
        {"1e15", std::nullopt},
        {"1e400", std::nullopt},
        // Not numbers.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1,000", std::nullopt},
        {Sj("１０００"), std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"e3", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12 34", std::nullopt},
        {"2024x520", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {Sj("８００円"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseAmount(c.text), c.value) << '"' << c.text << '"';
        // AmountValue turns every refusal into 0.
        EXPECT_EQ(AmountValue(c.text), c.value.value_or(0)) << '"' << c.text << '"';
    }
}

TEST(AmountToNumber, ReadsTheSameTextsAsFloatingPoint) {
    EXPECT_DOUBLE_EQ(AmountToNumber("800"), 800.0);
    EXPECT_DOUBLE_EQ(AmountToNumber(" -1.5 "), -1.5);
    EXPECT_DOUBLE_EQ(AmountToNumber("1e3"), 1000.0);
    // No rounding to four decimals here: 1.23456 stays as it is.
    EXPECT_DOUBLE_EQ(AmountToNumber("1.23456"), 1.23456);
    // Beyond the fixed-point range but still a number.
    EXPECT_DOUBLE_EQ(AmountToNumber("1e20"), 1e20);
    // "1e400" overflows a double and reads as 0, just like text that is not a number.
    for (const char* bad : {"", "abc", "1,000", "1e", "1e400", "inf", "0x10", "1.2.3"})
        EXPECT_EQ(AmountToNumber(bad), 0.0) << bad;
}

TEST(IsWholeNumber, AcceptsSigned32BitIntegersOnly) {
    const struct {
        const char* text;
        bool whole;
        std::int32_t value;
    } cases[] = {
        {"20240520", true, 20240520},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"-2147483649", false, 0},
        {"+5", true, 5},
        {"0", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {"2024x520", false, 0},
        {"1.0", false, 0},
        {"99999999999999999999", false, 0},
        {"202405", true, 202405},
        {"12 ", false, 0},
    };
    for (const auto& c : cases) {
        // The -7 preset is only checked when the text is accepted.
        std::int32_t v = -7;
        EXPECT_EQ(IsWholeNumber(c.text, &v), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(v, c.value) << c.text;
        }
        // WholeNumberOr0 gives 0 for refused text, so the case table stores 0 for those.
        EXPECT_EQ(WholeNumberOr0(c.text), c.value) << c.text;
    }
}

TEST(FormatTotal, ShowsYenGroupedWithUpToTwoDecimals) {
    const struct {
        Money value;
        const char* text;
    } cases[] = {
        {12345000, "¥1,234.5"},
        {12345670, "¥1,234.57"},
        {8000000, "¥800"},
        {0, "¥0"},
        {-12345000, "▲ ¥1,234.5"},
        {12345678912, "¥1,234,567.89"},
        {500, "¥0.05"},
        {50, "¥0.01"},  // half a hundredth rounds up
        {49, "¥0"},
        {19990, "¥2"},  // no trailing zero decimals after rounding
        {9999950, "¥1,000"},
        {1000, "¥0.1"},
        {-10000, "▲ ¥1"},
        {1000000000, "¥100,000"},
        {kMax, "¥922,337,203,685,477.58"},
        {kMin, "▲ ¥922,337,203,685,477.58"},
    };
    // 50 is 0.005 yen, and rounding to hundredths makes it ¥0.01; 19990 is 1.999, which becomes
    // 2.00 and is shown as ¥2. Negative totals get the "▲ " prefix instead of a minus.
    for (const auto& c : cases) EXPECT_EQ(FormatTotal(c.value), c.text) << c.value;
    // FormatGrouped2 drops the sign.
    EXPECT_EQ(FormatGrouped2(-12345670), "1,234.57");
}

TEST(FormatGrouped0, RoundsToWholeYen) {
    // 12345000 is 1234.5 yen and rounds half away from zero to 1,235.
    EXPECT_EQ(FormatGrouped0(12345000), "1,235");
    EXPECT_EQ(FormatGrouped0(-12345000), "-1,235");
    EXPECT_EQ(FormatGrouped0(12344999), "1,234");
    // -0.4 yen rounds to zero and is shown without a minus.
    EXPECT_EQ(FormatGrouped0(-4000), "0");
    // 999999.5 yen rounds up into a new group of digits.
    EXPECT_EQ(FormatGrouped0(9999995000), "1,000,000");
    EXPECT_EQ(FormatGrouped0(0), "0");
}

TEST(CheckedAdd, DetectsOverflowAndLeavesTheSumUnchanged) {
    Money a = kMax;
    // A failed add returns false and leaves the sum as it was.
    EXPECT_FALSE(CheckedAdd(a, 1));
    EXPECT_EQ(a, kMax);
    a = kMin;
    EXPECT_FALSE(CheckedAdd(a, -1));
    EXPECT_EQ(a, kMin);
    a = kMax;
    // kMax + kMin is -1, with no overflow.
    EXPECT_TRUE(CheckedAdd(a, kMin));
    EXPECT_EQ(a, -1);
    a = 8000000;
    EXPECT_TRUE(CheckedAdd(a, -5000000));
    EXPECT_EQ(a, 3000000);
}

}  // namespace
