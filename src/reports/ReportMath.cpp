/*
 * Integer rounding and formatting for money. The two rounding functions divide in 128 bits and
 * adjust the truncated quotient, and the cent helpers build on RoundHalfAway with kMoneyScale /
 * 100 units per cent.
 */
#include "reports/ReportMath.h"

namespace {

__int128 Abs128(__int128 v) { return v < 0 ? -v : v; }

}  // namespace

std::int64_t RoundHalfEven(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Division truncates toward zero, so the remainder takes num's sign; den has already been made
    // positive above.
    __int128 q = num / den;
    __int128 r = num % den;  // same sign as num
    __int128 twice = Abs128(r) * 2;
    // Examples: 5/2 keeps 2, 7/2 becomes 4, -5/2 keeps -2 and -7/2 becomes -4.
    if (twice > den || (twice == den && (q % 2 != 0))) q += num < 0 ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

std::int64_t RoundHalfAway(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    // Examples: 5/2 gives 3 and -5/2 gives -3.
    if (Abs128(r) * 2 >= den) q += num < 0 ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

Money RoundToCents(Money value) {
    const __int128 cents = RoundHalfAway(value, kMoneyScale / 100);
    const __int128 scaled = cents * (kMoneyScale / 100);
    // Only the very ends of the range could round past it; keep the value then.
    if (scaled > INT64_MAX || scaled < INT64_MIN) return value;
    return static_cast<Money>(scaled);
}

std::string FormatPlain2(Money value) {
    const __int128 cents = RoundHalfAway(value, kMoneyScale / 100);
    const bool negative = cents < 0;
    const unsigned __int128 magnitude = static_cast<unsigned __int128>(negative ? -cents : cents);
    std::string out = negative ? "-" : "";
    out += std::to_string(static_cast<unsigned long long>(magnitude / 100));
    const unsigned frac = static_cast<unsigned>(magnitude % 100);
    // A zero fraction prints no point; 50 cents prints ".5" and 5 cents prints ".05".
    if (frac) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10) out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

// Integer division truncates toward zero, so -1.5 yen gives -1.
std::int64_t WholePart(Money value) { return value / kMoneyScale; }
