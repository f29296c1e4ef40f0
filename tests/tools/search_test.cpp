#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "support/TestEnv.h"
#include "tools/SearchIndex.h"

namespace fs = std::filesystem;

namespace {

// Writes a file of UTF-8 lines as CP932, each line ended by CR LF.
void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += Sj(l) + "\r\n";
    WriteFileBytes(file, bytes);
}

std::vector<std::string> IndexLines(const SearchIndex& index) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < index.Size(); ++i) out.emplace_back(index.Line(i));
    return out;
}

std::vector<std::string> SjAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& s : utf8) out.push_back(Sj(s));
    return out;
}

class SearchTest : public ::testing::Test {
protected:
    fs::path data() const { return dir_.path() / "data"; }
    fs::path indexFile() const { return dir_.path() / "~searchindex.tmp"; }

    // Runs find-next with a stand-in for the main window that always reaches the day.
    SearchSession::Outcome Find(const std::string& utf8Text) {
        return session_.FindNext(Sj(utf8Text), [this](Date d) {
            moves_.push_back(d);
            return true;
        });
    }

    TempDir dir_;
    SearchSession session_;
    std::vector<Date> moves_;
};

TEST(CsvListingTest, ListsOnlyCsvFilesInNameOrder) {
    TempDir dir;
    WriteFileBytes(dir.path() / "200902.csv", "");
    WriteFileBytes(dir.path() / "200901.csv", "");
    WriteFileBytes(dir.path() / "200812.CSV", "");
    WriteFileBytes(dir.path() / "notes.txt", "");
    WriteFileBytes(dir.path() / "200903.csv.bak", "");
    fs::create_directories(dir.path() / "folder.csv");

    CsvListing listing = ListCsvFiles(dir.path());
    ASSERT_FALSE(listing.error);
    std::vector<std::string> names;
    for (const fs::path& p : listing.files) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"200812.CSV", "200901.csv", "200902.csv"}));

    CsvListing missing = ListCsvFiles(dir.path() / "nowhere");
    EXPECT_FALSE(missing.error);
    EXPECT_TRUE(missing.files.empty());
}

TEST(IndexLineTest, KeepsLinesWhoseFirstSixCharactersAreAWholeNumber) {
    struct Case {
        const char* line;
        bool kept;
    } cases[] = {
        {"20090105,食費,パン,300,", true},
        {"200901", true},
        {"2009", true},  // shorter than six: the whole line counts
        {"-20090,x", true},
        {"日付,費目,摘要", false},  // a heading line
        {"2009x105,食費", false},
        {"", false},
        {" 20090105,食費", false},
        {"20０90105,食費", false},  // a double-byte digit inside the first six characters
    };
    for (const Case& c : cases) EXPECT_EQ(IsIndexLine(Sj(c.line)), c.kept) << c.line;
}

TEST(CharBoundaryTest, MatchesStartOnWholeCharacters) {
    const std::string a = Sj("ア");  // 0x83 0x41: its second byte is 'A'
    ASSERT_EQ(a, std::string("\x83\x41"));
    struct Case {
        std::string line, text;
        std::size_t expected;
    } cases[] = {
        {a, "A", std::string::npos},
        {a + "A", "A", 2},
        {Sj("アイA"), "A", 4},
        {Sj("ｱA"), "A", 1},  // half-width katakana is one byte
        {Sj("食費アア"), Sj("ア"), 4},
        {Sj("x") + a + a, "A" + a.substr(0, 1), std::string::npos},  // would straddle two characters
        {"1500,", "500", 1},
        {"abc", "ABC", std::string::npos},
    };
    for (const Case& c : cases) EXPECT_EQ(FindOnCharBoundary(c.line, c.text), c.expected) << c.line;
    EXPECT_EQ(FindOnCharBoundary("A" + a + "A", "A", 1), 3u);
}

TEST(HitDateTest, ReadsYearMonthDayByPositionAndRejectsImpossibleDates) {
    EXPECT_EQ(HitDate("20090105"), MakeDate(2009, 1, 5));
    EXPECT_EQ(HitDate("20240229"), MakeDate(2024, 2, 29));
    for (const char* bad : {"20230229", "20091305", "20090100", "200901", "-2009010", ""}) {
        EXPECT_FALSE(HitDate(bad).has_value()) << bad;
    }
}

