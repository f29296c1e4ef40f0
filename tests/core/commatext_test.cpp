/*
 * Checks the comma text format both ways. JoinCommaText is tested against fixed lines that show
 * when a field is written bare and when it is quoted. SplitCommaText is tested against a shared
 * table of reading rules. SplitBareCommaText, which fills string views, is held to that same table
 * for every line without a double quote. A random round trip then joins fields built from whole
 * characters and splits them back with both splitters.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommaText.h"
#include "support/TestEnv.h"

namespace {

using Fields = std::vector<std::string>;

// One join expectation: a name streamed into the failure message, the fields to join, and the
// exact line they must produce.
struct JoinCase {
    const char* name;
    Fields fields;
    std::string line;
};

TEST(CommaTextJoin, WritesFieldsBareOrQuotedAsStored) {
    const JoinCase cases[] = {
        {"empty memo leaves a trailing comma",
         {"20240520", Sj("食費"), Sj("昼食"), "800", ""},
         Sj("20240520,食費,昼食,800,")},
        {"blank and comma fields are quoted",
         {"20240521", Sj("交通費"), Sj("バス 往復"), "420", Sj("傘, 小")},
         Sj("20240521,交通費,\"バス 往復\",420,\"傘, 小\"")},
        {"double-byte blank stays bare", {Sj("バス　往復")}, Sj("バス　往復")},
        {"inner double quote doubled", {"a", Sj("12\"インチ")}, Sj("a,\"12\"\"インチ\"")},
        {"only a quote", {"\""}, "\"\"\"\""},
        {"single empty field", {""}, "\"\""},
        {"no fields", {}, ""},
        {"two empty fields", {"", ""}, ","},
        {"leading blank in amount", {" 800"}, "\" 800\""},
        {"tab and control characters", {"a\tb", "\x01", "x\x7fy"}, "\"a\tb\",\"\x01\",x\x7fy"},
        {"trail byte 0x5C never matters", {Sj("ソ"), Sj("表"), Sj("能")}, Sj("ソ,表,能")},
        {"half-width katakana bare", {Sj("ｶﾞｽ代")}, Sj("ｶﾞｽ代")},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinCommaText(c.fields), c.line) << c.name;
}

// The reverse of JoinCase: a line and the fields the copying split must read from it.
struct SplitCase {
    const char* name;
    std::string line;
    Fields fields;
};

// A function-local static, so the copying and the view-based split tests read the same table,
// built once on first use.
const std::vector<SplitCase>& SplitCases() {
    static const std::vector<SplitCase> cases = {
        {"written entry with empty memo",
         Sj("20240520,食費,昼食,800,"),
         {"20240520", Sj("食費"), Sj("昼食"), "800"}},
        {"written entry with quoted fields",
         Sj("20240521,交通費,\"バス 往復\",420,\"傘, 小\""),
         {"20240521", Sj("交通費"), Sj("バス 往復"), "420", Sj("傘, 小")}},
        {"empty line", "", {}},
        {"blanks and control characters only", " \t\x01\x1f ", {}},
        {"leading blanks and controls skipped",
         " \t\x02"
         "a,b",
         {"a", "b"}},
        {"trailing empty field yields nothing", "a,b,", {"a", "b"}},
        {"empty fields between commas kept", "a,,b", {"a", "", "b"}},
        {"leading empty field kept", ",a", {"", "a"}},
        {"blanks around commas skipped", "a ,  b", {"a", "b"}},
        {"unquoted blank ends a field", "a b,c", {"a", "b", "c"}},
        {"doubled quote inside quotes", "\"a\"\"b\",c", {"a\"b", "c"}},
        {"missing closing quote takes the rest", "x,\"ab, c", {"x", "ab, c"}},
        {"text after a closing quote is a new field", "\"ab\"cd", {"ab", "cd"}},
        {"single empty quoted field", "\"\"", {""}},
        {"quoted line break kept", "\"a\r\nb\",c", {"a\r\nb", "c"}},
        {"double-byte blank does not end a field", Sj("バス　往復,1"), {Sj("バス　往復"), "1"}},
        {"lead bytes with trail 0x5C", Sj("ソ,\"表 ソ\",十"), {Sj("ソ"), Sj("表 ソ"), Sj("十")}},
        // A lead byte takes the next byte with it, whatever that byte is, so a damaged pair is never split.
        {"damaged pair stays one character", "\x81,b", {"\x81,b"}},
        {"lone lead byte at the end", "a\x81", {"a\x81"}},
        {"NUL ends the text", std::string("a,b\0,c", 6), {"a", "b"}},
        {"quote after a NUL is not read", std::string("a b\0\"c", 6), {"a", "b"}},
    };
    return cases;
}

TEST(CommaTextSplit, FollowsTheReadingRules) {
    for (const auto& c : SplitCases()) EXPECT_EQ(SplitCommaText(c.line), c.fields) << c.name;
}

// Views into a line give the fields the copying split gives; a line with a double quote is left to it.
Fields BareFields(std::string_view line, bool* split) {
    // The vector starts with a stale entry, so the equality check below also proves the bare split
    // replaces the vector's contents rather than appending to them.
    std::vector<std::string_view> views = {"left from before"};
    *split = SplitBareCommaText(line, views);
    // When the line is refused, an empty result comes back; callers must check the flag first,
    // because an empty result is also a valid split.
    return *split ? Fields(views.begin(), views.end()) : Fields();
}

TEST(CommaTextSplit, BareLinesSplitIntoTheSameFieldsAsViews) {
    for (const auto& c : SplitCases()) {
        bool split = false;
        const Fields fields = BareFields(c.line, &split);
        // Only the text before the first NUL is searched for a quote, since reading stops there;
        // "a b\0\"c" therefore counts as bare and must still split into "a" and "b".
        const bool quoted = c.line.substr(0, c.line.find('\0')).find('"') != std::string::npos;
        EXPECT_EQ(split, !quoted) << c.name;
        if (split) {
            EXPECT_EQ(fields, c.fields) << c.name;
        }
    }
}

// Builds random fields from whole CP932 characters, including every byte the quoting rule looks at.
std::string RandomField(std::mt19937& rng) {
    // Each entry is a whole character, so a field never ends on a lone lead byte; the double-byte
    // pairs include trail bytes that the quoting rule must not treat as single characters.
    static const std::vector<std::string> kAlphabet = {
        "a",        "Z",        "0",        "9",        "-", ".",  " ", "\t",   ",",    "\"",
        "\x01",     "\x1f",     "\r",       "\n",       "'", "\\", "~", "\x7f", "\xb1", "\xdf",  // ｱ ﾟ
        "\x81\x40", "\x83\x5c", "\x95\x5c", "\x82\xa0",  // 　 ソ 表 あ
        "\x88\x9f", "\x81\x60", "\x87\x40", "\xfb\xfc",  // 亜 ～ ① 髙
        "\x83\x41", "\x81\x7c",                          // ア −
    };
    // A length of zero yields empty fields, which reach the quoted "" case and the trailing-comma
    // loss.
    std::uniform_int_distribution<int> len(0, 6);
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    std::string f;
    for (int n = len(rng); n > 0; --n) f += kAlphabet[pick(rng)];
    return f;
}

TEST(CommaTextRoundTrip, JoinedFieldsSplitBackUnchanged) {
    // A fixed seed makes every run draw the same fields, so a failure can be reproduced.
    std::mt19937 rng(20240520);
    std::uniform_int_distribution<int> count(1, 6);
    for (int iter = 0; iter < 20000; ++iter) {
        Fields fields;
        for (int n = count(rng); n > 0; --n) fields.push_back(RandomField(rng));
        // The one loss the format has: an empty last field after a comma reads as no field.
        Fields expected = fields;
        // For example, {"",""} joins to "," and reads back as {""}, so the last field is dropped;
        // a lone empty field joins to "\"\"" and survives, hence the size check.
        if (expected.size() > 1 && expected.back().empty()) expected.pop_back();
        const std::string line = JoinCommaText(fields);
        ASSERT_EQ(SplitCommaText(line), expected) << "line: " << line;
        bool split = false;
        const Fields bare = BareFields(line, &split);
        // A joined line that holds a double quote is refused by the bare split, so only quote-free
        // lines are compared.
        if (split) {
            ASSERT_EQ(bare, expected) << "line: " << line;
        }
    }
}

}  // namespace
