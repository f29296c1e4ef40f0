#pragma once

#include <cstdint>
#include <string>

#include "core/Amount.h"

// Exact rounding helpers for the report texts and geometry; no floating point on money.

// num / den rounded half to even (den != 0).
std::int64_t RoundHalfEven(__int128 num, __int128 den);
// num / den rounded half away from zero (den != 0).
std::int64_t RoundHalfAway(__int128 num, __int128 den);

// A sum as the "#0.##" text keeps it: rounded half away from zero to two decimals.
Money RoundToCents(Money value);
// "#0.##": no grouping, at most two decimals, no trailing zeros, '-' when negative ("1234.5", "-3", "0").
std::string FormatPlain2(Money value);
// The whole part of an amount, truncated toward zero.
std::int64_t WholePart(Money value);