TEST_F(SearchTest, IndexFileHoldsKeptLinesInReadOrderAndIndexIsSortedIgnoringCase) {
    WriteLines(data() / "200902.csv",
               {"20090210,食費,b,100,", "20090203,交通費,バス,420,", "日付,費目,摘要"});
    WriteLines(data() / "200901.csv", {"20090105,食費,Pan,300,", "20090105,食費,apple,150,",
                                       "20090105,食費,Banana,200,", "20090101,給与,x,1,"});
    // Only month files are read: a conflict copy a sync program left, a file named like no real month and any
    // other stray file stay out of the index.
    WriteLines(data() / "other.csv", {"name,value", "202401,six digits"});
    WriteLines(data() / "readme.txt", {"20090101,not a csv file"});
    WriteLines(data() / "200901.sync-conflict-20090110-101010-ABCDEFG.csv",
               {"20090107,食費,conflict copy,1,"});
    WriteLines(data() / "200913.csv", {"20091301,食費,no such month,1,"});
    WriteFileBytes(indexFile(), "stale content that must go\r\n");

    SearchIndex index;
    EXPECT_TRUE(index.Build(data(), indexFile()).empty());

    std::string expectedFile;
    for (const char* l : {"20090105,食費,Pan,300,", "20090105,食費,apple,150,", "20090105,食費,Banana,200,",
                          "20090101,給与,x,1,", "20090210,食費,b,100,", "20090203,交通費,バス,420,"}) {
        expectedFile += Sj(l) + "\r\n";
    }
    EXPECT_EQ(ReadFileBytes(indexFile()), expectedFile);

    EXPECT_EQ(IndexLines(index),
              SjAll({"20090101,給与,x,1,", "20090105,食費,apple,150,", "20090105,食費,Banana,200,",
                     "20090105,食費,Pan,300,", "20090203,交通費,バス,420,", "20090210,食費,b,100,"}));
}

TEST_F(SearchTest, EmptyOrMissingDataFolderGivesEmptyIndex) {
    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.Index().Size(), 0u);
    EXPECT_EQ(ReadFileBytes(indexFile()), "");
    EXPECT_EQ(Find("2009"), SearchSession::Outcome::NotFound);
    EXPECT_TRUE(moves_.empty());
}

TEST_F(SearchTest, FindNextWalksHitsInDateOrderWithoutWrapping) {
    WriteLines(data() / "200901.csv",
               {"20090120,食費,弁当,500,", "20090105,食費,パン,300,", "20090105,食費,パン屋,500,",
                "20090105,日用品,パン皿,1500,", "2009x120,食費,壊れたパン,500,"});
    WriteLines(data() / "200812.csv", {"20081231,食費,年越しパン,800,"});
    WriteLines(data() / "201001.csv", {"20100101,食費,餅,1500,"});
    WriteLines(data() / "200903.csv",
               {"20090301,食費,Coffee,300,", "20090331,食費,アイス,300,", "20090331,食費,A定食,700,"});

    using O = SearchSession::Outcome;
    const Date d1231 = MakeDate(2008, 12, 31), d0105 = MakeDate(2009, 1, 5), d0120 = MakeDate(2009, 1, 20);
    struct Step {
        const char* text;
        O outcome;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Date> moves;
    } cases[] = {
        {"same day once per line, then not found again and again",
         {{"パン", O::Moved},
          {"パン", O::Moved},
          {"パン", O::Moved},
          {"パン", O::Moved},
          {"パン", O::NotFound},
          {"パン", O::NotFound}},
         {d1231, d0105, d0105, d0105}},
        {"year digits of the date",
         {{"2009", O::Moved}, {"2009", O::Moved}, {"2009", O::Moved}, {"2009", O::Moved}},
         {d0105, d0105, d0105, d0120}},
        {"amount digits inside larger amounts",
         {{"500", O::Moved}, {"500", O::Moved}, {"500", O::Moved}, {"500", O::Moved}, {"500", O::NotFound}},
         {d0105, d0105, d0120, MakeDate(2010, 1, 1)}},
        {"a changed text starts again from the first line",
         {{"パン", O::Moved}, {"パン屋", O::Moved}, {"パン", O::Moved}},
         {d1231, d0105, d1231}},
        {"letter case must match", {{"coffee", O::NotFound}, {"Coffee", O::Moved}}, {MakeDate(2009, 3, 1)}},
        {"a single-byte text never matches inside a double-byte character",
         {{"A", O::Moved}, {"A", O::NotFound}},
         {MakeDate(2009, 3, 31)}},
        {"lines whose first six characters are no number are not searched", {{"壊れ", O::NotFound}}, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        moves_.clear();
        session_.Open(data(), indexFile());
        for (const Step& s : c.steps) EXPECT_EQ(Find(s.text), s.outcome) << s.text;
        EXPECT_EQ(moves_, c.moves);
    }
}

TEST_F(SearchTest, NotFoundLeavesThePositionWhereItWas) {
    WriteLines(data() / "200901.csv", {"20090105,食費,パン,300,", "20090106,食費,パン,300,"});
    session_.Open(data(), indexFile());
    ASSERT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    ASSERT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    EXPECT_EQ(session_.NextPosition(), 2u);
    EXPECT_EQ(Find("パン"), SearchSession::Outcome::NotFound);
    EXPECT_EQ(session_.NextPosition(), 2u);
    EXPECT_EQ(moves_.size(), 2u);
}

// A hit no day page can show is passed over: a date field that is no number as much as 31 February. Neither
// stops the later find-next.
TEST_F(SearchTest, HitsThatCannotBeShownArePassedOver) {
    WriteLines(data() / "200902.csv", {"123456abc,食費,謎,1,", "20090231,食費,謎,1,", "20090301,食費,謎,1,",
                                       "20090301x,食費,謎,2,", "20090302,食費,謎,2,"});
    session_.Open(data(), indexFile());
    EXPECT_EQ(Find("謎"), SearchSession::Outcome::Moved);
    EXPECT_EQ(Find("謎"), SearchSession::Outcome::Moved);
    EXPECT_EQ(Find("謎"), SearchSession::Outcome::NotFound);
    EXPECT_EQ(moves_, (std::vector<Date>{MakeDate(2009, 3, 1), MakeDate(2009, 3, 2)}));
}

TEST_F(SearchTest, AWindowThatDidNotMoveGetsTheSameHitAgain) {
    WriteLines(data() / "200901.csv", {"20090105,食費,パン,300,"});
    session_.Open(data(), indexFile());
    int calls = 0;
    auto refuse = [&](Date) {
        ++calls;
        return false;
    };
    EXPECT_EQ(session_.FindNext(Sj("パン"), refuse), SearchSession::Outcome::NotMoved);
    EXPECT_EQ(session_.FindNext(Sj("パン"), refuse), SearchSession::Outcome::NotMoved);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Find("パン"), SearchSession::Outcome::Moved);
}

