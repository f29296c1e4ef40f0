/*
 * Checks IniFile, which loads an INI file into memory and answers typed reads with defaults, and
 * the Settings functions built on it (ReadSettings, WriteSettingsAtClose, WriteClosingDay). Each
 * test writes raw bytes into its own temporary folder and loads them. It then checks reads or
 * compares the exact bytes on disk after writes. Load and every Write return an error value that
 * is empty on success, so success is asserted with EXPECT_FALSE or ASSERT_FALSE. Writes are shown
 * to change only their own line, to start from the file on disk, and to create a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/IniFile.h"
#include "core/Settings.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

class IniTest : public ::testing::Test {
protected:
    // Each test has its own TempDir, so the same file name never collides between tests.
    fs::path Path() const { return tmp.path() / "ini.ini"; }
    // Writes the bytes and loads them. A Load error fails the test without stopping it, and the
    // loaded IniFile is still returned.
    IniFile Loaded(const std::string& bytes) {
        WriteFileBytes(Path(), bytes);
        IniFile ini(Path());
        EXPECT_FALSE(ini.Load());
        return ini;
    }
    TempDir tmp;
};

// Section and key names match in any case. Spaces around a key and its value are trimmed while
// inner spaces stay. An empty value reads as the empty string, not the default. Only a missing key
// or section gives the default.
TEST_F(IniTest, ReadsSectionsAndKeysIgnoringCase) {
    IniFile ini = Loaded(
        "[other]\r\nsime=9\r\n"
        "[SETTING]\r\nSime=25\r\nSIME15BEFORE=0\r\nclipbmp=a=b\r\n  spaced  =  v w  \r\n"
        "[ExtImg]\r\nnum=2\r\n0=" +
        Sj("アイコン.pac") + "\r\n1=\r\n");
    // Two sections hold sime, and the lookup must take the one in [SETTING], giving 25 rather than
    // 9.
    EXPECT_EQ(ini.ReadInteger("setting", "sime", 0), 25);
    EXPECT_FALSE(ini.ReadBool("Setting", "sime15before", true));
    EXPECT_EQ(ini.ReadString("setting", "clipbmp", "-"), "a=b");  // the value follows the first '='
    EXPECT_EQ(ini.ReadString("setting", "spaced", "-"), "v w");
    EXPECT_EQ(ini.ReadString("extimg", "0", ""), Sj("アイコン.pac"));
    EXPECT_EQ(ini.ReadString("ExtImg", "1", "-"), "");
    EXPECT_EQ(ini.ReadString("ExtImg", "2", "-"), "-");
    EXPECT_EQ(ini.ReadString("nosuch", "sime", "-"), "-");
}

// Text, an empty value, and a number too large to read (f) all give the default, while a negative
// number parses.
TEST_F(IniTest, IntegersAndBooleansFallBackToTheirDefaults) {
    IniFile ini = Loaded("[s]\r\na=abc\r\nb=\r\nc=-7\r\nd=2\r\ne=0\r\nf=99999999999\r\n");
    EXPECT_EQ(ini.ReadInteger("s", "a", 5), 5);
    EXPECT_EQ(ini.ReadInteger("s", "b", 5), 5);
    EXPECT_EQ(ini.ReadInteger("s", "c", 5), -7);
    EXPECT_EQ(ini.ReadInteger("s", "f", 5), 5);
    EXPECT_EQ(ini.ReadInteger("s", "missing", 5), 5);
    EXPECT_TRUE(ini.ReadBool("s", "d", false));  // any integer other than 0
    EXPECT_FALSE(ini.ReadBool("s", "e", true));
    // On a value that is not an integer, ReadBool returns whichever default it is given, as this
    // check and the next show from both sides.
    EXPECT_TRUE(ini.ReadBool("s", "a", true));  // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("s", "a", false));
}

// Load on a missing file is no error and every read gives its default. Nothing is written until
// the first Write, which creates the file holding just that section and key with CRLF endings. The
// in-memory copy is updated too, so the next read sees 25.
TEST_F(IniTest, MissingFileReadsDefaultsAndIsCreatedAtTheFirstWrite) {
    IniFile ini(Path());
    EXPECT_FALSE(ini.Load());
    EXPECT_EQ(ini.ReadInteger("setting", "sime", 0), 0);
    EXPECT_FALSE(fs::exists(Path()));
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 25));
    EXPECT_EQ(ReadFileBytes(Path()), "[setting]\r\nsime=25\r\n");
    EXPECT_EQ(ini.ReadInteger("setting", "sime", 0), 25);
}

// Comments, blank lines, the header's own case, lines without '=' and all other lines stay byte
// for byte. A rewritten key takes the caller's spelling and loses its spaces, so "Sime = 10"
// becomes sime=25. A new key goes after its section's last key line, before the blank line that
// ends the section. A new section is appended after a blank separator line.
TEST_F(IniTest, WritesTouchOnlyTheirOwnLine) {
    const std::string before = "; " + Sj("手で書いたメモ") +
                               "\r\n"
                               "[Setting]\r\n"
                               "Sime = 10\r\n"
                               "other=x\r\n"
                               "\r\n"
                               "[ExtImg]\r\n"
                               "num=1\r\n"
                               "0=" +
                               Sj("犬.pac") +
                               "\r\n"
                               "[user]\r\n"
                               "odd line without equals\r\n";
    IniFile ini = Loaded(before);
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 25));
    ASSERT_FALSE(ini.WriteBool("setting", "sime15before", false));
    ASSERT_FALSE(ini.WriteString("extimg", "1", Sj("猫.bmp")));
    ASSERT_FALSE(ini.WriteString("new", "k", "v"));
    EXPECT_EQ(ReadFileBytes(Path()), "; " + Sj("手で書いたメモ") +
                                         "\r\n"
                                         "[Setting]\r\n"
                                         "sime=25\r\n"
                                         "other=x\r\n"
                                         "sime15before=0\r\n"
                                         "\r\n"
                                         "[ExtImg]\r\n"
                                         "num=1\r\n"
                                         "0=" +
                                         Sj("犬.pac") +
                                         "\r\n"
                                         "1=" +
                                         Sj("猫.bmp") +
                                         "\r\n"
                                         "[user]\r\n"
                                         "odd line without equals\r\n"
                                         "\r\n"
                                         "[new]\r\n"
                                         "k=v\r\n");
}

// Every write works on the file as it is on disk, so a change made meanwhile by another writer survives.
TEST_F(IniTest, WritesStartFromTheFileOnDisk) {
    // The file is replaced on disk after loading, adding a section the loaded copy never saw.
    IniFile ini = Loaded("[setting]\r\nsime=1\r\n");
    WriteFileBytes(Path(), "[setting]\r\nsime=1\r\n[ExtImg]\r\nnum=3\r\n");
    // The write works from the disk contents, so [ExtImg] survives. The in-memory copy is
    // refreshed as well, and the read that follows sees num=3.
    ASSERT_FALSE(ini.WriteInteger("setting", "sime", 2));
    EXPECT_EQ(ReadFileBytes(Path()), "[setting]\r\nsime=2\r\n[ExtImg]\r\nnum=3\r\n");
    EXPECT_EQ(ini.ReadInteger("ExtImg", "num", 0), 3);
}

// A settings file that exists but cannot be read must not be replaced by one holding only the new key.
// (A link to itself cannot be opened even by root, yet a rename would replace it.)
TEST_F(IniTest, UnreadableFileIsReportedAndNotReplaced) {
    // Both Load and the failed write must name the ini path. The link must still be a link
    // afterwards, which shows no new file was renamed over it.
    fs::create_symlink("ini.ini", Path());
    IniFile ini(Path());
    MaybeError e = ini.Load();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, Path().string());
    e = ini.WriteInteger("setting", "sime", 25);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, Path().string());
    EXPECT_TRUE(fs::is_symlink(Path()));
}

// With no file, ReadSettings gives closing day 0, sime15before true and no icon slots. The first
// close writes every key in the order shown: the [setting] keys, a blank line, then [ExtImg] num.
TEST_F(IniTest, FirstCloseWritesTheKeysInTheirOrder) {
    IniFile ini(Path());
    ASSERT_FALSE(ini.Load());
    const Settings s = ReadSettings(ini);
    EXPECT_EQ(s.closingDay, 0);
    EXPECT_TRUE(s.sime15before);
    EXPECT_EQ(s.slotCount, 0);
    ASSERT_FALSE(WriteSettingsAtClose(ini, s));
    EXPECT_EQ(ReadFileBytes(Path()),
              "[setting]\r\n"
              "clipbmp=\r\n"
              "displayclip=0\r\n"
              "sime=0\r\n"
              "sime15before=1\r\n"
              "\r\n"
              "[ExtImg]\r\n"
              "num=0\r\n");

    // Reading that file back gives the same settings, and closing again changes no byte.
    IniFile again(Path());
    ASSERT_FALSE(again.Load());
    const Settings s2 = ReadSettings(again);
    EXPECT_EQ(s2.closingDay, 0);
    EXPECT_TRUE(s2.sime15before);
    const std::string first = ReadFileBytes(Path());
    // Writing the same values again must leave every byte as it was.
    ASSERT_FALSE(WriteSettingsAtClose(again, s2));
    EXPECT_EQ(ReadFileBytes(Path()), first);
}

// WriteClosingDay writes only sime and sime15before, with the flag as 0 or 1, and reading back
// restores both.
TEST_F(IniTest, ClosingDayAndFlagRoundTrip) {
    IniFile ini(Path());
    ASSERT_FALSE(ini.Load());
    Settings s;
    s.closingDay = 15;
    s.sime15before = false;
    ASSERT_FALSE(WriteClosingDay(ini, s));
    EXPECT_EQ(ReadFileBytes(Path()), "[setting]\r\nsime=15\r\nsime15before=0\r\n");
    IniFile back(Path());
    ASSERT_FALSE(back.Load());
    const Settings r = ReadSettings(back);
    EXPECT_EQ(r.closingDay, 15);
    EXPECT_FALSE(r.sime15before);
}

// Closing days 1 to 28 read back unchanged. 29, 31, -1, text, an empty value and a value too large
// to read all read as 0.
TEST_F(IniTest, ClosingDayOutsideTheRangeReadsAsZero) {
    for (const char* v : {"29", "31", "-1", "abc", "", "99999999999"}) {
        IniFile ini = Loaded(std::string("[setting]\r\nsime=") + v + "\r\n");
        EXPECT_EQ(ReadSettings(ini).closingDay, 0) << v;
    }
    for (int v : {1, 15, 28}) {
        IniFile ini = Loaded("[setting]\r\nsime=" + std::to_string(v) + "\r\n");
        EXPECT_EQ(ReadSettings(ini).closingDay, v);
    }
}

// ReadSettings keeps num as written (40) but fills only kExtSlots names. WriteSettingsAtClose
// rewrites num and slots 0 to 31, and keys 32 to 39 keep their old values.
TEST_F(IniTest, OnlyTheFirst32IconSlotsAreReadAndWritten) {
    std::string body = "[ExtImg]\r\nnum=40\r\n";
    for (int i = 0; i < 40; ++i) body += std::to_string(i) + "=icon" + std::to_string(i) + ".pac\r\n";
    IniFile ini = Loaded(body);
    Settings s = ReadSettings(ini);
    EXPECT_EQ(s.slotCount, 40);
    EXPECT_EQ(s.slotNames[0], "icon0.pac");
    EXPECT_EQ(s.slotNames[31], "icon31.pac");

    for (int i = 0; i < kExtSlots; ++i) s.slotNames[static_cast<size_t>(i)] = "new" + std::to_string(i);
    ASSERT_FALSE(WriteSettingsAtClose(ini, s));
    IniFile back(Path());
    ASSERT_FALSE(back.Load());
    EXPECT_EQ(back.ReadInteger("ExtImg", "num", 0), 40);
    EXPECT_EQ(back.ReadString("ExtImg", "0", ""), "new0");
    EXPECT_EQ(back.ReadString("ExtImg", "31", ""), "new31");
    EXPECT_EQ(back.ReadString("ExtImg", "32", ""), "icon32.pac");  // beyond 31: left as it was
    EXPECT_EQ(back.ReadString("ExtImg", "39", ""), "icon39.pac");
}

// Names are read only for keys below num. With num=2, slot 2 stays empty although key 2 holds
// c.pac, and the empty key 1 reads as an empty name.
TEST_F(IniTest, SlotKeysBeyondNumAreNotRead) {
    IniFile ini = Loaded("[ExtImg]\r\nnum=2\r\n0=a.pac\r\n1=\r\n2=c.pac\r\n");
    const Settings s = ReadSettings(ini);
    EXPECT_EQ(s.slotCount, 2);
    EXPECT_EQ(s.slotNames[0], "a.pac");
    EXPECT_EQ(s.slotNames[1], "");
    EXPECT_EQ(s.slotNames[2], "");
}

}  // namespace
