/*
 * Holds the category names, income flags and description suggestions read from the setting.dat
 * cell table, and answers lookups by name. LoadFrom reads names down column 1 from row 1 and stops
 * at the first empty cell. It reads suggestions across columns 2 to 21 of each row. IndexOf
 * compares with SameTextCI, so KindOf finds a name written in any letter case.
 */
#include "categories/CategoryList.h"

#include "core/Cp932.h"

void CategoryList::Clear() {
    names_.clear();
    for (auto& s : suggestions_) s.clear();
}

void CategoryList::LoadFrom(const CellTable& t) {
    Clear();
    auto cell = [&](int c, int r) -> std::string {
        // Cells outside the table read as empty, so a small table just ends the lists early
        // instead of indexing past its vectors.
        return (c < t.cols && r < t.rows) ? t.At(c, r) : std::string();
    };
    for (int r = 1; r <= kMaxCategories; ++r) {
        const std::string name = cell(1, r);
        if (name.empty()) break;
        names_.push_back(name);
        // Row r holds position r-1; the flag compares column 0 with the marker named beside it.
        income_[static_cast<size_t>(r - 1)] = cell(0, r) == "\x8E\xFB\x93\xFC";  // 収入
    }
    // Suggestions are read for all 25 rows, including rows past the last name.
    for (int r = 1; r <= kMaxCategories; ++r) {
        auto& list = suggestions_[static_cast<size_t>(r - 1)];
        for (int c = 2; c <= 21; ++c) {
            std::string s = cell(c, r);
            if (s.empty()) break;
            list.push_back(std::move(s));
        }
    }
}

int CategoryList::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (SameTextCI(names_[i], name)) return static_cast<int>(i);
    return -1;
}

int CategoryList::IndexOfExact(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

CategoryKind CategoryList::KindOf(std::string_view name) const {
    int i = IndexOf(name);
    if (i < 0) return CategoryKind::None;
    return IsIncome(i) ? CategoryKind::Income : CategoryKind::Expense;
}
