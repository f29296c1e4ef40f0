#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/MonthFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

const Date kMay3 = MakeDate(2024, 5, 3);
const Date kMay20 = MakeDate(2024, 5, 20);

// UTF-8 lines to a CP932 file body with CR LF after every line.
std::string FileOf(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const auto& l : utf8Lines) out += Sj(l) + "\r\n";
    return out;
}

DayPage::Row RowOf(const std::string& c, const std::string& d, const std::string& a, const std::string& m) {
    return {Sj(c), Sj(d), Sj(a), Sj(m)};
}

DayPage PageOf(const std::vector<DayPage::Row>& rows) {
    DayPage page;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) page.AppendRow();
        page.RowAt(static_cast<int>(i)) = rows[i];
    }
    return page;
}

// A month folder holding the May 2024 file as the original program wrote it: CP932, CR LF, days out of
// order, quoted fields, double-byte blanks, an empty line and a line dated in April.
class MonthFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = tmp.path() / "data";
        fs::create_directories(data);
        fs::copy_file(fs::path(MIMOSA_FIXTURES) / "core" / "202405.csv", data / "202405.csv");
    }
    fs::path File() const { return data / "202405.csv"; }

    TempDir tmp;
    fs::path data;
};

const std::vector<std::string> kFixtureLines = {
    "20240520,食費,昼食,800,",
    "20240503,交通費,\"バス 往復\",420,\"傘, 小\"",
    "20240520,日用品,洗剤,398,特売",
    "20240512,食費,夕食　外食,2500,家族　４人",
    "",
    "20240430,食費,前月分,100,",
    "20240503,趣味・娯楽,映画,1800,\"12\"\"インチ\"\"\"",
    "20240525,給料,５月分,250000,",
    "20240520,食費,おやつ,150,\"メモ \"\"引用\"\" 付き\"",
    "20240512,交際費,ｶﾞｽ代,-50,",
    "20240503,食費,ソース,298,表示",
};

TEST_F(MonthFileTest, FixtureIsTheOriginalFileForm) {
    EXPECT_EQ(ReadFileBytes(File()), FileOf(kFixtureLines));
    EXPECT_EQ(MonthFilePath(data, kMay20), data / "202405.csv");
    EXPECT_EQ(MonthFilePath(data, MakeDate(2025, 1, 31)), data / "202501.csv");
}

TEST_F(MonthFileTest, LoadDayPageTakesTheDaysLinesInFileOrder) {
    DayPage page;
    ASSERT_FALSE(LoadDayPage(data, kMay3, page));
    ASSERT_EQ(page.RowCount(), 3);
    EXPECT_EQ(page.RowAt(0), RowOf("交通費", "バス 往復", "420", "傘, 小"));
    EXPECT_EQ(page.RowAt(1), RowOf("趣味・娯楽", "映画", "1800", "12\"インチ\""));
    EXPECT_EQ(page.RowAt(2), RowOf("食費", "ソース", "298", "表示"));

    ASSERT_FALSE(LoadDayPage(data, kMay20, page));
    ASSERT_EQ(page.RowCount(), 3);
    EXPECT_EQ(page.RowAt(0), RowOf("食費", "昼食", "800", ""));
    EXPECT_EQ(page.RowAt(2), RowOf("食費", "おやつ", "150", "メモ \"引用\" 付き"));

    ASSERT_FALSE(LoadDayPage(data, MakeDate(2024, 5, 12), page));
    EXPECT_EQ(page.RowAt(0), RowOf("食費", "夕食　外食", "2500", "家族　４人"));
    EXPECT_EQ(page.RowAt(1), RowOf("交際費", "ｶﾞｽ代", "-50", ""));
}

TEST_F(MonthFileTest, DaysWithoutLinesShowOneEmptyRow) {
    DayPage page;
    // A day with no line, and a day whose only line sits in another month's file.
    for (Date d : {MakeDate(2024, 5, 1), MakeDate(2024, 4, 30), MakeDate(2024, 6, 1)}) {
        page = PageOf({RowOf("食費", "x", "1", ""), RowOf("食費", "y", "2", "")});
        ASSERT_FALSE(LoadDayPage(data, d, page)) << FormatYmd(d);
        EXPECT_EQ(page.RowCount(), 1) << FormatYmd(d);
        EXPECT_EQ(page.RowAt(0), DayPage::Row{}) << FormatYmd(d);
    }
}

