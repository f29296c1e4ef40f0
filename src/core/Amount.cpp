/*
 * Converts amount texts to Money, a signed count of ten-thousandths, and back to display text.
 * ParseAmount works exactly on a string of significant digits and a power-of-ten exponent, while
 * AmountToNumber checks the same grammar through NumberCore and hands the text to from_chars. The
 * checked adders and AddToSum guard running sums. The formatters share Group and Magnitude and
 * work on the unsigned magnitude, so the most negative amount prints too.
 */
#include "core/Amount.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Only the space is a blank here; a tab or newline around the number makes the text no number.
bool IsBlank(char c) { return c == ' '; }

}  // namespace

std::optional<Money> ParseAmount(std::string_view t) {
    size_t i = 0, n = t.size();
    while (i < n && IsBlank(t[i])) ++i;
    while (n > i && IsBlank(t[n - 1])) --n;
    if (i >= n) return std::nullopt;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') {
        neg = t[i] == '-';
        ++i;
    }
    std::string digits;   // significant digits without leading zeros
    long long exp10 = 0;  // value = digits * 10^exp10
    bool any = false;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        any = true;
        // Leading zeros are dropped so that digits.size() counts only significant digits: "007.50"
        // gives digits "750" and exp10 -2.
        if (!(digits.empty() && t[i] == '0')) digits += t[i];
        ++i;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            any = true;
            // A zero after the point that is not kept still lowers exp10: "0.05" gives digits "5"
            // and exp10 -2.
            if (!(digits.empty() && t[i] == '0')) digits += t[i];
            --exp10;
            ++i;
        }
    }
    // A sign alone, ".", or "-." holds no digit and is rejected.
    if (!any) return std::nullopt;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            eneg = t[i] == '-';
            ++i;
        }
        if (i >= n || t[i] < '0' || t[i] > '9') return std::nullopt;
        long long e = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            // Exponent digits stop accumulating past 100000 so e cannot overflow; an exponent that
            // large already yields nullopt or zero below.
            if (e < 100000) e = e * 10 + (t[i] - '0');
            ++i;
        }
        exp10 += eneg ? -e : e;
    }
    if (i != n) return std::nullopt;
    // All-zero texts such as "-0.000" give zero, without a sign.
    if (digits.empty()) return Money{0};
    // Scale to 1/10000 units: shift = exp10 + 4 decimal places.
    long long shift = exp10 + 4;
    // Example: "12.345" has digits "12345" and exp10 -3, so shift is 1 and intLen is 6, and the
    // loop builds 123450 units.
    long long intLen = static_cast<long long>(digits.size()) + shift;  // digits before the unit point
    // An unsigned value up to kMax + 1 has at most 19 digits, so longer integer parts fail before
    // the loop.
    if (intLen > 19) return std::nullopt;
    unsigned long long v = 0;
    const unsigned long long kMax = static_cast<unsigned long long>(std::numeric_limits<Money>::max());
    for (long long k = 0; k < intLen; ++k) {
        int d = k < static_cast<long long>(digits.size()) ? digits[k] - '0' : 0;
        // The bound lets v reach kMax + 1, the magnitude of the most negative Money, without
        // wrapping.
        if (v > (kMax + 1 - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    // Round half away from zero on the first dropped digit.
    long long firstDropped = intLen < 0 ? -1 : intLen;
    if (firstDropped >= 0 && firstDropped < static_cast<long long>(digits.size()) &&
        digits[firstDropped] >= '5')
        ++v;
    if (!neg && v > kMax) return std::nullopt;
    if (neg && v > kMax + 1) return std::nullopt;
    // The unsigned negation then cast yields the negative value, including the minimum.
    return neg ? static_cast<Money>(0 - v) : static_cast<Money>(v);
}

// Overflowing texts also give 0 here, not only non-numbers.
Money AmountValue(std::string_view text) { return ParseAmount(text).value_or(0); }

namespace {

// The number text without its surrounding blanks and leading '+', when the text follows the amount grammar
// (sign, digits with an optional '.', optional exponent).
std::optional<std::string_view> NumberCore(std::string_view t) {
    size_t i = 0, n = t.size();
    while (i < n && IsBlank(t[i])) ++i;
    while (n > i && IsBlank(t[n - 1])) --n;
    t = t.substr(i, n - i);
    size_t k = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    bool any = false;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
        ++k;
        any = true;
    }
    if (k < t.size() && t[k] == '.') {
        ++k;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
            ++k;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        if (k >= t.size() || t[k] < '0' || t[k] > '9') return std::nullopt;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    }
    if (k != t.size()) return std::nullopt;
    // std::from_chars does not accept a leading '+', so it is cut off here.
    return t[0] == '+' ? t.substr(1) : t;
}

}  // namespace

double AmountToNumber(std::string_view text) {
    // Read the text itself, not the four-decimal amount: printing rounds it once, from the exact value.
    auto core = NumberCore(text);
    if (!core) return 0;
    double d = 0;
    auto [end, ec] = std::from_chars(core->data(), core->data() + core->size(), d);
    // A text such as "1e999" fails with a range error and reads as 0.
    if (ec != std::errc() || end != core->data() + core->size() || !std::isfinite(d)) return 0;
    return d;
}

// Unlike ParseAmount, blanks, a point or an exponent make the text fail.
bool IsWholeNumber(std::string_view text, std::int32_t* value) {
    size_t i = 0, n = text.size();
    if (n == 0) return false;
    bool neg = false;
    if (text[0] == '+' || text[0] == '-') {
        neg = text[0] == '-';
        ++i;
    }
    if (i >= n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // Stopping at 2147483648 keeps v small and still lets "-2147483648" through the range
        // check.
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return false;
    if (value) *value = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t WholeNumberOr0(std::string_view text) {
    std::int32_t v = 0;
    return IsWholeNumber(text, &v) ? v : 0;
}

bool CheckedAdd(Money& a, Money b) {
    Money r;
    if (__builtin_add_overflow(a, b, &r)) return false;
    a = r;
    return true;
}

bool CheckedSubtract(Money& a, Money b) {
    Money r;
    if (__builtin_sub_overflow(a, b, &r)) return false;
    a = r;
    return true;
}

void AddToSum(Money& sum, Money value, bool& overflow) {
    if (CheckedAdd(sum, value)) return;
    overflow = true;
    // Example: a sum near the maximum plus a positive value stays at the maximum.
    sum = value < 0 ? std::numeric_limits<Money>::min() : std::numeric_limits<Money>::max();
}

namespace {

// Digits are taken from the right with a comma before each fourth, seventh, and so on: 1234567
// becomes "1,234,567".
std::string Group(unsigned long long whole) {
    std::string s = std::to_string(whole);
    std::string out;
    int cnt = 0;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (cnt && cnt % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++cnt;
    }
    return out;
}

unsigned long long Magnitude(Money v) {
    return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

}  // namespace

std::string FormatGrouped2(Money value) {
    unsigned long long m = Magnitude(value);
    // Round to hundredths, half away from zero.
    unsigned long long cents = m / 100 + ((m % 100) >= 50 ? 1 : 0);
    std::string out = Group(cents / 100);
    unsigned frac = static_cast<unsigned>(cents % 100);
    if (frac) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        // The second decimal is written only when nonzero, so 1.50 prints "1.5".
        if (frac % 10) out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

std::string FormatGroupedExact(Money value) {
    const unsigned long long m = Magnitude(value);
    std::string out = Group(m / kMoneyScale);
    if (const unsigned long long frac = m % kMoneyScale) {
        // Adding kMoneyScale pads frac to four digits: frac 50 gives "10050", then "0050", trimmed
        // to "005".
        std::string digits = std::to_string(frac + kMoneyScale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        out += '.' + digits;
    }
    return out;
}

std::string FormatTotal(Money value) {
    std::string s = "\xC2\xA5" + FormatGrouped2(value);  // ¥
    if (value < 0) s = "\xE2\x96\xB2 " + s;              // ▲
    return s;
}

std::string FormatGrouped0(Money value) {
    unsigned long long m = Magnitude(value);
    unsigned long long whole = m / kMoneyScale + ((m % kMoneyScale) >= kMoneyScale / 2 ? 1 : 0);
    std::string s = Group(whole);
    // A value that rounds to zero, such as -0.4, prints "0" without a minus.
    if (value < 0 && whole != 0) s = "-" + s;
    return s;
}

std::string PlainAmountText(Money value) {
    const bool negative = value < 0;
    // Two's complement negation in unsigned arithmetic also holds the most negative amount.
    const std::uint64_t a =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // No grouping here, unlike the formatters above.
    std::string text = (negative ? "-" : "") + std::to_string(a / kMoneyScale);
    if (const std::uint64_t frac = a % kMoneyScale) {
        std::string digits = std::to_string(frac + kMoneyScale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += '.' + digits;
    }
    return text;
}
