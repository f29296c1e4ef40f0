#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Amount.h"
#include "core/CategoryKinds.h"
#include "core/Dates.h"

// The printed month ledger as text (CP932): the heading row, one row per stored line of the accounting period
// in the order given, and the totals row; six columns 日付, 費目, 摘要, 支出, 収入, メモ.
struct LedgerSheet {
    static constexpr int kColumns = 6;
    enum Column { kDate = 0, kCategory = 1, kDescription = 2, kExpense = 3, kIncome = 4, kMemo = 5 };
    using Row = std::array<std::string, kColumns>;

    std::string title;      // "yyyy年mm月度の家計簿"
    std::vector<Row> rows;  // rows[0] is the heading row, the last one the totals row
    Money expenseTotal = 0;
    Money incomeTotal = 0;
    // A total left the 64-bit range; the totals row then shows "---" instead of a wrong figure.
    bool expenseOverflow = false;
    bool incomeOverflow = false;
};

// The six column headings.
LedgerSheet::Row LedgerHeadings();
// "yyyy年mm月度の家計簿" for the period's naming date.
std::string LedgerTitle(Date namingDate);

// Fills the sheet from the period's stored lines (unsplit, in day order). A line whose category has no kind
// becomes a row holding only "費目リストにない項目です" in the memo column and adds to no total. Amounts are
// shown "#,##0"; the totals are exact fixed-point sums.
LedgerSheet BuildLedgerSheet(const std::vector<std::string>& lines, const CategoryKinds& kinds,
                             Date namingDate);
