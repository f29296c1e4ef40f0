#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "categories/CategoryList.h"
#include "core/Amount.h"
#include "core/CommaText.h"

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
    // Date, category, description, amount: the rest of a line is not read.
    ForEachLineFields(bytes, 4, [&](const CommaFields& fields) {
        std::int32_t date = 0;
        if (fields.size() < 2 || !IsWholeNumber(fields[0], &date) || !keep(date)) return;
        sums.Add(fields[1], fields.size() > 3 ? AmountValue(fields[3]) : 0);
    });
}
