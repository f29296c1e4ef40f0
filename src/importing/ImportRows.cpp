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
        const std::optional<std::string> desc = Utf8ToCp932(row.line.description);
        if (desc) {
            row.category = Cp932ToUtf8(ledger.GuessCategory(*desc, categories));
            if (row.line.date && row.line.outflow) {
                row.duplicate = ledger.HoldsEntry(*row.line.date, *row.line.outflow, *desc);
            }
        }
        row.checked = !row.duplicate && BlockingProblem(row, categories).empty();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string BlockingProblem(const ReviewRow& row, const CategoryList& categories) {
    if (!row.line.problem.empty()) return row.line.problem;
    if (row.category.empty()) return "費目がありません";
    const std::optional<std::string> category = Utf8ToCp932(row.category);
    if (!category || categories.IndexOf(*category) < 0) return "費目が一覧にありません";
    if (!Utf8ToCp932(row.line.description) || !Utf8ToCp932(row.line.memo)) {
        return "Shift-JISで保存できない文字があります";
    }
    return {};
}

std::string RowStateText(const ReviewRow& row, const CategoryList& categories) {
    std::string problem = BlockingProblem(row, categories);
    if (problem.empty() && row.duplicate) return "重複の可能性";
    return problem;
}

Money StoredAmount(Money outflow, CategoryKind kind) {
    return kind == CategoryKind::Income ? -outflow : outflow;
}

std::vector<std::pair<Date, std::vector<DayPage::Row>>> RowsByDay(const std::vector<ReviewRow>& rows,
                                                                  const CategoryList& categories) {
    std::map<Date, std::vector<DayPage::Row>> days;
    for (const ReviewRow& r : rows) {
        if (!r.checked || !BlockingProblem(r, categories).empty()) continue;
        const std::string category = categories.Name(categories.IndexOf(*Utf8ToCp932(r.category)));
        const Money amount = StoredAmount(*r.line.outflow, categories.KindOf(category));
        days[*r.line.date].push_back(DayPage::Row{category, *Utf8ToCp932(r.line.description),
                                                  PlainAmountText(amount), *Utf8ToCp932(r.line.memo)});
    }
    return {days.begin(), days.end()};
}
