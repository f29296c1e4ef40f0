#pragma once

// Why a statement, one of its lines, a choice of columns or a row of the review cannot be taken in. The
// words for each are the windows' own.
enum class ImportProblem {
    None,
    // The file as a whole.
    NotText,         // binary data
    NoRecords,       // nothing but blank lines
    TooFewColumns,   // fewer than the two columns a date and an amount need
    NotOfx,          // no OFX element
    NoTransactions,  // an OFX statement without transactions
    NotYen,          // an OFX statement kept in another currency
    // One line.
    NoDate,
    NoAmount,
    ZeroAmount,
    // A row of the review.
    NoCategory,
    UnknownCategory,
    NotStorable,  // text Shift-JIS cannot hold
    // The columns chosen.
    NoDateColumn,
    NoAmountColumn,
    BothAmountKinds,  // one signed column and the out/in columns at once
    NoDescriptionColumn,
    ColumnBeyondTable,
    BadHeadingLines,
};

// A problem and where it was found: the file's line (1-based), 0 when it belongs to no one line.
struct ImportError {
    ImportProblem problem = ImportProblem::None;
    int line = 0;

    explicit operator bool() const { return problem != ImportProblem::None; }
    bool operator==(const ImportError&) const = default;
};
