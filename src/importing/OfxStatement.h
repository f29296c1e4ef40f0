#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importing/StatementLine.h"

struct OfxStatementResult {
    std::vector<StatementLine> lines;
    std::string error;  // why the bytes are no OFX statement (UTF-8, for the user); empty on success
};

// The transactions (STMTTRN) of an OFX file, SGML (1.x) or XML (2.x), bank or card statement: the posting
// day as written (DTPOSTED, no time-zone shift), TRNAMT (a debit is negative, so it is money out), NAME (or
// the payee's name) and MEMO. The text encoding is the one the header names (CHARSET:932, encoding="UTF-8"),
// else found as for a CSV file.
OfxStatementResult ReadOfxStatement(std::string_view bytes);
