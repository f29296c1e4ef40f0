// The index order must be exactly the case-ignoring comparison of whole lines, however the two lines differ.
#include <random>

#include <gtest/gtest.h>

#include "TestEnv.h"
#include "core/Cp932.h"
#include "tools/SearchIndex.h"

TEST(IndexOrderTest, AgreesWithTheCaseIgnoringComparisonOnRandomLines) {
    // Pieces that steer the comparison: letters of both cases (half and full width), double-byte characters
    // whose bytes look like leads, single bytes at and above 0x80, and a lead byte that may end the line.
    const std::string pieces[] = {
        "2024",     ",",        "A",        "a",        "B",        "b",    "`",
        "\x82\x60", "\x82\x81", "\x82\x61", "\x82\x82", "\x82\x7A", "\x82", "\x90\x48",
        "\x90\x90", "\x8C\xF0", "\xE0\x40", "\xA0",     "\x80",     "\xFD", "\x81\x81\x81",
        " "};
    std::mt19937 rng(17);
    auto randomLine = [&] {
        std::string s;
        for (int i = static_cast<int>(rng() % 10); i > 0; --i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int n = 0; n < 100000; ++n) {
        // Lines that share a beginning reach the interesting bytes more often.
        const std::string shared = n % 2 ? randomLine() : std::string();
        const std::string a = shared + randomLine(), b = shared + randomLine();
        ASSERT_EQ(IndexLineLess(a, b), CompareTextCI(a, b) < 0)
            << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    }
}

// However the month files end their lines, the index file holds every kept line once, followed by CR LF.
TEST(IndexFileTest, HoldsEachKeptLineWithCrLfWhateverTheFilesLineEnds) {
    TempDir dir;
    const std::filesystem::path data = dir.path() / "data";
    WriteFileBytes(data / "200901.csv",
                   "20090101,a,,1,\r\n20090102,b,,2,\r\n"  // a run of lines copied as they stand
                   "header,x\r\n"                          // not kept: ends the run
                   "20090103,c,,3,\n"                      // LF only
                   "20090104,d,,4,\r"                      // CR only
                   "20090105,e,,5,\r\r\n"                  // CR CR LF: an empty line between
                   "\r\n20090106,f,,6,\r\n"
                   "20090107,g,,7,");  // no line end at all
    WriteFileBytes(data / "200902.csv", "20090201,h,,8,\r\nnot,kept\r\n20090202,i,,9,\r\n");
    SearchIndex index;
    EXPECT_TRUE(index.Build(data, dir.path() / "~searchindex.tmp").empty());
    const std::string expected =
        "20090101,a,,1,\r\n20090102,b,,2,\r\n20090103,c,,3,\r\n20090104,d,,4,\r\n20090105,e,,5,\r\n"
        "20090106,f,,6,\r\n20090107,g,,7,\r\n20090201,h,,8,\r\n20090202,i,,9,\r\n";
    EXPECT_EQ(ReadFileBytes(dir.path() / "~searchindex.tmp"), expected);
    ASSERT_EQ(index.Size(), 9u);
    for (std::size_t i = 0; i < index.Size(); ++i)
        EXPECT_EQ(std::string(index.Line(i)) + "\r\n", expected.substr(i * 16, 16)) << i;
}
