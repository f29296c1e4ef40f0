#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Cp932.h"
#include "core/Utf8.h"

namespace {

TEST(Cp932, CharactersTheDesktopTypesMapToTheirCodePage932Bytes) {
    const struct {
        const char* utf8;
        std::string cp932;
    } cases[] = {
        {"〜", "\x81\x60"},  // WAVE DASH, as typed by input methods
        {"～", "\x81\x60"},  // FULLWIDTH TILDE
        {"−", "\x81\x7c"},   // MINUS SIGN
        {"－", "\x81\x7c"},
        {"‖", "\x81\x61"},
        {"∥", "\x81\x61"},
        {"①㈱", "\x87\x40\x87\x8a"},   // NEC special characters
        {"ｱｲｳﾞ", "\xb1\xb2\xb3\xde"},  // half-width katakana
        {"髙﨑", "\xfb\xfc\xfa\xb1"},  // IBM extensions
        {"食費", "\x90\x48\x94\xef"},
        {"ソ表", "\x83\x5c\x95\x5c"},
        {"　", "\x81\x40"},
        {"abc 123", "abc 123"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        // Decoding gives text that encodes to the same bytes again.
        const std::string back = Cp932ToUtf8(c.cp932);
        EXPECT_EQ(Utf8ToCp932(back), c.cp932) << c.utf8;
    }
    EXPECT_EQ(Cp932ToUtf8("\x90\x48\x94\xef\x83\x5c"), "食費ソ");
    EXPECT_EQ(Cp932ToUtf8("\xb1\xb2"), "ｱｲ");
}

TEST(Cp932, TextWithoutACodePage932FormIsRefused) {
    for (const char* s : {"😀", "食費😀", "한국", "\xff\xfe", "\xe3\x81"})
        EXPECT_EQ(Utf8ToCp932(s), std::nullopt) << s;
}

TEST(Cp932, DamagedBytesDecodeToReplacementCharacters) {
    const std::string fffd = "\xef\xbf\xbd";
    EXPECT_EQ(Cp932ToUtf8("a\xff"
                          "b"),
              "a" + fffd + "b");
    // A lead byte cut off at the end of the text.
    EXPECT_EQ(Cp932ToUtf8("a\x81"), "a" + fffd);
    // Damage in the middle does not swallow the characters after it.
    const std::string s = Cp932ToUtf8("\x90\x48\xff\x94\xef");
    EXPECT_EQ(s.substr(0, 3), "食");
    EXPECT_NE(s.find(fffd), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 3), "費");
    // A long damaged text neither crashes nor stops early.
    std::string big(20000, '\xff');
    big += "end";
    const std::string out = Cp932ToUtf8(big);
    EXPECT_EQ(out.substr(out.size() - 3), "end");
}

std::string S(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Plain ASCII skips the converter: it must come out as the converter gives it inside other text.
TEST(Cp932, AsciiConvertsAloneAsItDoesAmongOtherText) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
    const std::string a = "\xE3\x81\x82";  // あ
    ASSERT_EQ(Utf8ToCp932(ascii + a), Utf8ToCp932(ascii).value() + "\x82\xA0");
    EXPECT_EQ(Cp932ToUtf8(ascii + "\x82\xA0"), Cp932ToUtf8(ascii) + a);
    EXPECT_EQ(Utf8ToCp932(ascii), ascii);
}

// Each thread keeps converters of its own: text converted on a worker while the window paints comes out
// whole on both.
TEST(Cp932, ConvertsOnSeveralThreadsAtOnce) {
    const std::string texts[] = {"食費と交通費", "ｱｲｳﾞ①㈱", "〜−‖", "abc"};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (const std::string& text : texts) {
        threads.emplace_back([&text, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                const std::optional<std::string> sj = Utf8ToCp932(text);
                if (!sj || Utf8ToCp932(Cp932ToUtf8(*sj)) != sj) ++wrong;
                if (Utf8ToCp932(text + "😀")) ++wrong;  // a failed conversion leaves nothing behind
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Cp932, AsStoredGivesTheFormThatComesBack) {
    EXPECT_EQ(AsStoredInCp932("〜−‖ ～－∥ abc"), "～－∥ ～－∥ abc");
    EXPECT_EQ(AsStoredInCp932("😀"), std::nullopt);
}

// The one UTF-8 decoder is strict: what it takes for text, Qt and iconv take for the same text.
TEST(Utf8, TakesOnlyWellFormedCharacters) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"abc", true},
        {"\xE3\x81\x82\xF0\x9F\x98\x80", true},  // あ and an emoji
        {"\xC0\x80", false},                     // an overlong NUL
        {"\xE0\x80\xAF", false},                 // an overlong slash
        {"\xED\xA0\x80", false},                 // a surrogate
        {"\xF4\x90\x80\x80", false},             // past U+10FFFF
        {"\xE3\x81", false},                     // cut short
        {"\x82\xA0", false},                     // Shift-JIS あ
        {"\xEF\xBF\xBD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        std::string back;
        for (size_t i = 0; i < c.bytes.size();) AppendUtf8(back, NextCodePoint(c.bytes, i));
        if (c.valid)
            EXPECT_EQ(back, c.bytes);
        else
            EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos);
    }
}

TEST(CompareTextCI, FoldsAsciiAndFullWidthLatinOnly) {
    EXPECT_EQ(CompareTextCI("Food", "fOOD"), 0);
    EXPECT_EQ(CompareTextCI(S("Ａｂｃ"), S("ａＢＣ")), 0);
    EXPECT_EQ(CompareTextCI(S("食費A"), S("食費a")), 0);
    EXPECT_NE(CompareTextCI(S("Ａ"), "A"), 0);    // full width and half width stay different
    EXPECT_NE(CompareTextCI(S("Α"), S("α")), 0);  // Greek is not folded
    EXPECT_NE(CompareTextCI(S("Д"), S("д")), 0);  // nor Cyrillic
    EXPECT_NE(CompareTextCI(S("ｱ"), S("ア")), 0);
    // ア is 83 41: its trail byte is an 'A' that must not be folded to the 'a' of 83 61.
    EXPECT_NE(CompareTextCI(S("ア"), "\x83\x61"), 0);
    EXPECT_LT(CompareTextCI("a", "B"), 0);
    EXPECT_GT(CompareTextCI("b", "A"), 0);
    EXPECT_LT(CompareTextCI("ab", "abc"), 0);
    EXPECT_GT(CompareTextCI("abc", "AB"), 0);
    EXPECT_EQ(CompareTextCI("", ""), 0);
    EXPECT_TRUE(SameTextCI("GIFT", "gift"));
}

TEST(AsciiLower, LeavesDoubleByteCharactersWhole) {
    EXPECT_EQ(AsciiLower("AbC"), "abc");
    EXPECT_EQ(AsciiLower(S("アA")),
              "\x83\x41"
              "a");
    EXPECT_EQ(AsciiLower(S("Ａ")), S("Ａ"));
}

}  // namespace