// Saving one day rewrites nothing else: every other line keeps its bytes and place, the day's lines move
// to the end. The empty line goes, as every line that holds no field does.
TEST_F(MonthFileTest, SavingADayKeepsEveryOtherLineByteForByte) {
    DayPage page;
    ASSERT_FALSE(LoadDayPage(data, kMay3, page));
    ASSERT_FALSE(SaveDayPage(data, kMay3, page));
    EXPECT_EQ(ReadFileBytes(File()), FileOf({
                                         kFixtureLines[0],
                                         kFixtureLines[2],
                                         kFixtureLines[3],
                                         kFixtureLines[5],
                                         kFixtureLines[7],
                                         kFixtureLines[8],
                                         kFixtureLines[9],
                                         kFixtureLines[1],
                                         kFixtureLines[6],
                                         kFixtureLines[10],
                                     }));

    // The saved day reads back the same.
    DayPage again;
    ASSERT_FALSE(LoadDayPage(data, kMay3, again));
    EXPECT_EQ(again.Rows(), page.Rows());
}

TEST_F(MonthFileTest, SavingAnEditedDayWritesOnlyCompleteRowsInPageOrder) {
    DayPage page = PageOf({
        RowOf("食費", "昼食", "900", ""),
        RowOf("食費", "", "", "no amount"),
        RowOf("", "", "100", "no category"),
        RowOf("", "", "", ""),
        RowOf("交通費", "バス　往復", " 800", "12\"インチ"),
    });
    ASSERT_FALSE(SaveDayPage(data, kMay20, page));
    const std::string bytes = ReadFileBytes(File());
    const std::string tail =
        FileOf({"20240520,食費,昼食,900,", "20240520,交通費,バス　往復,\" 800\",\"12\"\"インチ\""});
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    DayPage back;
    ASSERT_FALSE(LoadDayPage(data, kMay20, back));
    ASSERT_EQ(back.RowCount(), 2);
    EXPECT_EQ(back.RowAt(0), RowOf("食費", "昼食", "900", ""));
    EXPECT_EQ(back.RowAt(1), RowOf("交通費", "バス　往復", " 800", "12\"インチ"));
}

TEST_F(MonthFileTest, SavingAnEmptyPageRemovesTheDay) {
    DayPage page = PageOf({RowOf("食費", "", "", "")});  // a category without amount is not stored
    ASSERT_FALSE(SaveDayPage(data, kMay20, page));
    DayPage back;
    ASSERT_FALSE(LoadDayPage(data, kMay20, back));
    EXPECT_EQ(back.RowCount(), 1);
    EXPECT_EQ(back.RowAt(0), DayPage::Row{});
    EXPECT_EQ(ReadFileBytes(File()).find("20240520"), std::string::npos);
}

TEST(MonthFile, EmptyPageLeavesAnEmptyFileWhenNothingElseRemains) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    WriteFileBytes(file, FileOf({"20240520,食費,昼食,800,", "", "   "}));
    ASSERT_FALSE(SaveDayPage(tmp.path(), kMay20, DayPage{}));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);

    // A month only browsed gets its file too, empty.
    ASSERT_FALSE(SaveDayPage(tmp.path(), MakeDate(2024, 6, 1), DayPage{}));
    ASSERT_TRUE(fs::exists(tmp.path() / "202406.csv"));
    EXPECT_EQ(fs::file_size(tmp.path() / "202406.csv"), 0u);
}

// A pasted line break must not cut a stored entry in two (the second half would be a line no day owns).
TEST(MonthFile, LineBreaksInsideCellsAreStoredAsBlanks) {
    TempDir tmp;
    DayPage page = PageOf({{Sj("食費"), "a\r\nb", "800", std::string("memo\nmore\0end", 13)}});
    ASSERT_FALSE(SaveDayPage(tmp.path(), kMay20, page));
    EXPECT_EQ(ReadFileBytes(tmp.path() / "202405.csv"),
              Sj("20240520,食費,\"a  b\",800,\"memo more end\"") + "\r\n");
    DayPage back;
    ASSERT_FALSE(LoadDayPage(tmp.path(), kMay20, back));
    ASSERT_EQ(back.RowCount(), 1);
    EXPECT_EQ(back.RowAt(0), (DayPage::Row{Sj("食費"), "a  b", "800", "memo more end"}));
}

