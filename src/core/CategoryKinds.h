#pragma once

#include <string_view>

enum class CategoryKind { None, Expense, Income };

// How a category name classifies an amount; the category list implements it.
class CategoryKinds {
public:
    virtual ~CategoryKinds() = default;
    virtual CategoryKind KindOf(std::string_view name) const = 0;
};
