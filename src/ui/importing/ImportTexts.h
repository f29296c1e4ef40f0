#pragma once

#include <QString>

#include "categories/CategoryList.h"
#include "importing/ImportProblem.h"
#include "importing/ImportRows.h"

// The import's words for what the readers and the review report as kinds.

// Why the file at path is no statement the import can take: the path, then the line when one is named.
QString StatementErrorText(const QString& path, const ImportError& error);
// Why a line or a row cannot be imported, for the review's state column.
QString RowProblemText(ImportProblem problem);
// The state column: the row's problem, else "重複の可能性" for a possible duplicate, else empty.
QString RowStateText(const ReviewRow& row, const CategoryList& categories);
// What is wrong with the columns chosen.
QString MappingProblemText(ImportProblem problem);
