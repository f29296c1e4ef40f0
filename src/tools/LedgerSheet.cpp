/*
 * Builds the printed month ledger as CP932 text: a title from the naming date, a heading row, one
 * row per stored line, and a totals row. The fixed texts are converted from UTF-8, and a failed
 * conversion leaves them empty. Each line is split into fields; its category's kind decides
 * whether the amount goes to the expense or the income column, and whether it is added to that
 * kind's running total, where AddToSum records an overflow.
 */
#include "tools/LedgerSheet.h"

#include <cstdio>

#include "core/CommaText.h"
#include "core/Cp932.h"

namespace {

// The program's fixed texts, written here in UTF-8 and held as CP932 like all other text.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// A sum that left the 64-bit range shows as the day and month totals show it, never as a wrapped figure.
std::string TotalText(Money total, bool overflow) {
    // The flag comes from AddToSum during the build, so an overflowed total is never printed.
    return overflow ? std::string("---") : FormatGrouped0(total);
}

}  // namespace

LedgerSheet::Row LedgerHeadings() {
    return {Sjis("日付"), Sjis("費目"), Sjis("摘要"), Sjis("支出"), Sjis("収入"), Sjis("メモ")};
}

std::string LedgerTitle(Date namingDate) {
    char digits[16];
    // For a naming date of 2024, month 3, this gives "2024" + 年 + "03" + 月度の家計簿.
    std::snprintf(digits, sizeof digits, "%04d", Year(namingDate));
    std::string title = digits;
    title += Sjis("年");
    std::snprintf(digits, sizeof digits, "%02u", Month(namingDate));
    title += digits;
    title += Sjis("月度の家計簿");
    return title;
}

LedgerSheet BuildLedgerSheet(const std::vector<std::string>& lines, const CategoryKinds& kinds,
                             Date namingDate) {
    LedgerSheet sheet;
    sheet.title = LedgerTitle(namingDate);
    // Two extra rows are reserved: the heading row and the totals row.
    sheet.rows.reserve(lines.size() + 2);
    sheet.rows.push_back(LedgerHeadings());

    for (const std::string& line : lines) {
        const std::vector<std::string> f = SplitCommaText(line);
        LedgerSheet::Row& row = sheet.rows.emplace_back();
        // A line with fewer than two fields has no category and is treated as kind None.
        const CategoryKind kind = f.size() >= 2 ? kinds.KindOf(f[1]) : CategoryKind::None;
        if (kind == CategoryKind::None) {
            row[LedgerSheet::kMemo] = Sjis("費目リストにない項目です");
            continue;
        }
        // A kind other than None implies at least two fields, so f[0] and f[1] exist.
        row[LedgerSheet::kDate] = f[0];
        row[LedgerSheet::kCategory] = f[1];
        if (f.size() >= 3) row[LedgerSheet::kDescription] = f[2];
        if (f.size() >= 4) {
            const Money amount = AmountValue(f[3]);
            const bool income = kind == CategoryKind::Income;
            // The amount fills only its kind's column; the other column stays empty.
            row[income ? LedgerSheet::kIncome : LedgerSheet::kExpense] = FormatGrouped0(amount);
            Money& total = income ? sheet.incomeTotal : sheet.expenseTotal;
            bool& overflow = income ? sheet.incomeOverflow : sheet.expenseOverflow;
            AddToSum(total, amount, overflow);
        }
        if (f.size() >= 5) row[LedgerSheet::kMemo] = f[4];
    }

    // The totals row is appended after every line, and all of its columns except date, expense and
    // income stay empty.
    LedgerSheet::Row& totals = sheet.rows.emplace_back();
    totals[LedgerSheet::kDate] = Sjis("合計");
    totals[LedgerSheet::kExpense] = TotalText(sheet.expenseTotal, sheet.expenseOverflow);
    totals[LedgerSheet::kIncome] = TotalText(sheet.incomeTotal, sheet.incomeOverflow);
    return sheet;
}
