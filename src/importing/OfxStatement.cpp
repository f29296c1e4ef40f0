#include "importing/OfxStatement.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/Amount.h"
#include "core/Cp932.h"
#include "core/Utf8.h"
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

// A character reference's code point: "#12354" or "#x3042" (without & and ;); 0 when it names no character
// a name or memo may hold.
char32_t CharacterReference(std::string_view ref) {
    if (ref.size() < 2 || ref[0] != '#') return 0;
    const bool hex = ref[1] == 'x' || ref[1] == 'X';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    char32_t cp = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0) return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    // Control characters other than blanks and line ends have no place in a name.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
        (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r'))
        return 0;
    return cp;
}

// Text with its named entities and character references decoded; a reference that names nothing stays as
// written.
std::string DecodeEntities(std::string_view s) {
    static const std::pair<std::string_view, char> kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                               {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t semi = s[i] == '&' ? s.find(';', i + 1) : std::string_view::npos;
        if (semi == std::string_view::npos || semi - i > 12) {
            out += s[i];
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - i - 1);
        bool done = false;
        for (const auto& [entity, c] : kNamed) {
            if (name == entity) {
                out += c;
                done = true;
                break;
            }
        }
        if (!done) {
            if (const char32_t cp = CharacterReference(name)) {
                AppendUtf8(out, cp);
                done = true;
            }
        }
        if (done)
            i = semi;
        else
            out += s[i];
    }
    return out;
}

// The value of the first element named tag (upper case) inside block: the text after <TAG> up to the next
// tag, as SGML and XML both write it. CDATA sections in it are taken as they stand.
std::string ElementValue(std::string_view block, const std::string& upperBlock, const std::string& tag,
                         size_t from = 0) {
    constexpr std::string_view kCdataOpen = "<![CDATA[", kCdataClose = "]]>";
    const std::string open = "<" + tag + ">";
    const size_t at = upperBlock.find(open, from);
    if (at == std::string::npos) return {};
    std::string value;
    size_t pos = at + open.size();
    while (pos < block.size()) {
        if (block.substr(pos, kCdataOpen.size()) == kCdataOpen) {
            const size_t start = pos + kCdataOpen.size();
            size_t end = block.find(kCdataClose, start);
            if (end == std::string_view::npos) end = block.size();
            value.append(block.substr(start, end - start));
            pos = std::min(block.size(), end + kCdataClose.size());
            continue;
        }
        size_t end = block.find('<', pos);
        if (end == pos) break;
        if (end == std::string_view::npos) end = block.size();
        value += DecodeEntities(block.substr(pos, end - pos));
        pos = end;
    }
    // A value is one line of text: a line end inside it would split a month file's line.
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return TrimBlanks(value);
}

// The 1-based line of the text at offset.
int LineOf(std::string_view text, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The first statement currency (CURDEF) that is not yen, as an error at its line; none when every statement
// is in yen or names no currency.
ImportError CurrencyProblem(std::string_view text, const std::string& upper) {
    for (size_t at = upper.find("<CURDEF>"); at != std::string::npos; at = upper.find("<CURDEF>", at + 1)) {
        if (Upper(ElementValue(text, upper, "CURDEF", at)) != "JPY")
            return {ImportProblem::NotYen, LineOf(text, at)};
    }
    return {};
}

// A transaction may be kept in a currency of its own (CURRENCY, with the rate); ORIGCURRENCY only tells
// where the amount came from.
bool InOtherCurrency(std::string_view block, const std::string& upperBlock) {
    const size_t at = upperBlock.find("<CURRENCY>");
    return at != std::string::npos && Upper(ElementValue(block, upperBlock, "CURSYM", at)) != "JPY";
}

}  // namespace

OfxStatementResult ReadOfxStatement(std::string_view bytes) {
    OfxStatementResult r;
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        r.error = {ImportProblem::NotText, LineOf(bytes, nul)};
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
        r.error.problem = ImportProblem::NotOfx;
        return r;
    }
    // Amounts in another currency must never be stored as yen.
    if ((r.error = CurrencyProblem(text, upper))) return r;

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
        line.dateText = posted;
        if (posted.size() >= 8) line.date = ReadStatementDate(posted.substr(0, 8));
        std::string amount = ElementValue(block, upperBlock, "TRNAMT");
        line.amountText = amount;
        // OFX allows a comma as the decimal mark; it has no thousands separators.
        if (amount.find('.') == std::string::npos) std::replace(amount.begin(), amount.end(), ',', '.');
        if (std::optional<Money> v = ParseAmount(amount); v && *v != std::numeric_limits<Money>::min()) {
            line.outflow = -*v;
        }
        line.description = ElementValue(block, upperBlock, "NAME");
        line.memo = ElementValue(block, upperBlock, "MEMO");
        NoteWhatCouldNotBeRead(line);
        if (line.problem == ImportProblem::None && InOtherCurrency(block, upperBlock))
            line.problem = ImportProblem::NotYen;
        r.lines.push_back(std::move(line));
        pos = end;
    }
    if (r.lines.empty()) r.error.problem = ImportProblem::NoTransactions;
    return r;
}
