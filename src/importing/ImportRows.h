#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "categories/CategoryList.h"
#include "core/DayPage.h"
#include "importing/LedgerIndex.h"
#include "importing/StatementLine.h"

// One row of the import review: the statement line, the category chosen for it and whether it is to be
// stored. category, description and memo are UTF-8 and may be edited before the import.
struct ReviewRow {
    StatementLine line;
    std::string category;
    bool checked = false;
    // The day already holds an entry of this amount, whatever its description (a hand-entered expense
    // often has none); the entry, in UTF-8, for the user to compare.
    bool duplicate = false;
    std::string sameCategory, sameDescription, sameAmount;
};

// The review rows for statement lines: category guessed from the ledger, possible duplicates unchecked,
// rows that cannot be imported unchecked. Descriptions and memos are shown as they will be stored.
// Each stored entry answers for one statement line: two lines of 160 on a day that holds one are one
// possible duplicate and one new line; a line of the entry's own description is matched first.
std::vector<ReviewRow> MakeReviewRows(std::vector<StatementLine> lines, const LedgerIndex& ledger,
                                      const CategoryList& categories);

// Why a row cannot be imported as it stands; None when it can.
ImportProblem BlockingProblem(const ReviewRow& row, const CategoryList& categories);

// The characters of the text that Shift-JIS cannot store, each once, in the order they come.
std::vector<std::string> UnstorableCharacters(std::string_view utf8);

// Why the review's lines were not stored, by kind; a line counts under its first reason.
struct NotStoredCount {
    int unreadable = 0;  // a date or amount that could not be read, 0, or not yen
    int noCategory = 0;  // no category, or one not in the list
    int unstorable = 0;  // text Shift-JIS cannot hold
    int unchecked = 0;   // could have gone in, left unchecked
    int duplicates = 0;  // of those, possible duplicates
    int Total() const { return unreadable + noCategory + unstorable + unchecked; }
};
NotStoredCount CountNotStored(const std::vector<ReviewRow>& rows, const CategoryList& categories);

// The money checked rows will store, by their category's kind: what an expense category's rows add to its
// spending (a refund lowers it) and an income category's to its income. A sum that left the range stays
// marked so, never a wrapped figure.
struct ImportTotals {
    Money expense = 0, income = 0;
    bool expenseTooLarge = false, incomeTooLarge = false;
    void Add(Money outflow, CategoryKind kind);
};

// Text as the month file will hold it: Shift-JIS keeps one form of a few characters Unicode writes two ways
// (〜 and ～, − and －), and the review shows the one that comes back. Text Shift-JIS cannot hold stays as
// typed, to be refused.
std::string AsStored(std::string_view utf8);

// The amount as stored: unsigned when the money's direction matches the category's kind (a payment under an
// expense category, a deposit under an income category), negative when it does not, so a refund lowers its
// expense category's total.
Money StoredAmount(Money outflow, CategoryKind kind);

// The checked rows that can be imported, as page rows (CP932) grouped by day, days in date order and rows
// in statement order within a day.
std::vector<std::pair<Date, std::vector<DayPage::Row>>> RowsByDay(const std::vector<ReviewRow>& rows,
                                                                  const CategoryList& categories);
