#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Money: a signed 64-bit count of 1/10000.
using Money = std::int64_t;
constexpr Money kMoneyScale = 10000;

// Reads an amount text: blanks around, optional sign, digits, optional '.', optional exponent; rounded
// half away from zero to four decimals. nullopt when the text is not such a number or does not fit.
std::optional<Money> ParseAmount(std::string_view text);
// ParseAmount, with 0 for any text that is not a number.
Money AmountValue(std::string_view text);
// The same reading as a floating-point number; 0 when not a number.
double AmountToNumber(std::string_view text);
// True when the text is not empty and reads whole as a signed 32-bit decimal integer.
bool IsWholeNumber(std::string_view text, std::int32_t* value = nullptr);
// The integer read by IsWholeNumber, or 0.
std::int32_t WholeNumberOr0(std::string_view text);

// Adds b to a; false (and a unchanged) when the sum would overflow.
bool CheckedAdd(Money& a, Money b);
// Subtracts b from a; false (and a unchanged) when the difference would overflow.
bool CheckedSubtract(Money& a, Money b);
// The adder of every running sum: adds value to sum through CheckedAdd and, on overflow, sets overflow and
// pins sum to the end of the range it left, so that later amounts cannot bring it back to a plausible figure.
void AddToSum(Money& sum, Money value, bool& overflow);

// "#,0.##" of the absolute value, e.g. 1,234.57 (UTF-8/ASCII).
std::string FormatGrouped2(Money value);
// "#,0.####" of the absolute value: grouped, with every decimal the ledger keeps, e.g. 1,234.5678.
std::string FormatGroupedExact(Money value);
// A total as the labels show it: "¥" and "#,0.##", with "▲ " in front when negative (UTF-8).
std::string FormatTotal(Money value);
// "#,0" of a value rounded to a whole number (half away from zero), with '-' when negative.
std::string FormatGrouped0(Money value);
// An amount as a plain decimal the page accepts back: no grouping, no trailing zeros ("30000", "-12.5").
std::string PlainAmountText(Money value);
