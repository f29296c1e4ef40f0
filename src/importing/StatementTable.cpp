/*
 * Turns a CSV statement's raw bytes into records. Bytes holding a NUL are refused. Otherwise the
 * bytes are read as UTF-8 (BOM dropped) or converted from CP932, and the separator is chosen by
 * how many of the first lines split into several fields. The text is then split into records, each
 * with its starting file line. SplitCsv fills the table it is given with the records and their
 * lines, and ReadStatementTable clears that table again when the result has no records or fewer
 * than two columns.
 */
#include "importing/StatementTable.h"

#include <algorithm>

#include "core/Cp932.h"
#include "core/Utf8.h"

namespace {

// Fields per line of the first lines (quotes respected roughly: a separator inside quotes is not counted).
int LinesWithSeveralFields(std::string_view text, char sep) {
    // seen counts line ends, so at most 31 lines are sampled; a last line with no line end is
    // counted at 145.
    int lines = 0, fields = 1, seen = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size() && seen < 30; ++i) {
        const char c = text[i];
        // A doubled quote toggles twice and leaves the state unchanged, so escaped quotes need no
        // special case here.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == sep)
            ++fields;
        else if (!quoted && c == '\n') {
            if (fields > 1) ++lines;
            fields = 1;
            ++seen;
        }
    }
    if (fields > 1) ++lines;
    return lines;
}

// The 1-based line holding the byte at offset.
int LineAt(std::string_view bytes, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++line;
    }
    return line;
}

}  // namespace

StatementTable::Encoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return StatementTable::Encoding::Utf8;
    return IsValidUtf8(bytes) ? StatementTable::Encoding::Utf8 : StatementTable::Encoding::ShiftJis;
}

char DetectSeparator(std::string_view utf8) {
    // A tie goes to comma, including text where neither separator splits any line.
    return LinesWithSeveralFields(utf8, '\t') > LinesWithSeveralFields(utf8, ',') ? '\t' : ',';
}

void SplitCsv(std::string_view s, char sep, StatementTable& table) {
    std::vector<std::string> record;
    std::string field;
    int line = 1, recordLine = 1;
    bool quoted = false, fieldStarted = false, anyContent = false;
    auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        // Only records with content are kept, so a line of nothing but blanks adds no record and
        // no line number.
        if (anyContent) {
            table.columns = std::max(table.columns, static_cast<int>(record.size()));
            table.records.push_back(std::move(record));
            table.recordLines.push_back(recordLine);
        }
        record.clear();
        anyContent = false;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < s.size() && s[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line ends inside a quoted field still advance the count, so later records report
                // their true starting line.
                if (c == '\n' || (c == '\r' && !(i + 1 < s.size() && s[i + 1] == '\n'))) ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in ab"c the quote is kept as plain text.
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = anyContent = true;
        } else if (c == sep) {
            endField();
            // A separator alone counts as content, so ",," becomes a record of three empty fields.
            anyContent = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF is consumed as one line end; a lone CR or LF also ends the record.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            endRecord();
            // The next record starts on the line after this line end.
            recordLine = ++line;
        } else {
            // Text after a closing quote is kept as it stands, as most spreadsheet programs do.
            field += c;
            fieldStarted = true;
            if (c != ' ' && c != '\t') anyContent = true;
        }
    }
    // Flushes a last record that has no line end after it.
    if (fieldStarted || !record.empty() || anyContent) endRecord();
}

StatementTableResult ReadStatementTable(std::string_view bytes) {
    StatementTableResult r;
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        r.error = {ImportProblem::NotText, LineAt(bytes, nul)};
        return r;
    }
    r.table.encoding = DetectEncoding(bytes);
    std::string text;
    if (r.table.encoding == StatementTable::Encoding::Utf8) {
        text.assign(bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
    } else {
        text = Cp932ToUtf8(bytes);
    }
    r.table.separator = DetectSeparator(text);
    SplitCsv(text, r.table.separator, r.table);
    if (r.table.records.empty()) {
        r.error.problem = ImportProblem::NoRecords;
    } else if (r.table.columns < 2) {
        r.error.problem = ImportProblem::TooFewColumns;
    }
    // On any error the partly filled table is dropped, so callers never see partial records.
    if (r.error) r.table = StatementTable{};
    return r;
}
