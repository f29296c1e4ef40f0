#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "categories/SettingDat.h"
#include "core/CategoryKinds.h"

constexpr int kMaxCategories = 25;
constexpr int kBuiltinPictures = 11;

// Category names in file order (at most 25), an income flag and description suggestions (at most 20) per
// position. Names are CP932; lookups ignore letter case.
class CategoryList : public CategoryKinds {
public:
    void Clear();
    // Replaces the list from the setting.dat table.
    void LoadFrom(const CellTable& t);

    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& Name(int i) const { return names_[i]; }
    const std::vector<std::string>& Names() const { return names_; }
    bool IsIncome(int i) const { return i >= 0 && i < kMaxCategories && income_[i]; }
    const std::vector<std::string>& Suggestions(int i) const { return suggestions_[i]; }
    // Position of the first name equal ignoring case, or -1.
    int IndexOf(std::string_view name) const;
    // Position of the first name equal byte for byte, or -1 (used by the summaries).
    int IndexOfExact(std::string_view name) const;
    CategoryKind KindOf(std::string_view name) const override;

private:
    std::vector<std::string> names_;
    std::array<bool, kMaxCategories> income_{};
    std::array<std::vector<std::string>, kMaxCategories> suggestions_;
};
