#pragma once

#include <optional>
#include <string>

#include "core/Amount.h"
#include "core/Dates.h"

// One line of a bank or card statement after its columns have been read. Texts are UTF-8.
struct StatementLine {
    int sourceLine = 0;            // 1-based line of the file (the record's first line), for messages
    std::optional<Date> date;      // absent when the date could not be read
    std::optional<Money> outflow;  // money that left the account (a payment > 0, a deposit or refund < 0)
    std::string description;
    std::string memo;
    std::string problem;  // why the line cannot be imported as read; empty when it can
};

// Says why a line just read cannot be imported: no date, no amount, or an amount of 0.
inline void NoteWhatCouldNotBeRead(StatementLine& line) {
    if (!line.date)
        line.problem = "日付を読めません";
    else if (!line.outflow)
        line.problem = "金額を読めません";
    else if (*line.outflow == 0)
        line.problem = "金額が0です";
}