TEST(MonthFile, ExtraFieldsAreDroppedAtTheNextSave) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    WriteFileBytes(file, FileOf({"20240520,食費,昼食,800,memo,extra,more", "20240521,食費,a,1,,x"}));
    DayPage page;
    ASSERT_FALSE(LoadDayPage(tmp.path(), kMay20, page));
    EXPECT_EQ(page.RowAt(0), RowOf("食費", "昼食", "800", "memo"));
    ASSERT_FALSE(SaveDayPage(tmp.path(), kMay20, page));
    // The other day keeps its extra field: only the saved day is rewritten.
    EXPECT_EQ(ReadFileBytes(file), FileOf({"20240521,食費,a,1,,x", "20240520,食費,昼食,800,memo"}));
}

TEST(MonthFile, ShortLinesFillTheCellsTheyHave) {
    TempDir tmp;
    WriteFileBytes(tmp.path() / "202405.csv", FileOf({"20240520,食費,昼食", "20240520", "20240520,交通費"}));
    DayPage page;
    ASSERT_FALSE(LoadDayPage(tmp.path(), kMay20, page));
    // Once the first row is used every line opens a row of its own, the bare date line an empty one.
    ASSERT_EQ(page.RowCount(), 3);
    EXPECT_EQ(page.RowAt(0), RowOf("食費", "昼食", "", ""));
    EXPECT_EQ(page.RowAt(1), DayPage::Row{});
    EXPECT_EQ(page.RowAt(2), RowOf("交通費", "", "", ""));
}

TEST(MonthFile, LinesEndAtCrLfCrOrLf) {
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\n\r"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");

    TempDir tmp;
    WriteFileBytes(tmp.path() / "202405.csv",
                   Sj("20240519,食費,x,1,\n20240520,食費,昼食,800,\r20240520,食費,夕食,900,"));
    DayPage page;
    ASSERT_FALSE(LoadDayPage(tmp.path(), kMay20, page));
    ASSERT_EQ(page.RowCount(), 2);
    EXPECT_EQ(page.RowAt(1), RowOf("食費", "夕食", "900", ""));
    // The next save writes every line with CR LF.
    ASSERT_FALSE(SaveDayPage(tmp.path(), kMay20, page));
    EXPECT_EQ(ReadFileBytes(tmp.path() / "202405.csv"),
              FileOf({"20240519,食費,x,1,", "20240520,食費,昼食,800,", "20240520,食費,夕食,900,"}));
}

TEST(MergeDayIntoLines, RemovesTheDayAndLinesWithoutFieldsWhereverTheyStand) {
    const std::vector<std::string> old = {
        " \t", "20240520,a,b,1,", "20240519,a,b,2,", "", "\"20240520\",c,d,3,", "2024x520,a,b,4,",
    };
    DayPage page = PageOf({{"x", "", "5", ""}});
    EXPECT_EQ(MergeDayIntoLines(old, kMay20, page),
              (std::vector<std::string>{"20240519,a,b,2,", "2024x520,a,b,4,", "20240520,x,,5,"}));
}

