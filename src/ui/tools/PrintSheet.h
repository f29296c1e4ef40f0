#pragma once

#include <vector>

#include <QString>

// A table for the print preview besides the month ledger: the title printed above it (and offered as the PDF
// file's name), its rows of cell texts with the heading row first, the columns whose cells under the heading
// are figures (drawn right-aligned), and how many leading columns repeat on every band of columns. Each
// column is as wide as its longest line of text; a row is as tall as its cell of the most lines ("\n" breaks
// a line), lineHeight sheet pixels each.
struct PrintSheet {
    QString title;
    std::vector<std::vector<QString>> rows;
    std::vector<bool> figureColumns;
    int fixedCols = 0;
    int lineHeight = 24;
};
