#pragma once

#include <string>
#include <vector>

#include "importing/ImportProblem.h"
#include "importing/StatementLine.h"
#include "importing/StatementTable.h"

// Which columns of a CSV statement hold what (0-based; -1 = none), and how many lines at the top are
// headings. The amount is either one signed column or two columns, money out and money in.
struct ColumnMapping {
    int skipLines = 0;
    int date = -1;
    int amount = -1;            // one signed column
    bool plusIsPayment = true;  // in the signed column: a card's charges are positive, a bank's are negative
    int out = -1;               // 出金
    int in = -1;                // 入金
    std::vector<int> description;  // joined by a blank, in this order
    int memo = -1;

    bool operator==(const ColumnMapping&) const = default;
};

// None when the mapping can be applied to a table of the given width; else what is missing.
ImportProblem MappingProblem(const ColumnMapping& m, int columns);

// A first mapping from the table itself: the heading line is the last line above the first line with a
// readable date, and its column names (日付, 金額, 出金, 入金, 摘要, メモ and their usual variants) say which
// column is which; a column of dates and one of amounts are found by their content when names do not help.
ColumnMapping GuessMapping(const StatementTable& table);

// The record that names the columns: the last skipped line. Empty when no line is skipped. Its fields,
// blanks cut, joined by a tab: the key under which a mapping is remembered.
std::string HeadingKey(const StatementTable& table, int skipLines);

// The statement's lines under the mapping, heading lines skipped; lines whose date or amount cannot be read
// carry the reason.
std::vector<StatementLine> ApplyMapping(const StatementTable& table, const ColumnMapping& m);
