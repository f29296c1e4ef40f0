// Amount texts from files and cells: the fixed-point reader agrees with a plain decimal model, the
// whole-number test with a plain integer model, and every value formats without fault.

#include <cmath>
#include <cstdint>
#include <limits>

#include "FuzzSupport.h"
#include "core/Amount.h"

namespace {

// "  -123.4567  " style text without exponent, read in 128 bits: nullopt when it is not such text,
// {false, 0} when it does not fit in 64 bits.
struct Decimal {
    bool fits = false;
    std::int64_t value = 0;
};
std::optional<Decimal> ModelDecimal(std::string_view t) {
    size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ') ++i;
    while (n > i && t[n - 1] == ' ') --n;
    if (i >= n) return std::nullopt;
    bool neg = false;
    if (t[i] == '+' || t[i] == '-') neg = t[i++] == '-';
    __int128 whole = 0;
    bool big = false, any = false;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        any = true;
        whole = whole * 10 + (t[i++] - '0');
        if (whole > (static_cast<__int128>(1) << 80)) big = true, whole = static_cast<__int128>(1) << 80;
    }
    int frac = 0, digits = 0;
    bool roundUp = false;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            any = true;
            if (digits < 4)
                frac = frac * 10 + (t[i] - '0');
            else if (digits == 4)
                roundUp = t[i] >= '5';
            ++digits;
            ++i;
        }
    }
    if (!any || i != n) return std::nullopt;
    while (digits < 4) frac *= 10, ++digits;
    __int128 v = whole * 10000 + frac + (roundUp ? 1 : 0);
    if (neg) v = -v;
    Decimal d;
    if (!big && v >= std::numeric_limits<std::int64_t>::min() &&
        v <= std::numeric_limits<std::int64_t>::max()) {
        d.fits = true;
        d.value = static_cast<std::int64_t>(v);
    }
    return d;
}

std::optional<std::int32_t> ModelWhole(std::string_view t) {
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') neg = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    __int128 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
        if (v > (static_cast<__int128>(1) << 40)) return std::nullopt;
    }
    if (neg) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view t(reinterpret_cast<const char*>(data), size);

    const std::optional<Money> parsed = ParseAmount(t);
    FUZZ_CHECK(AmountValue(t) == parsed.value_or(0));
    const double d = AmountToNumber(t);
    FUZZ_CHECK(std::isfinite(d));
    // The floating reading and the fixed-point one differ by at most the rounding to four places.
    if (parsed) {
        const double fixed = static_cast<double>(*parsed) / kMoneyScale;
        FUZZ_CHECK(std::fabs(d - fixed) <= 0.00005 + std::fabs(fixed) * 1e-12);
    }
    if (auto m = ModelDecimal(t)) {
        if (m->fits)
            FUZZ_CHECK(parsed && *parsed == m->value);
        else
            FUZZ_CHECK(!parsed);
    }

    std::int32_t v = 12345;
    const bool whole = IsWholeNumber(t, &v);
    const auto model = ModelWhole(t);
    FUZZ_CHECK(whole == model.has_value());
    if (whole)
        FUZZ_CHECK(v == *model && WholeNumberOr0(t) == v);
    else
        FUZZ_CHECK(v == 12345 && WholeNumberOr0(t) == 0);

    // Formatting and summing every value the reader can give, including the extremes.
    const Money value = parsed.value_or(std::numeric_limits<Money>::min());
    (void)FormatGrouped2(value);
    (void)FormatTotal(value);
    const std::string g0 = FormatGrouped0(value);
    FUZZ_CHECK(!g0.empty());
    Money sum = value;
    const Money before = sum;
    if (!CheckedAdd(sum, value)) FUZZ_CHECK(sum == before);
    return 0;
}
