#include "reports/EntryScan.h"

#include <cstring>

namespace {

// The length and up to three leading bytes, packed.
std::uint32_t Head(std::string_view s) {
    std::uint32_t h = static_cast<std::uint32_t>(s.size()) << 24;
    for (size_t i = 0; i < s.size() && i < 3; ++i) h |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return h;
}

}  // namespace

CategorySums::CategorySums(const CategoryList& categories) {
    for (int p = 0; p < categories.Count(); ++p) {
        const std::string& name = categories.Name(p);
        int slot = -1;
        for (size_t k = 0; k < names_.size(); ++k) {
            if (names_[k] == name) { slot = static_cast<int>(k); break; }
        }
        if (slot < 0) {
            slot = static_cast<int>(names_.size());
            names_.push_back(name);
        }
        slotOf_.push_back(slot);
    }
    sums_.assign(names_.size(), 0);
    for (const std::string& name : names_) heads_.push_back(Head(name));
}

void CategorySums::Add(std::string_view category, Money amount) {
    const std::uint32_t head = Head(category);
    for (size_t k = 0; k < names_.size(); ++k) {
        if (heads_[k] == head && names_[k].size() == category.size() &&
            std::memcmp(names_[k].data(), category.data(), category.size()) == 0) {
            if (!CheckedAdd(sums_[k], amount)) {
                overflow_ = true;
                sums_[k] = amount < 0 ? INT64_MIN : INT64_MAX;
            }
            return;
        }
    }
}
