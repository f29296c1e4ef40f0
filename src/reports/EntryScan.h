#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "categories/CategoryList.h"
#include "core/Amount.h"

// Reading month-file bytes for the sums without building a list of lines or of fields: the same lines
// and fields as SplitLines and SplitCommaText give, seen as views.

// Splits up to maxFields fields of line by the comma-text rule. A field is a view into line, or into
// scratch[k] when it held doubled quotes. Returns the number of fields found (at most maxFields).
int SplitFieldViews(std::string_view line, std::string_view* fields, int maxFields, std::string* scratch);
// The same for a line already known to hold no NUL byte.
int SplitFieldViewsNoNul(std::string_view line, std::string_view* fields, int maxFields, std::string* scratch);

// IsWholeNumber, with a quick path for the common eight-digit date.
bool QuickWholeNumber(std::string_view text, std::int32_t& value);

// AmountValue, with a quick path for the common plain-digits text.
Money QuickAmountValue(std::string_view text);

// Sums of amounts per category name of a list, matched byte for byte; a name listed twice shares one sum.
class CategorySums {
public:
    explicit CategorySums(const CategoryList& categories);
    // Adds amount to the sum of category when it is a listed name.
    void Add(std::string_view category, Money amount);
    // The sum of the category at list position p.
    Money SumAt(int position) const { return sums_[slotOf_[position]]; }
    bool overflow() const { return overflow_; }

private:
    std::vector<std::string> names_;  // distinct names, in list order
    std::vector<std::uint32_t> heads_;  // the first bytes of each name, to turn most mismatches away early
    std::vector<Money> sums_;
    std::vector<int> slotOf_;         // list position -> index into names_
    bool overflow_ = false;
};

// Feeds every line of bytes whose date field is a whole number to sums: (date, category, amount).
// keep(date) decides, for the integer date, whether the line counts.
template <class Keep>
void SumEntries(std::string_view bytes, CategorySums& sums, Keep keep) {
    std::string_view fields[4];
    std::string scratch[4];
    // A NUL cuts a line short; files almost never hold one, so look once instead of per line.
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    const char* const base = bytes.data();
    const size_t n = bytes.size();
    size_t start = 0;
    while (start < n) {
        // A line ends at CR or LF, whichever comes first.
        const void* lf = std::memchr(base + start, '\n', n - start);
        size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
        if (const void* cr = std::memchr(base + start, '\r', end - start)) {
            end = static_cast<size_t>(static_cast<const char*>(cr) - base);
        }
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const int count = hasNul ? SplitFieldViews(line, fields, 4, scratch)
                                 : SplitFieldViewsNoNul(line, fields, 4, scratch);
        std::int32_t date = 0;
        if (count < 2 || !QuickWholeNumber(fields[0], date) || !keep(date)) continue;
        sums.Add(fields[1], count > 3 ? QuickAmountValue(fields[3]) : 0);
    }
}
