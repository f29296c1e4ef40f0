// The allocation-free splitter used by the totals, loaders and sums must give exactly the general split's
// fields, whole or cut to its first few.
#include <random>

#include <gtest/gtest.h>

#include "core/Amount.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"

namespace {

void ExpectSameFields(CommaFields& f, const std::string& line, size_t maxFields) {
    const std::vector<std::string> reference = SplitCommaText(line);
    f.Split(line, maxFields);
    const size_t expected = std::min(reference.size(), maxFields);
    ASSERT_EQ(f.size(), expected) << testing::PrintToString(line) << " max " << maxFields;
    for (size_t i = 0; i < expected; ++i)
        ASSERT_EQ(f[i], reference[i]) << "field " << i << " of " << testing::PrintToString(line);
}

}  // namespace

TEST(CommaFields, AgreesWithSplitCommaTextOnLinesThatSteerTheSplit) {
    const std::string lines[] = {
        "20240520,a,b,800,",
        "\"2024 0520\",\"x\"\"y\",,\"12\"",
        "  20240520 , a b ,c,1",
        "\"unterminated,field",
        "a,\"q\"\"\",\"\"\"\",d,e,f",
        "\"a\"\"b\",\"c\"\"d\",\"e\"\"f\"",       // several undone fields: earlier views stay valid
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
    CommaFields f;
    for (const std::string& l : lines)
        for (size_t max : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, CommaFields::kAllFields})
            ExpectSameFields(f, l, max);
}

TEST(CommaFields, AgreesWithSplitCommaTextOnRandomLines) {
    const std::string alphabet[] = {"a", "1", ",", " ", "\t", "\"", "\x83\x5C", "\x81\x40", "\x95\x5C", "\x01",
                                    "\r", std::string(1, '\0'), "\x82", "\xFC\xFC", "2024", "\"\""};
    std::mt19937 rng(7);
    CommaFields f;
    for (int n = 0; n < 50000; ++n) {
        std::string line;
        const int len = static_cast<int>(rng() % (n % 2 ? 14 : 30));  // long lines cross the word-wise scan
        for (int i = 0; i < len; ++i) line += alphabet[rng() % std::size(alphabet)];
        ExpectSameFields(f, line, n % 3 == 0 ? CommaFields::kAllFields : rng() % 6);
    }
}

TEST(ForEachNonEmptyLine, GivesTheNonEmptyLinesOfTheLineSplitter) {
    const std::string texts[] = {"",        "a",         "a\r\n",        "a\r\nb",      "\r\n\r\nx\r\n",
                                 "a\rb\nc", "a\r\r\nb", "\n\n\r\r",      "tail\r",      "x\n\ry\r\n\r\nz"};
    std::vector<std::string> randomTexts;
    std::mt19937 rng(3);
    const char pieces[] = {'a', 'b', '\r', '\n'};
    for (int n = 0; n < 2000; ++n) {
        std::string t;
        for (int i = static_cast<int>(rng() % 12); i > 0; --i) t += pieces[rng() % 4];
        randomTexts.push_back(t);
    }
    auto check = [](const std::string& text) {
        std::vector<std::string> expected;
        for (const std::string& l : SplitLines(text))
            if (!l.empty()) expected.push_back(l);
        std::vector<std::string> got;
        ForEachNonEmptyLine(text, [&](std::string_view l) { got.emplace_back(l); });
        EXPECT_EQ(got, expected) << testing::PrintToString(text);
    };
    for (const std::string& t : texts) check(t);
    for (const std::string& t : randomTexts) check(t);
}

TEST(ForEachLineFields, SplitsEachNonEmptyLineWithOrWithoutANulInTheText) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "20240520,a,b,800,memo\r\n\r\n\"x\"\"y\",\x81,c\r\n",
        "20240520,a,b\r\nc\0d,e\r\n\x81\0,f\r\nlast,\"q\0\""s,
        "",
        "\r\n",
    };
    // Random texts of several lines: the splitter reads whole words past a line's end, into the next lines.
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    const std::string pieces[] = {"20240520", "2024052", ",", " ", "\"", "\"\"", "a", "\x81\x40", "\x82",
                                  "\x95\x5C", "\xFC\xFC", "\r\n", "\n", "\r", std::string(1, '\0')};
    std::mt19937 rng(21);
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        for (int i = static_cast<int>(rng() % 40); i > 0; --i) {
            const std::string& piece = pieces[rng() % std::size(pieces)];
            if (piece[0] != '\0' || n % 4 == 0) text += piece;  // most texts hold no NUL
        }
        all.push_back(text);
    }
    for (const std::string& text : all) {
        for (size_t max : {size_t{1}, size_t{4}, CommaFields::kAllFields}) {
            std::vector<std::vector<std::string>> expected;
            for (const std::string& line : SplitLines(text)) {
                if (line.empty()) continue;
                std::vector<std::string> f = SplitCommaText(line);
                if (f.size() > max) f.resize(max);
                expected.push_back(f);
            }
            std::vector<std::vector<std::string>> got;
            ForEachLineFields(text, max, [&](const CommaFields& f) {
                std::vector<std::string> row;
                for (size_t i = 0; i < f.size(); ++i) row.emplace_back(f[i]);
                got.push_back(row);
            });
            EXPECT_EQ(got, expected) << testing::PrintToString(text) << " max " << max;
        }
    }
}

// Plain digits and eight-digit dates take a quick path; blanks around an amount and a '+' before a whole
// number send the same text down the general reading, which must agree.
TEST(QuickNumberPaths, ReadLikeTheGeneralReading) {
    std::vector<std::string> texts = {"0", "7", "800", "00012", "99999999999999", "999999999999999",
                                      "99999999", "20240520", "00000000", "2147483647", "2147483648",
                                      "922337203685477", "9223372036854775807", "12345678901234567890"};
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
