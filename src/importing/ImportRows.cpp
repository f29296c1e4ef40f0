/*
 * Builds and judges the rows of an import review. MakeReviewRows turns statement lines into rows,
 * puts description and memo into the form they will be stored in, guesses each category from the
 * LedgerIndex and marks rows that match an entry the day already holds. BlockingProblem is the one
 * test that MakeReviewRows, CountNotStored and RowsByDay all use to decide whether a row can go
 * in. RowsByDay then turns the checked rows that pass it into CP932 page rows grouped by date,
 * with amounts signed by StoredAmount.
 */
#include "importing/ImportRows.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/Cp932.h"
#include "core/Utf8.h"
#include "importing/StatementValues.h"

std::vector<ReviewRow> MakeReviewRows(std::vector<StatementLine> lines, const LedgerIndex& ledger,
                                      const CategoryList& categories) {
    std::vector<ReviewRow> rows;
    rows.reserve(lines.size());
    // Kept at the same index as rows; nullopt when CP932 cannot hold the description, so that row
    // gets no guess and never matches in the first pass.
    std::vector<std::optional<std::string>> stored;  // each row's description as stored
    stored.reserve(lines.size());
    // A card statement names the same few shops again and again: each is guessed once.
    std::unordered_map<std::string, std::string> guesses;  // description as stored -> category (UTF-8)
    for (StatementLine& line : lines) {
        ReviewRow row;
        row.line = std::move(line);
        row.line.description = AsStored(row.line.description);
        row.line.memo = AsStored(row.line.memo);
        stored.push_back(Utf8ToCp932(row.line.description));
        if (stored.back()) {
            // try_emplace adds an empty category the first time a description is seen, and fresh
            // says the guess must still be made; an empty guess is kept too, so the ledger is
            // asked once per description.
            const auto [guess, fresh] = guesses.try_emplace(*stored.back());
            if (fresh) guess->second = Cp932ToUtf8(ledger.GuessCategory(*stored.back(), categories));
            row.category = guess->second;
        }
        rows.push_back(std::move(row));
    }

    // Each stored entry answers for one line: first the lines of its own description, then any other of the
    // day and amount, in statement order.
    std::map<int, std::vector<bool>> used;  // yyyymmdd -> which of the day's entries are taken
    // The first pass takes only entries of the row's own stored description; the second takes any
    // free entry of the same size. Example: the day holds one 160 entry "Cafe", and the lines are
    // "Shop" 160 then "Cafe" 160; the first pass gives the entry to "Cafe", so "Shop" finds it
    // taken and stays new.
    for (const bool sameDescription : {true, false}) {
        for (size_t i = 0; i < rows.size(); ++i) {
            ReviewRow& row = rows[i];
            // A row matched in the first pass is skipped in the second; a line without a date or
            // an outflow has nothing to compare.
            if (row.duplicate || !row.line.date || !row.line.outflow) continue;
            const std::vector<StoredEntry>& entries = ledger.EntriesOn(*row.line.date);
            if (entries.empty()) continue;
            // Shared by both passes, so an entry taken in the first stays taken in the second;
            // resize only adds false marks.
            std::vector<bool>& taken = used[YmdNumber(*row.line.date)];
            taken.resize(entries.size());
            // Sizes are compared because a stored amount's sign follows its category, so a refund
            // of -500 matches a stored 500.
            const Money size = *row.line.outflow < 0 ? -*row.line.outflow : *row.line.outflow;
            for (size_t e = 0; e < entries.size(); ++e) {
                if (taken[e] || entries[e].size != size) continue;
                if (sameDescription && (!stored[i] || entries[e].description != *stored[i])) continue;
                taken[e] = true;
                row.duplicate = true;
                row.sameCategory = Cp932ToUtf8(entries[e].category);
                row.sameDescription = Cp932ToUtf8(entries[e].description);
                row.sameAmount = Cp932ToUtf8(entries[e].amount);
                break;
            }
        }
    }
    for (ReviewRow& row : rows)
        row.checked = !row.duplicate && BlockingProblem(row, categories) == ImportProblem::None;
    return rows;
}

