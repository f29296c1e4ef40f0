#include "importing/ImportRows.h"

#include <map>

#include "core/Cp932.h"
#include "importing/StatementValues.h"

std::vector<ReviewRow> MakeReviewRows(std::vector<StatementLine> lines, const LedgerIndex& ledger,
                                      const CategoryList& categories) {
    std::vector<ReviewRow> rows;
    rows.reserve(lines.size());
    for (StatementLine& line : lines) {
        ReviewRow row;
        row.line = std::move(line);
        row.line.description = AsStored(row.line.description);
        row.line.memo = AsStored(row.line.memo);
        const std::optional<std::string> desc = Utf8ToCp932(row.line.description);
        if (desc) {
            row.category = Cp932ToUtf8(ledger.GuessCategory(*desc, categories));
            if (row.line.date && row.line.outflow) {
                row.duplicate = ledger.HoldsEntry(*row.line.date, *row.line.outflow, *desc);
            }
        }
        row.checked = !row.duplicate && BlockingProblem(row, categories) == ImportProblem::None;
        rows.push_back(std::move(row));
    }
    return rows;
}

ImportProblem BlockingProblem(const ReviewRow& row, const CategoryList& categories) {
    if (row.line.problem != ImportProblem::None) return row.line.problem;
    if (row.category.empty()) return ImportProblem::NoCategory;
    const std::optional<std::string> category = Utf8ToCp932(row.category);
    if (!category || categories.IndexOf(*category) < 0) return ImportProblem::UnknownCategory;
    if (!Utf8ToCp932(row.line.description) || !Utf8ToCp932(row.line.memo)) return ImportProblem::NotStorable;
    return ImportProblem::None;
}

std::string AsStored(std::string_view utf8) {
    std::optional<std::string> stored = AsStoredInCp932(utf8);
    return stored ? std::move(*stored) : std::string(utf8);
}

Money StoredAmount(Money outflow, CategoryKind kind) {
    return kind == CategoryKind::Income ? -outflow : outflow;
}

std::vector<std::pair<Date, std::vector<DayPage::Row>>> RowsByDay(const std::vector<ReviewRow>& rows,
                                                                  const CategoryList& categories) {
    std::map<Date, std::vector<DayPage::Row>> days;
    for (const ReviewRow& r : rows) {
        if (!r.checked || BlockingProblem(r, categories) != ImportProblem::None) continue;
        const std::string category = categories.Name(categories.IndexOf(*Utf8ToCp932(r.category)));
        const Money amount = StoredAmount(*r.line.outflow, categories.KindOf(category));
        days[*r.line.date].push_back(DayPage::Row{category, *Utf8ToCp932(r.line.description),
                                                  PlainAmountText(amount), *Utf8ToCp932(r.line.memo)});
    }
    return {days.begin(), days.end()};
}
