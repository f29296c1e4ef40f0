/*
 * Adds up expense amounts by category name, with one running sum and one overflow flag for each
 * distinct name.
 */
#include "reports/EntryScan.h"

#include <algorithm>

// Categories with the same name share one slot in names_, and slotOf_ maps each list position to
// that slot, so duplicate names sum together.
CategorySums::CategorySums(const CategoryList& categories) {
    for (int p = 0; p < categories.Count(); ++p) {
        const std::string& name = categories.Name(p);
        auto it = std::find(names_.begin(), names_.end(), name);
        if (it == names_.end()) it = names_.insert(names_.end(), name);
        slotOf_.push_back(static_cast<int>(it - names_.begin()));
    }
    sums_.assign(names_.size(), 0);
    overflows_.assign(names_.size(), 0);
}

void CategorySums::AddLine(const std::vector<std::string>& fields) {
    // Lines without a whole-number first field, or with a category that is not listed, are
    // ignored. The amount is the fourth field, or 0 when the line has none.
    if (fields.size() < 2 || !IsWholeNumber(fields[0])) return;
    const auto it = std::find(names_.begin(), names_.end(), fields[1]);
    if (it == names_.end()) return;
    const auto slot = it - names_.begin();
    // Once a slot's overflow flag is set it stays set, and overflow_ records whether any slot
    // overflowed.
    bool over = overflows_[slot] != 0;
    AddToSum(sums_[slot], fields.size() > 3 ? AmountValue(fields[3]) : 0, over);
    overflows_[slot] = over;
    overflow_ = overflow_ || over;
}
