#pragma once

#include <optional>
#include <string>

#include "core/Amount.h"
#include "core/Dates.h"
#include "importing/ImportProblem.h"

// One line of a bank or card statement after its columns have been read. Texts are UTF-8.
struct StatementLine {
    int sourceLine = 0;            // 1-based line of the file (the record's first line), for messages
    std::optional<Date> date;      // absent when the date could not be read
    std::optional<Money> outflow;  // money that left the account (a payment > 0, a deposit or refund < 0)
    std::string description;
    std::string memo;
    std::string dateText, amountText;             // the fields as written, to say which could not be read
    ImportProblem problem = ImportProblem::None;  // why the line cannot be imported as read
};

// Says why a line just read cannot be imported: no date, no amount, or an amount of 0 as the ledger keeps
// it (four decimals).
inline void NoteWhatCouldNotBeRead(StatementLine& line) {
    if (!line.date)
        line.problem = ImportProblem::NoDate;
    else if (!line.outflow)
        line.problem = ImportProblem::NoAmount;
    else if (*line.outflow == 0)
        line.problem = ImportProblem::ZeroAmount;
}
