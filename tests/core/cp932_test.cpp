#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/Cp932.h"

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
