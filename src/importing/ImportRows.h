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
    bool duplicate = false;  // the day already holds an entry of this amount and description
};

// The review rows for statement lines: category guessed from the ledger, possible duplicates unchecked,
// rows that cannot be imported unchecked. Descriptions and memos are shown as they will be stored.
std::vector<ReviewRow> MakeReviewRows(std::vector<StatementLine> lines, const LedgerIndex& ledger,
                                      const CategoryList& categories);

// Why a row cannot be imported as it stands; None when it can.
ImportProblem BlockingProblem(const ReviewRow& row, const CategoryList& categories);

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
