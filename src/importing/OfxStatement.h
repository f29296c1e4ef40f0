#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importing/StatementLine.h"

struct OfxStatementResult {
    std::vector<StatementLine> lines;
    ImportError error;  // why the bytes are no OFX statement (or one in another currency); none on success
};

// The transactions (STMTTRN) of an OFX file, SGML (1.x) or XML (2.x), bank or card statement: the posting
// day as written (DTPOSTED, no time-zone shift), TRNAMT (a debit is negative, so it is money out), NAME (or
// the payee's name) and MEMO. The text encoding is the one the header names (CHARSET:932, encoding="UTF-8"),
// else found as for a CSV file. Only statements in yen (CURDEF JPY, or none named) are read; a transaction
// kept in another currency is marked so. Names and memos have their entities, character references and
// CDATA sections decoded.
OfxStatementResult ReadOfxStatement(std::string_view bytes);
