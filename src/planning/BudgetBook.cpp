#include "planning/BudgetBook.h"

#include "core/AtomicFile.h"
#include "core/CommaFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

std::optional<Money> BudgetBook::Find(std::string_view category) const {
    for (const Entry& e : entries_)
        if (SameTextCI(e.category, category)) return e.amount;
    return std::nullopt;
}

void BudgetBook::Set(std::string_view category, std::optional<Money> amount) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!SameTextCI(it->category, category)) continue;
        if (amount) {
            it->amount = *amount;
        } else {
            entries_.erase(it);
        }
        return;
    }
    if (amount) entries_.push_back({std::string(category), *amount});
}

std::filesystem::path BudgetFilePath(const std::filesystem::path& userDir) { return userDir / "budget.csv"; }

BudgetRead ReadBudgets(const std::filesystem::path& file) {
    BudgetRead out;
    out.error = ForEachCommaLineOfFile(file, FileKind::PlanningFile, [&](std::vector<std::string> f) {
        const std::optional<Money> amount = f.size() == 2 ? ParseAmount(f[1]) : std::nullopt;
        if (!amount || *amount < 0 || f[0].empty()) {
            ++out.damagedLines;
            return;
        }
        // A name written twice keeps its first amount, the one every lookup finds.
        if (!out.book.Find(f[0])) out.book.Append({f[0], *amount});
    });
    return out;
}

std::string BudgetFileBytes(const BudgetBook& book) {
    std::vector<std::string> lines;
    for (const BudgetBook::Entry& e : book.Entries())
        lines.push_back(JoinCommaText({e.category, PlainAmountText(e.amount)}));
    return JoinLines(lines);
}

MaybeError WriteBudgets(const std::filesystem::path& file, const BudgetBook& book) {
    return WriteFileAtomic(file, BudgetFileBytes(book));
}
