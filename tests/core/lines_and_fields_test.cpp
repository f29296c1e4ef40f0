// The line iterator and the splitter every reader of month files uses: lines as the format ends them, and
// fields that a vector reused from line to line holds exactly, never a stale field of an earlier line.
#include <random>

#include <gtest/gtest.h>

#include "core/Amount.h"
#include "core/CommaText.h"
#include "core/Cp932.h"

namespace {

// The lines of a text, found the slow way: every CR LF, lone CR and lone LF becomes one LF first.
std::vector<std::string> ReferenceLines(const std::string& text) {
    std::string unified;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            unified += text[i];
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = unified.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(unified.substr(start, lf - start));
    if (start < unified.size()) lines.push_back(unified.substr(start));
    return lines;
}

// Whether every lead byte of f has a trail byte after it: only such text can be joined and split back.
bool IsWholeCharacters(const std::string& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(f[i]))) continue;
        if (++i >= f.size()) return false;
        const unsigned char t = static_cast<unsigned char>(f[i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

// Splits line into the reused vector and checks it against a fresh split, and that fields the format can
// express join back into a line that splits to them.
void ExpectExactFields(std::vector<std::string>& reused, const std::string& line) {
    const std::vector<std::string> fresh = SplitCommaText(line);
    SplitCommaText(line, reused);
    ASSERT_EQ(reused, fresh) << testing::PrintToString(line);
    bool expressible = fresh.empty() || fresh.size() == 1 || !fresh.back().empty();
    for (const std::string& f : fresh) expressible = expressible && IsWholeCharacters(f);
    if (expressible && !fresh.empty()) {
        ASSERT_EQ(SplitCommaText(JoinCommaText(fresh)), fresh) << testing::PrintToString(line);
    }
}

}  // namespace

TEST(SplitCommaText, AReusedVectorHoldsExactlyTheFieldsOfLinesThatSteerTheSplit) {
    const std::string lines[] = {
        "20240520,a,b,800,",
        "\"2024 0520\",\"x\"\"y\",,\"12\"",
        "  20240520 , a b ,c,1",
        "\"unterminated,field",
        "a,\"q\"\"\",\"\"\"\",d,e,f",
        "\"a\"\"b\",\"c\"\"d\",\"e\"\"f\"",
        std::string("a\0b,c", 5),
        std::string("\"x\"\"y\0\"\"z\",w", 11),  // a NUL inside a field with doubled quotes ends the text
        std::string("\x81\0,x", 4),              // a lead byte never takes a NUL as its second byte
        std::string("\"\x81\0\",x", 6),
        "\x81\x22,\x81,x,y",  // a lead byte takes the next byte with it
        "\x81",
        "\"\x81\"",
        "",
        " \t ",
        ",,,,",
    };
    // Every order of long and short lines: a field left over from a longer line must not survive.
    std::vector<std::string> reused;
    for (const std::string& l : lines) ExpectExactFields(reused, l);
    for (auto it = std::rbegin(lines); it != std::rend(lines); ++it) ExpectExactFields(reused, *it);
    EXPECT_EQ(SplitCommaText(std::string("\"x\"\"y\0\"\"z\",w", 11)), (std::vector<std::string>{"x\"y"}));
    EXPECT_EQ(SplitCommaText("a,\"q\"\"\",\"\"\"\",d,e,f"),
              (std::vector<std::string>{"a", "q\"", "\"", "d", "e", "f"}));
}

TEST(SplitCommaText, AReusedVectorHoldsExactlyTheFieldsOfRandomLines) {
    const std::string alphabet[] = {"a",        "1",        ",",        " ",    "\t", "\"",
                                    "\x83\x5C", "\x81\x40", "\x95\x5C", "\x01", "\r", std::string(1, '\0'),
                                    "\x82",     "\xFC\xFC", "2024",     "\"\""};
    std::mt19937 rng(7);
    std::vector<std::string> reused;
    for (int n = 0; n < 50000; ++n) {
        std::string line;
        const int len = static_cast<int>(rng() % (n % 2 ? 14 : 30));
        for (int i = 0; i < len; ++i) line += alphabet[rng() % std::size(alphabet)];
        ExpectExactFields(reused, line);
    }
}

TEST(ForEachLine, GivesTheLinesEndedByCrLfOrCrOrLf) {
    using namespace std::string_literals;
    std::vector<std::string> texts = {"",
                                      "a",
                                      "a\r\n",
                                      "a\r\nb",
                                      "\r\n\r\nx\r\n",
                                      "a\rb\nc",
                                      "a\r\r\nb",
                                      "\n\n\r\r",
                                      "tail\r",
                                      "x\n\ry\r\n\r\nz",
                                      "20240520,a,b\r\nc\0d,e\r\n\x81\0,f\r\nlast,\"q\0\""s};
    std::mt19937 rng(3);
    const std::string pieces[] = {
        "20240520", ",", " ", "\"", "a", "\x81\x40", "\x82", "\r\n", "\n", "\r", std::string(1, '\0')};
    for (int n = 0; n < 3000; ++n) {
        std::string t;
        for (int i = static_cast<int>(rng() % 30); i > 0; --i) t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        const std::vector<std::string> expected = ReferenceLines(text);
        std::vector<std::string> got;
        std::vector<std::vector<std::string>> fields;
        std::vector<std::string> reused;
        ForEachLine(text, [&](std::string_view l) {
            got.emplace_back(l);
            SplitCommaText(l, reused);
            fields.push_back(reused);
        });
        ASSERT_EQ(got, expected) << testing::PrintToString(text);
        ASSERT_EQ(SplitLines(text), expected) << testing::PrintToString(text);
        // A line split in place, inside the whole text, gives the fields of the line on its own.
        for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(fields[k], SplitCommaText(expected[k]));
    }
}

// Plain digits and eight-digit dates read the same with blanks around an amount and a '+' before a whole
// number.
TEST(QuickNumberPaths, ReadLikeTheGeneralReading) {
    std::vector<std::string> texts = {"0",
                                      "7",
                                      "800",
                                      "00012",
                                      "99999999999999",
                                      "999999999999999",
                                      "99999999",
                                      "20240520",
                                      "00000000",
                                      "2147483647",
                                      "2147483648",
                                      "922337203685477",
                                      "9223372036854775807",
                                      "12345678901234567890"};
    std::mt19937 rng(13);
    for (int n = 0; n < 20000; ++n) {
        std::string t;
        for (int i = 1 + static_cast<int>(rng() % 20); i > 0; --i) t += static_cast<char>('0' + rng() % 10);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        EXPECT_EQ(ParseAmount(t), ParseAmount(" " + t + " ")) << t;
        std::int32_t quick = -1, general = -1;
        EXPECT_EQ(IsWholeNumber(t, &quick), IsWholeNumber("+" + t, &general)) << t;
        EXPECT_EQ(quick, general) << t;
    }
}