// Lines of other days go back exactly as read, whatever bytes they hold; a save removes only the saved day's
// lines and lines that yield no field and hold nothing but blanks and control bytes.
TEST(MergeDayIntoLines, OddLinesAreKeptByteForByteOrDroppedByTheSaveRule) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string line;
        bool kept;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"blanks and tabs", " \t ", false},
        {"only NULs", "\0\0"s, false},
        {"NUL then blanks", "\0 \x01\x1f"s, false},
        {"a NUL first, then another day's entry", "\0"s + "20240519,a,b,1,", true},
        {"a NUL first, then the saved day's entry", "\0"s + "20240520,a,b,1,", true},
        {"a NUL inside another day's memo", "20240519,a,b,1,m\0x"s, true},
        {"a NUL right after the saved day's date", "20240520\0,a,b,1,"s, false},
        {"an unterminated quote", "20240519,\"a,b,1,", true},
        {"an unterminated quote on the saved day", "\"20240520,a", true},
        {"bytes that are not CP932", "20240519,\x81\xff\xa0,\x80,1,\xfd", true},
        {"a lone lead byte at the end", "20240519,a,b,1,\x82", true},
        {"control bytes around another day", "\x01 20240519,a,b,1,\x7f", true},
        {"the saved day quoted", "\"20240520\",c,d,3,", false},
        {"the saved day after blanks", "  20240520,c,d,3,", false},
        {"a date that is no number", "2024x520,a,b,4,", true},
        {"the saved day with more than five fields", "20240520,a,b,1,m,x,y", false},
    };
    DayPage page = PageOf({{"x", "", "5", ""}});
    for (const Case& c : cases) {
        const std::vector<std::string> old = {"20240518,a,b,0,", c.line, "20240521,a,b,9,"};
        std::vector<std::string> want = {"20240518,a,b,0,"};
        if (c.kept) want.push_back(c.line);
        want.push_back("20240521,a,b,9,");
        want.push_back("20240520,x,,5,");
        EXPECT_EQ(MergeDayIntoLines(old, kMay20, page), want) << c.what;
    }
}

// A month file that is there but cannot be read must be reported, and never replaced by a file holding
// only the saved day.
TEST(MonthFile, UnreadableFileIsReportedAndNotOverwritten) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    fs::create_directories(file / "inside");  // a folder where the file should be
    DayPage page = PageOf({RowOf("食費", "昼食", "800", "")});
    DayPage before = page;

    MaybeError e = LoadDayPage(tmp.path(), kMay20, page);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, file.string());
    EXPECT_FALSE(e->reason.empty());
    EXPECT_EQ(page.Rows(), before.Rows());

    e = SaveDayPage(tmp.path(), kMay20, page);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, file.string());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST(MonthFile, FileThatCannotBeOpenedIsNotOverwritten) {
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    fs::create_symlink("202405.csv", file);  // a link to itself: open fails, rename would replace it
    MaybeError e = SaveDayPage(tmp.path(), kMay20, PageOf({RowOf("食費", "昼食", "800", "")}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, file.string());
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST(MonthFile, FileWithoutReadPermissionIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not stop reads";
    TempDir tmp;
    const fs::path file = tmp.path() / "202405.csv";
    const std::string original = FileOf({"20240519,食費,x,1,"});
    WriteFileBytes(file, original);
    ::chmod(file.c_str(), 0);
    MaybeError e = SaveDayPage(tmp.path(), kMay20, PageOf({RowOf("食費", "昼食", "800", "")}));
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, file.string());
    EXPECT_EQ(ReadFileBytes(file), original);
}

}  // namespace

namespace {

TEST(MonthFileUnchangedDay, ASaveThatChangesNoByteLeavesTheFileInPlace) {
    TempDir dir;
    const fs::path file = MonthFilePath(dir.path(), kMay3);
    // The day is already last, in canonical form: saving it again would write the same bytes.
    const std::string original =
        FileOf({"20240520,食費,,800,", "20240503,交通費,電車,300,", "20240503,食費,,100,"});
    WriteFileBytes(file, original);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    DayPage page;
    ASSERT_FALSE(LoadDayPage(dir.path(), kMay3, page));
    ASSERT_FALSE(SaveDayPage(dir.path(), kMay3, page));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(ReadFileBytes(file), original);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    // Saving an earlier day moves its lines to the end, changed or not.
    const Date may20 = MakeDate(2024, 5, 20);
    ASSERT_FALSE(LoadDayPage(dir.path(), may20, page));
    ASSERT_FALSE(SaveDayPage(dir.path(), may20, page));
    EXPECT_EQ(ReadFileBytes(file),
              FileOf({"20240503,交通費,電車,300,", "20240503,食費,,100,", "20240520,食費,,800,"}));
}

}  // namespace
