#pragma once

#include <vector>

#include <QString>

#include "categories/CategoryList.h"
#include "core/Dates.h"
#include "importing/ImportProblem.h"
#include "importing/ImportRows.h"

// The import's words for what the readers and the review report as kinds.

// Why the file at path is no statement the import can take: the path, then the line when one is named.
QString StatementErrorText(const QString& path, const ImportError& error);
// Why a line or a row cannot be imported, in short, for the review's state column.
QString RowProblemText(ImportProblem problem);
// The state column: the row's problem (with the characters Shift-JIS cannot store), else "重複の可能性" for a
// possible duplicate, else empty.
QString RowStateText(const ReviewRow& row, const CategoryList& categories);
// The same in full, in words the user can act on: which field could not be read and what it held, which
// characters cannot be stored, which entry the day already holds; empty for a row that can go in as it is.
QString RowReasonText(const ReviewRow& row, const CategoryList& categories);
// What is wrong with the columns chosen.
QString MappingProblemText(ImportProblem problem);

// An amount as the main window writes money, with every decimal that will be stored: "¥1,234",
// "▲ ¥1,200", "¥1.2346".
QString ImportMoneyText(Money value);
// "yyyy/mm/dd".
QString ImportDayText(Date d);
// The review's count: how many rows go in, and what they add to spending and income ("---" for a sum too
// large to add up).
QString ImportCountText(int rows, int checked, const ImportTotals& totals);
// The closing message: how many entries went into how many days, the first and last day, and how many lines
// were not stored and why.
QString ImportDoneText(int entries, const std::vector<Date>& days, const NotStoredCount& notStored);
