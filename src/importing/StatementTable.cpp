#include "importing/StatementTable.h"

#include <algorithm>

#include "core/Cp932.h"

namespace {

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t min = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, min = 0x10000;
        else
            return false;
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) return false;
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Fields per line of the first lines (quotes respected roughly: a separator inside quotes is not counted).
int LinesWithSeveralFields(std::string_view text, char sep) {
    int lines = 0, fields = 1, seen = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size() && seen < 30; ++i) {
        const char c = text[i];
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

}  // namespace

StatementTable::Encoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return StatementTable::Encoding::Utf8;
    return IsValidUtf8(bytes) ? StatementTable::Encoding::Utf8 : StatementTable::Encoding::ShiftJis;
}

char DetectSeparator(std::string_view utf8) {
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
                if (c == '\n' || (c == '\r' && !(i + 1 < s.size() && s[i + 1] == '\n'))) ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = anyContent = true;
        } else if (c == sep) {
            endField();
            anyContent = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            endRecord();
            recordLine = ++line;
        } else {
            // Text after a closing quote is kept as it stands, as most spreadsheet programs do.
            field += c;
            fieldStarted = true;
            if (c != ' ' && c != '\t') anyContent = true;
        }
    }
    if (fieldStarted || !record.empty() || anyContent) endRecord();
}

StatementTableResult ReadStatementTable(std::string_view bytes) {
    StatementTableResult r;
    if (bytes.size() > kMaxStatementBytes) {
        r.error = "ファイルが大きすぎます。明細のファイルではないようです。";
        return r;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        r.error = "文字のファイルではありません。明細のCSVファイルを選んでください。";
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
        r.error = "読み取れる行がありません。";
    } else if (r.table.columns < 2) {
        r.error = "列が足りません。日付と金額の列がある明細のCSVファイルを選んでください。";
    }
    if (!r.error.empty()) r.table = StatementTable{};
    return r;
}