TEST_F(SearchTest, ClosingReleasesTheIndexAndReopeningRebuildsIt) {
    WriteLines(data() / "200901.csv", {"20090105,食費,パン,300,"});
    session_.Open(data(), indexFile());
    ASSERT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    session_.Close();
    EXPECT_EQ(session_.Index().Size(), 0u);

    WriteLines(data() / "200902.csv", {"20090201,食費,パン,300,"});
    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.NextPosition(), 0u);
    EXPECT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    EXPECT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    EXPECT_EQ(moves_, (std::vector<Date>{MakeDate(2009, 1, 5), MakeDate(2009, 1, 5), MakeDate(2009, 2, 1)}));
}

// Month files are read again only when they changed: a month saved between two openings shows its new lines
// (even at the same size, as a save replaces the file), one removed loses them, and an unchanged month is
// taken from the last opening. The index file is still written whole every time.
TEST_F(SearchTest, ReopeningReadsOnlyTheMonthsThatChanged) {
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto write = [&](const char* name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += Sj(l) + "\r\n";
        ASSERT_FALSE(WriteFileAtomic(data() / name, bytes));
        fs::last_write_time(data() / name, longAgo);  // an old file: its stamp can be trusted
    };
    fs::create_directories(data());
    write("200901.csv", {"20090105,食費,パン,300,"});
    write("200902.csv", {"20090201,食費,パン,300,", "20090202,食費,パン,400,"});
    write("200903.csv", {"20090301,食費,ご飯,300,"});
    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.Index().FilesRead(), 3u);
    session_.Close();

    write("200902.csv", {"20090201,食費,パン,900,", "20090202,食費,パン,400,"});  // same size, new file
    fs::remove(data() / "200903.csv");
    write("200904.csv", {"20090401,食費,パン,300,"});
    WriteFileBytes(indexFile(), "");
    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.Index().FilesRead(), 2u);
    const std::vector<std::string> expected = SjAll({"20090105,食費,パン,300,", "20090201,食費,パン,900,",
                                                     "20090202,食費,パン,400,", "20090401,食費,パン,300,"});
    EXPECT_EQ(IndexLines(session_.Index()), expected);
    EXPECT_EQ(ReadFileBytes(indexFile()), JoinLines(expected));

    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.Index().FilesRead(), 0u);
    EXPECT_EQ(IndexLines(session_.Index()), expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Find("パン"), SearchSession::Outcome::Moved);
    EXPECT_EQ(Find("パン"), SearchSession::Outcome::NotFound);
}

