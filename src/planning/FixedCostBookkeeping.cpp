#include "planning/FixedCostBookkeeping.h"

#include <algorithm>

std::vector<FixedCost> WithBookkeeping(std::vector<FixedCost> list, const BookkeepingChange& change,
                                       StepDirection direction) {
    const bool back = direction == StepDirection::Back;
    std::vector<bool> taken(list.size(), false);
    const size_t n = std::min(change.before.size(), change.after.size());
    for (size_t i = 0; i < n; ++i) {
        const FixedCost& expected = back ? change.after[i] : change.before[i];
        const FixedCost& wanted = back ? change.before[i] : change.after[i];
        if (expected == wanted) continue;
        // The same position first: two templates alike in every field stay paired with their own step.
        size_t at = list.size();
        if (i < list.size() && !taken[i] && list[i] == expected) {
            at = i;
        } else {
            for (size_t j = 0; j < list.size(); ++j)
                if (!taken[j] && list[j] == expected) {
                    at = j;
                    break;
                }
        }
        if (at == list.size()) continue;  // edited or deleted since: the user's version stands
        taken[at] = true;
        list[at].doneThrough = wanted.doneThrough;
        list[at].skipped = wanted.skipped;
    }
    return list;
}

MaybeError ApplyBookkeeping(const std::filesystem::path& file, const BookkeepingChange& change,
                            StepDirection direction, std::optional<std::vector<FixedCost>>* prior) {
    FixedCostRead read = ReadFixedCosts(file);
    if (read.error) return read.error;
    // Writing the list back would drop the lines it could not read.
    if (read.damagedLines > 0) return FileError{file.string(), "読めない行があります"};
    std::vector<FixedCost> updated = WithBookkeeping(read.list, change, direction);
    if (updated == read.list) return std::nullopt;
    if (auto err = WriteFixedCosts(file, updated)) return err;
    if (prior) *prior = std::move(read.list);
    return std::nullopt;
}
