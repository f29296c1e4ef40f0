#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importing/ImportProblem.h"

// A CSV statement as text: the encoding and separator found, and the records (fields in UTF-8).
struct StatementTable {
    enum class Encoding { Utf8, ShiftJis };
    Encoding encoding = Encoding::Utf8;
    char separator = ',';
    std::vector<std::vector<std::string>> records;
    std::vector<int> recordLines;  // 1-based file line where each record starts
    int columns = 0;               // the widest record
};

struct StatementTableResult {
    StatementTable table;
    ImportError error;  // why the bytes are no statement; none on success
};

// UTF-8 (with or without a byte-order mark) when the bytes are valid UTF-8, else Shift-JIS (CP932).
StatementTable::Encoding DetectEncoding(std::string_view bytes);
// Tab when more of the first lines split into several fields by tab than by comma, else comma.
char DetectSeparator(std::string_view utf8);
// Splits text by the usual CSV rules: separator between fields; a field in double quotes may hold the
// separator, line ends and doubled quotes; lines end at CR LF, LF or CR. Blank lines are skipped.
void SplitCsv(std::string_view utf8, char separator, StatementTable& table);

// The whole reading of a CSV file's bytes (read as FileKind::Statement, so never huge), with the checks
// that refuse what is no statement: binary data, nothing but blank lines, or fewer than two columns.
StatementTableResult ReadStatementTable(std::string_view bytes);