// Lines end at CR, at LF or at CR LF, the last one also at the end of the file; the index file takes every
// kept line with CR LF after it, whatever ended it in the month file.
TEST_F(SearchTest, IndexFileTakesLinesWhateverEndsThem) {
    std::vector<std::string> files{
        "200901,a\r\n200902,b\r\n",
        "200901,a\n200902,b\n",
        "200901,a\r200902,b\r",
        "200901,a\r\r\n\n200902,b",
        "\r\n\r\n200901,a\n\r200902,b\r\n\r",
        "200901,a\r\nx\r\n200902,b\r\n200903,c\n200904,d\r\n",
        "200901",
        "\n",
        "",
    };
    // and random mixes of line ends and line starts
    unsigned seed = 11;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const std::string pieces[] = {"\r", "\n", "\r\n", "200901", "12", "x", ",", Sj("ア")};
    for (int i = 0; i < 200; ++i) {
        std::string bytes;
        for (unsigned n = next() % 12; n > 0; --n) bytes += pieces[next() % std::size(pieces)];
        files.push_back(bytes);
    }
    for (const std::string& bytes : files) {
        WriteFileBytes(data() / "200901.csv", bytes);
        std::vector<std::string> kept;
        for (const std::string& l : SplitLines(bytes)) {
            if (!l.empty() && IsIndexLine(l)) kept.push_back(l);
        }
        session_.Open(data(), indexFile());
        EXPECT_EQ(ReadFileBytes(indexFile()), JoinLines(kept)) << testing::PrintToString(bytes);
        EXPECT_EQ(session_.Index().Size(), kept.size()) << testing::PrintToString(bytes);
    }
}

// A file written a moment ago may be written again within the same tick of the file system's clock, leaving
// its stamp as it was: such a file is read again at the next opening.
TEST_F(SearchTest, AFileWrittenJustNowIsReadAgain) {
    WriteLines(data() / "200901.csv", {"20090105,食費,パン,300,"});
    session_.Open(data(), indexFile());
    WriteLines(data() / "200901.csv", {"20090105,食費,パン,900,"});  // in place, same size
    session_.Open(data(), indexFile());
    EXPECT_EQ(session_.Index().FilesRead(), 1u);
    EXPECT_EQ(IndexLines(session_.Index()), SjAll({"20090105,食費,パン,900,"}));
}

}  // namespace

namespace {

// The index's fast paths (date keys, day-ordered input, months taken one after another, one scan of a month
// passing over it) must give what the plain rules give: lines ordered by the case-ignoring comparison, and
// the first line holding the text.
TEST(SearchIndexTest, AgreesWithThePlainRulesOnMixedLines) {
    const std::vector<std::string> pieces{"20090105", "20090106", "2009010", "200901", "-12345", "123456",
                                          ",",        "a",        "A",       Sj("ア"), Sj("ａ"), Sj("Ａ"),
                                          "\"",       " ",        "5",       "0"};
    TempDir dir;
    unsigned seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (const bool dayOrdered : {true, false}) {
        std::vector<std::string> lines;
        for (int i = 0; i < 400; ++i) {
            std::string l = dayOrdered ? "2009" + std::to_string(1000 + i / 7) : pieces[next() % 6];
            for (unsigned n = next() % 6; n > 0; --n) l += pieces[next() % pieces.size()];
            if (IsIndexLine(l)) lines.push_back(l);
        }
        // Three month files: lines in day order follow one another from file to file, the others do not.
        std::string bytes[3];
        for (std::size_t i = 0; i < lines.size(); ++i) bytes[i * 3 / lines.size()] += lines[i] + "\r\n";
        for (int f = 0; f < 3; ++f)
            WriteFileBytes(dir.path() / "data" / ("20090" + std::to_string(f + 1) + ".csv"), bytes[f]);

        SearchIndex index;
        index.Build(dir.path() / "data", dir.path() / "~searchindex.tmp");
        std::vector<std::string> got = IndexLines(index);
        ASSERT_EQ(got.size(), lines.size());
        for (std::size_t i = 1; i < got.size(); ++i) EXPECT_FALSE(IndexLineLess(got[i], got[i - 1])) << i;
        std::vector<std::string> a = got, b = lines;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);

        for (const std::string& text : {std::string("A"), std::string("a5"), Sj("ア"), std::string("0,"),
                                        std::string("9010"), std::string("\"\""), std::string("zz")}) {
            std::size_t from = 0;
            for (int guard = 0; guard < 1000; ++guard) {
                std::size_t expected = std::string::npos;
                for (std::size_t i = from; i < got.size(); ++i) {
                    if (FindOnCharBoundary(got[i], text) != std::string::npos) {
                        expected = i;
                        break;
                    }
                }
                ASSERT_EQ(index.FindFrom(from, text), expected) << text << " from " << from;
                if (expected == std::string::npos) break;
                from = expected + 1;
            }
        }
    }
}

}  // namespace
