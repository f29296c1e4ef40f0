#include "importing/OfxStatement.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/Amount.h"
#include "core/Cp932.h"
#include "importing/StatementTable.h"
#include "importing/StatementValues.h"

namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}

bool HeaderSaysShiftJis(const std::string& head) {
    for (const char* name :
         {"CHARSET:932", "CHARSET:SHIFT_JIS", "CHARSET:SJIS", "CHARSET:WINDOWS-31J", "ENCODING=\"SHIFT_JIS\"",
          "ENCODING=\"SHIFT-JIS\"", "ENCODING=\"WINDOWS-31J\"", "ENCODING=\"CP932\""}) {
        if (head.find(name) != std::string::npos) return true;
    }
    return false;
}

bool HeaderSaysUtf8(const std::string& head) {
    return head.find("ENCODING:UTF-8") != std::string::npos ||
           head.find("CHARSET:UTF-8") != std::string::npos ||
           head.find("ENCODING=\"UTF-8\"") != std::string::npos;
}

std::string DecodeEntities(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            static const std::pair<const char*, char> entities[] = {{"&amp;", '&'},   {"&lt;", '<'},
                                                                    {"&gt;", '>'},    {"&quot;", '"'},
                                                                    {"&apos;", '\''}, {"&nbsp;", ' '}};
            bool done = false;
            for (const auto& [name, c] : entities) {
                const std::string_view n(name);
                if (s.substr(i, n.size()) == n) {
                    out += c;
                    i += n.size() - 1;
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        out += s[i];
    }
    return out;
}

// The value of the first element named tag (upper case) inside block: the text after <TAG> up to the next
// tag, as SGML and XML both write it.
std::string ElementValue(std::string_view block, const std::string& upperBlock, const std::string& tag) {
    const std::string open = "<" + tag + ">";
    const size_t at = upperBlock.find(open);
    if (at == std::string::npos) return {};
    const size_t start = at + open.size();
    size_t end = block.find('<', start);
    if (end == std::string_view::npos) end = block.size();
    // A value is one line of text: a line end inside it would split a month file's line.
    std::string value = DecodeEntities(block.substr(start, end - start));
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return TrimBlanks(value);
}

}  // namespace

OfxStatementResult ReadOfxStatement(std::string_view bytes) {
    OfxStatementResult r;
    if (bytes.size() > kMaxStatementBytes) {
        r.error = "ファイルが大きすぎます。明細のファイルではないようです。";
        return r;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        r.error = "文字のファイルではありません。OFXの明細を選んでください。";
        return r;
    }
    const std::string head = Upper(bytes.substr(0, std::min<size_t>(bytes.size(), 1024)));
    std::string text;
    if (HeaderSaysShiftJis(head)) {
        text = Cp932ToUtf8(bytes);
    } else if (HeaderSaysUtf8(head) || DetectEncoding(bytes) == StatementTable::Encoding::Utf8) {
        text.assign(bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
    } else {
        text = Cp932ToUtf8(bytes);
    }
    // Tag names are ASCII, so upper-casing keeps every byte offset.
    const std::string upper = Upper(text);
    if (upper.find("<OFX>") == std::string::npos) {
        r.error = "OFXの明細ではありません。";
        return r;
    }

    size_t pos = 0;
    int lineNo = 1;
    size_t counted = 0;
    while ((pos = upper.find("<STMTTRN>", pos)) != std::string::npos) {
        size_t end = upper.find("</STMTTRN>", pos);
        const size_t next = upper.find("<STMTTRN>", pos + 9);
        if (end == std::string::npos || (next != std::string::npos && next < end)) end = next;
        if (end == std::string::npos) end = upper.size();
        lineNo += static_cast<int>(std::count(text.begin() + counted, text.begin() + pos, '\n'));
        counted = pos;

        const std::string_view block = std::string_view(text).substr(pos, end - pos);
        const std::string upperBlock = upper.substr(pos, end - pos);
        StatementLine line;
        line.sourceLine = lineNo;
        const std::string posted = ElementValue(block, upperBlock, "DTPOSTED");
        if (posted.size() >= 8) line.date = ReadStatementDate(posted.substr(0, 8));
        std::string amount = ElementValue(block, upperBlock, "TRNAMT");
        // OFX allows a comma as the decimal mark; it has no thousands separators.
        if (amount.find('.') == std::string::npos) std::replace(amount.begin(), amount.end(), ',', '.');
        if (std::optional<Money> v = ParseAmount(amount); v && *v != std::numeric_limits<Money>::min()) {
            line.outflow = -*v;
        }
        line.description = ElementValue(block, upperBlock, "NAME");
        line.memo = ElementValue(block, upperBlock, "MEMO");
        NoteWhatCouldNotBeRead(line);
        r.lines.push_back(std::move(line));
        pos = end;
    }
    if (r.lines.empty()) r.error = "取り込める取引がありません。";
    return r;
}