ImportProblem BlockingProblem(const ReviewRow& row, const CategoryList& categories) {
    // The order of these checks decides which reason CountNotStored counts a row under.
    if (row.line.problem != ImportProblem::None) return row.line.problem;
    if (row.category.empty()) return ImportProblem::NoCategory;
    const std::optional<std::string> category = Utf8ToCp932(row.category);
    // The category is looked up as CP932; text that cannot be converted cannot name a list entry.
    if (!category || categories.IndexOf(*category) < 0) return ImportProblem::UnknownCategory;
    if (!Utf8ToCp932(row.line.description) || !Utf8ToCp932(row.line.memo)) return ImportProblem::NotStorable;
    return ImportProblem::None;
}

std::vector<std::string> UnstorableCharacters(std::string_view utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        // NextCodePoint moves i past one code point, so each character is converted on its own and
        // kept once, in the order it first comes.
        NextCodePoint(utf8, i);
        const std::string_view ch = utf8.substr(at, i - at);
        if (!Utf8ToCp932(ch) && std::find(out.begin(), out.end(), ch) == out.end()) out.emplace_back(ch);
    }
    return out;
}

NotStoredCount CountNotStored(const std::vector<ReviewRow>& rows, const CategoryList& categories) {
    NotStoredCount n;
    for (const ReviewRow& r : rows) {
        switch (BlockingProblem(r, categories)) {
            case ImportProblem::None:
                n.unchecked += r.checked ? 0 : 1;
                n.duplicates += !r.checked && r.duplicate ? 1 : 0;
                break;
            case ImportProblem::NoCategory:
            case ImportProblem::UnknownCategory:
                ++n.noCategory;
                break;
            case ImportProblem::NotStorable:
                ++n.unstorable;
                break;
            // Any problem of the line itself, such as a missing date or amount, a zero amount or
            // another currency.
            default:
                ++n.unreadable;
                break;
        }
    }
    return n;
}

std::string AsStored(std::string_view utf8) {
    std::optional<std::string> stored = AsStoredInCp932(utf8);
    // Text CP932 cannot hold comes back unchanged, so BlockingProblem later reports it as
    // NotStorable.
    return stored ? std::move(*stored) : std::string(utf8);
}

void ImportTotals::Add(Money outflow, CategoryKind kind) {
    // A kind other than Income or Expense adds nothing.
    if (kind == CategoryKind::Income)
        AddToSum(income, StoredAmount(outflow, kind), incomeTooLarge);
    else if (kind == CategoryKind::Expense)
        AddToSum(expense, StoredAmount(outflow, kind), expenseTooLarge);
}

Money StoredAmount(Money outflow, CategoryKind kind) {
    // Example: a refund with outflow -300 under an expense category stays -300; a deposit with
    // outflow -5000 under an income category becomes 5000.
    return kind == CategoryKind::Income ? -outflow : outflow;
}

std::vector<std::pair<Date, std::vector<DayPage::Row>>> RowsByDay(const std::vector<ReviewRow>& rows,
                                                                  const CategoryList& categories) {
    std::map<Date, std::vector<DayPage::Row>> days;
    for (const ReviewRow& r : rows) {
        // The CP932 conversions below are dereferenced only after BlockingProblem has shown that
        // each of them succeeds.
        if (!r.checked || BlockingProblem(r, categories) != ImportProblem::None) continue;
        // The row's category is looked up in the list, and the name the list holds at that index
        // is what gets stored.
        const std::string category = categories.Name(categories.IndexOf(*Utf8ToCp932(r.category)));
        const Money amount = StoredAmount(*r.line.outflow, categories.KindOf(category));
        days[*r.line.date].push_back(DayPage::Row{category, *Utf8ToCp932(r.line.description),
                                                  PlainAmountText(amount), *Utf8ToCp932(r.line.memo)});
    }
    // The std::map puts the days in date order; within a day, push_back keeps the statement order.
    return {days.begin(), days.end()};
}
