/*
 * Holds category budgets and carry-over switches in two lists searched case-insensitively, and
 * reads and writes them as a comma file of two-field lines. A carry line is told apart by the
 * CP932 mark in front of its category name. Budget lines and carry lines are checked separately; a
 * line that fits neither is counted as damaged and skipped. Writing puts all budget lines first,
 * then all carry lines, through the atomic write path.
 */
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
            // Erasing ends the loop at once, so the now-invalid iterator is never advanced.
            entries_.erase(it);
        }
        return;
    }
    if (amount) entries_.push_back({std::string(category), *amount});
}

const std::string& CarryMark() {
    // Kept in CP932 so that it can be compared with the file's bytes directly.
    static const std::string mark = Utf8ToCp932("[繰り越す]").value_or(std::string());
    return mark;
}

std::optional<int> BudgetBook::CarryFrom(std::string_view category) const {
    for (const Carry& c : carries_)
        if (SameTextCI(c.category, category)) return c.fromMonth;
    return std::nullopt;
}

void BudgetBook::SetCarry(std::string_view category, std::optional<int> fromMonth) {
    for (auto it = carries_.begin(); it != carries_.end(); ++it) {
        if (!SameTextCI(it->category, category)) continue;
        if (fromMonth) {
            it->fromMonth = *fromMonth;
        } else {
            carries_.erase(it);
        }
        return;
    }
    if (fromMonth) carries_.push_back({std::string(category), *fromMonth});
}

namespace {

// A carry line's month: yyyymm with a real month, from 1970 on (an older one is no month the book was kept
// in).
std::optional<int> CarryMonth(const std::string& text) {
    std::int32_t ym = 0;
    // For example, 202413 and 202400 are refused because their month parts are 13 and 0.
    if (!IsWholeNumber(text, &ym) || ym < 197001 || ym > 999912 || ym % 100 < 1 || ym % 100 > 12)
        return std::nullopt;
    return ym;
}

}  // namespace

std::filesystem::path BudgetFilePath(const std::filesystem::path& userDir) { return userDir / "budget.csv"; }

BudgetRead ReadBudgets(const std::filesystem::path& file) {
    BudgetRead out;
    out.error = ForEachCommaLineOfFile(file, FileKind::PlanningFile, [&](std::vector<std::string> f) {
        // Checked before the budget case, so a carry line, whose second field is also a number, is
        // never read as a budget.
        if (f.size() == 2 && f[0].starts_with(CarryMark())) {
            const std::optional<int> from = CarryMonth(f[1]);
            // A bare mark with no category after it is damaged.
            if (!from || f[0].size() == CarryMark().size()) {
                ++out.damagedLines;
                return;
            }
            const std::string category = f[0].substr(CarryMark().size());
            // If the same category has several carry lines, only the first one is kept.
            if (!out.book.CarryFrom(category)) out.book.AppendCarry({category, *from});
            return;
        }
        const std::optional<Money> amount = f.size() == 2 ? ParseAmount(f[1]) : std::nullopt;
        // A wrong field count, an unreadable or negative amount, or an empty name is counted as
        // damaged.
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
    // Two fields with a whole number: a reader that knows no carrying over keeps the line as the budget of a
    // category it does not list, and writes it back.
    for (const BudgetBook::Carry& c : book.Carries())
        lines.push_back(JoinCommaText({CarryMark() + c.category, std::to_string(c.fromMonth)}));
    return JoinLines(lines);
}

MaybeError WriteBudgets(const std::filesystem::path& file, const BudgetBook& book) {
    return WriteFileAtomic(file, BudgetFileBytes(book));
}
