#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "categories/CategoryList.h"
#include "core/Amount.h"

// Sums of amounts per category name of a list, matched byte for byte; a name listed twice shares one sum.
class CategorySums {
public:
    explicit CategorySums(const CategoryList& categories);
    // Adds a stored line, split into fields, when its date field is a whole number: its amount (field 3, 0
    // when missing or not a number) goes to the sum of its category (field 1) when that is a listed name.
    void AddLine(const std::vector<std::string>& fields);
    // The sum of the category at list position p.
    Money SumAt(int position) const { return sums_[slotOf_[position]]; }
    // Whether the sum of the category at position left the 64-bit range (it is then pinned, not meaningful).
    bool OverflowAt(int position) const { return overflows_[slotOf_[position]] != 0; }
    bool overflow() const { return overflow_; }

private:
    std::vector<std::string> names_;  // distinct names, in list order
    std::vector<Money> sums_;
    std::vector<char> overflows_;  // per sum
    std::vector<int> slotOf_;      // list position -> index into names_
    bool overflow_ = false;
};
