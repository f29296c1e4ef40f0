/*
 * Tests the reader and writer of setting.dat and the category list built from its cells.
 * ParseSettingDat or LoadSettingDat turns the bytes into a table and a status, SettingDatMessage
 * words that status, and SerializeSettingDat or SaveSettingDat writes the table back.
 * CategoryList::LoadFrom reads the names, kinds and suggestions out of a parsed table. EditorFile
 * builds input in the editor's own layout, so the round-trip tests can demand identical bytes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "categories/SettingDat.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// The editor's form of setting.dat: size line, 20 width lines, then the non-empty cells row by row.
std::string EditorFile(const std::vector<std::vector<std::string>>& utf8Rows) {
    // The size line counts the header row too: two data rows give "20,3\r\n".
    std::string out = "20," + std::to_string(utf8Rows.size() + 1) + "\r\n";
    // Column 10 gets 87 and every other column 64, the same widths the installed file is checked
    // for.
    for (int c = 0; c < 20; ++c) out += "cw " + std::to_string(c) + "," + (c == 10 ? "87" : "64") + "\r\n";
    std::vector<std::string> header = {"支出/収入", "費目"};
    // Kind, name and 18 summary headings make 20 header cells, one per column.
    for (int i = 1; i <= 18; ++i) header.push_back("摘要" + std::to_string(i));
    // Empty cells get no line at all, which is why a parsed table must hand back "" for cells it
    // never saw.
    auto addRow = [&](int r, const std::vector<std::string>& cells) {
        for (size_t c = 0; c < cells.size(); ++c)
            if (!cells[c].empty())
                out += std::to_string(c) + "," + std::to_string(r) + "," + Sj(cells[c]) + "\r\n";
    };
    addRow(0, header);
    // Data rows start at row 1 because row 0 holds the header.
    for (size_t r = 0; r < utf8Rows.size(); ++r) addRow(static_cast<int>(r + 1), utf8Rows[r]);
    return out;
}

CategoryList ListOf(const std::string& bytes) {
    SettingDatResult r = ParseSettingDat(bytes, "setting.dat");
    // EXPECT rather than ASSERT, because a fatal assertion cannot stop a function that returns a
    // value; on failure the list is still loaded from whatever table came back.
    EXPECT_EQ(r.status, SettingDatStatus::Ok) << SettingDatMessage(r);
    CategoryList list;
    list.LoadFrom(r.table);
    return list;
}

TEST(SettingDat, InstalledFileHoldsElevenCategoriesEndingWithIncome) {
    const fs::path path = fs::path(MIMOSA_ASSETS) / "setting.dat";
    SettingDatResult r = LoadSettingDat(path);
    ASSERT_EQ(r.status, SettingDatStatus::Ok) << SettingDatMessage(r);
    EXPECT_EQ(r.table.cols, 20);
    // Twelve rows are the header plus the eleven categories checked below.
    EXPECT_EQ(r.table.rows, 12);
    EXPECT_EQ(r.table.widths[10], 87);
    EXPECT_EQ(r.table.At(0, 0), Sj("支出/収入"));
    CategoryList list;
    list.LoadFrom(r.table);
    ASSERT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Name(0), Sj("食費"));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(list.IsIncome(i)) << i;
    EXPECT_TRUE(list.IsIncome(10));
    EXPECT_EQ(list.Name(10), Sj("給料"));
    EXPECT_FALSE(list.Suggestions(0).empty());
    // The installed file is in the editor's form: writing it back changes no byte.
    EXPECT_EQ(SerializeSettingDat(r.table), ReadFileBytes(path));
}

TEST(SettingDat, ReadsSizeWidthAndCellLines) {
    const std::string bytes =
        Sj("3,2\r\n"
           "cw 0,50\r\n"
           "cw 2,70\r\n"
           "cw 9,99\r\n"  // column outside the size: ignored
           "0,0,支出/収入\r\n"
           "1,1,食費\r\n"
           "2,1,a,b,c\r\n"    // the text runs to the end of the line, commas included
           "3,1,outside\r\n"  // column 3 of 3: ignored
           "0,2,outside\r\n"  // row 2 of 2: ignored
           "-1,0,negative\r\n"
           "x,0,not a number\r\n"
           "no commas\r\n"
           "0,1,\r\n");
    SettingDatResult r = ParseSettingDat(bytes, "p");
    ASSERT_EQ(r.status, SettingDatStatus::Ok);
    EXPECT_EQ(r.table.cols, 3);
    EXPECT_EQ(r.table.rows, 2);
    // Column 1 has no cw line and falls back to 64, and the cw 9 line is dropped, so exactly three
    // widths remain.
    EXPECT_EQ(r.table.widths, (std::vector<int>{50, 64, 70}));
    EXPECT_EQ(r.table.At(0, 0), Sj("支出/収入"));
    EXPECT_EQ(r.table.At(1, 1), Sj("食費"));
    EXPECT_EQ(r.table.At(2, 1), "a,b,c");
    // "0,1," writes an empty text, which reads back the same as a missing cell.
    EXPECT_EQ(r.table.At(0, 1), "");
    EXPECT_EQ(r.table.At(1, 0), "");
}

TEST(SettingDat, LineBreakBytesFollowTheEditorsRule) {
    // Read: a text with 0x08 gets its line breaks back and keeps only the first line.
    SettingDatResult r = ParseSettingDat("2,2\r\n1,1,first\x09\x08second\r\n0,1,tab\x09only\r\n", "p");
    ASSERT_EQ(r.status, SettingDatStatus::Ok);
    EXPECT_EQ(r.table.At(1, 1), "first");
    EXPECT_EQ(r.table.At(0, 1), "tab\x09only");  // without 0x08 nothing is turned back
    // With 0x08 as the first byte, the first line is empty, so the whole cell ends up empty.
    r = ParseSettingDat("2,2\r\n1,1,\x08lead\r\n", "p");
    EXPECT_EQ(r.table.At(1, 1), "");

    // Write: CR and LF become 0x09 and 0x08.
    CellTable t;
    t.Resize(2, 2);
    t.At(1, 1) = "a\r\nb";
    const std::string out = SerializeSettingDat(t);
    EXPECT_NE(out.find("1,1,a\x09\x08"
                       "b\r\n"),
              std::string::npos);
    // Writing and reading again is lossy here: "a\r\nb" comes back as "a".
    EXPECT_EQ(ParseSettingDat(out, "p").table.At(1, 1), "a");
}

TEST(SettingDat, UnreadableFilesGiveTheTwoMessages) {
    TempDir tmp;
    const fs::path missing = tmp.path() / "setting.dat";
    SettingDatResult r = LoadSettingDat(missing);
    EXPECT_EQ(r.status, SettingDatStatus::NotFound);
    EXPECT_EQ(SettingDatMessage(r), "File " + missing.string() + " not found");
    // A fifo in its place is there but refused: the message says why, and nothing waits on it.
    ASSERT_EQ(::mkfifo(missing.c_str(), 0600), 0);
    r = LoadSettingDat(missing);
    EXPECT_EQ(r.status, SettingDatStatus::NotFound);
    EXPECT_EQ(SettingDatMessage(r), "File " + missing.string() + " not found (not a regular file)");
    fs::remove(missing);

    // Each text breaks the size line differently: no bytes at all, zero columns, zero rows, no
    // comma, a single number, a blank first line, a negative column count.
    for (const std::string bytes :
         {"", "0,12\r\n1,1,x\r\n", "20,0\r\n", "abc\r\n", "20\r\n", "\r\n20,12\r\n", "-1,5\r\n"}) {
        WriteFileBytes(missing, bytes);
        r = LoadSettingDat(missing);
        EXPECT_EQ(r.status, SettingDatStatus::Corrupt) << bytes;
        EXPECT_EQ(SettingDatMessage(r), "File contains no data or corrupt file " + missing.string()) << bytes;
    }
}

TEST(SettingDat, EditorFormRoundTripsByteForByte) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 24; ++i) {
        std::vector<std::string> row = {i == 10 ? "収入" : "支出", "費目" + std::to_string(i)};
        // Row i gets i % 19 summaries with the fourth left empty, so the rows range from no
        // summaries up to 18, with gaps; the commas test that cell text runs to the end of its
        // line.
        for (int s = 0; s < i % 19; ++s) row.push_back(s == 3 ? "" : "摘要, " + std::to_string(s));
        rows.push_back(row);
    }
    const std::string bytes = EditorFile(rows);
    SettingDatResult r = ParseSettingDat(bytes, "p");
    ASSERT_EQ(r.status, SettingDatStatus::Ok);
    // 24 data rows plus the header.
    EXPECT_EQ(r.table.rows, 25);
    // Identical bytes mean the writer emits every width line and skips empty cells in the editor's
    // order.
    EXPECT_EQ(SerializeSettingDat(r.table), bytes);

    TempDir tmp;
    ASSERT_FALSE(SaveSettingDat(tmp.path() / "setting.dat", r.table));
    EXPECT_EQ(ReadFileBytes(tmp.path() / "setting.dat"), bytes);
}

TEST(CategoryList, NamesKindsAndSuggestionsFromTheTable) {
    const CategoryList list = ListOf(EditorFile({
        {"支出", "食費", "朝食", "昼食", "", "夕食"},  // the gap hides 夕食
        {"収入 ", "雑収入"},                           // 収入 followed by a blank is no income
        {"", "Kind missing"},
        {"収入", "給料", "", "賞与"},
        {"収入", ""},  // an empty name ends the list
        {"収入", "After the end", "x"},
    }));
    // The fifth data row has an empty name and stops the list, so the sixth is never read.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{Sj("食費"), Sj("雑収入"), "Kind missing", Sj("給料")}));
    EXPECT_FALSE(list.IsIncome(0));
    EXPECT_FALSE(list.IsIncome(1));
    EXPECT_FALSE(list.IsIncome(2));
    EXPECT_TRUE(list.IsIncome(3));
    // Suggestions stop at the first empty cell, so 夕食 after the gap is lost.
    EXPECT_EQ(list.Suggestions(0), (std::vector<std::string>{Sj("朝食"), Sj("昼食")}));
    EXPECT_TRUE(list.Suggestions(1).empty());
    // 給料's first suggestion cell is empty, so it gets none even though 賞与 follows.
    EXPECT_TRUE(list.Suggestions(3).empty());
    EXPECT_EQ(list.KindOf(Sj("食費")), CategoryKind::Expense);
    EXPECT_EQ(list.KindOf(Sj("給料")), CategoryKind::Income);
    EXPECT_EQ(list.KindOf("After the end"), CategoryKind::None);
    EXPECT_EQ(list.KindOf(""), CategoryKind::None);
}

TEST(CategoryList, LookupIgnoresLatinLetterCaseOnly) {
    const CategoryList list = ListOf(EditorFile({
        {"支出", "Food"},
        {"支出", "Ｂｏｏｋｓ"},
        {"支出", "food"},
        {"収入", "ｱﾙﾊﾞｲﾄ"},
    }));
    // "Food" and "food" both match "FOOD"; the lower index is returned.
    EXPECT_EQ(list.IndexOf("FOOD"), 0);  // the first match wins
    EXPECT_EQ(list.IndexOf("food"), 0);
    EXPECT_EQ(list.IndexOfExact("food"), 2);  // the summaries match byte for byte
    EXPECT_EQ(list.IndexOfExact("FOOD"), -1);
    // Case folding also covers full-width Latin letters: ｂＯＯＫＳ finds Ｂｏｏｋｓ.
    EXPECT_EQ(list.IndexOf(Sj("ｂＯＯＫＳ")), 1);
    EXPECT_EQ(list.IndexOf("Books"), -1);  // half width is another name
    // Half-width and full-width katakana are different names.
    EXPECT_EQ(list.IndexOf(Sj("アルバイト")), -1);
    EXPECT_EQ(list.IndexOf(Sj("ｱﾙﾊﾞｲﾄ")), 3);
    // A prefix is no match.
    EXPECT_EQ(list.IndexOf("Foo"), -1);
}

TEST(CategoryList, TakesAtMost25NamesAnd20Suggestions) {
    CellTable t;
    t.Resize(25, 31);
    for (int r = 1; r <= 30; ++r) {
        t.At(0, r) = Sj("支出");
        t.At(1, r) = "c" + std::to_string(r);
        // Columns 2..24 give 23 suggestion cells per row, s2 to s24.
        for (int c = 2; c < 25; ++c) t.At(c, r) = "s" + std::to_string(c);
    }
    CategoryList list;
    list.LoadFrom(t);
    ASSERT_EQ(list.Count(), 25);
    // Of rows c1..c30 only the first 25 become categories.
    EXPECT_EQ(list.Name(24), "c25");
    EXPECT_EQ(list.Suggestions(0).size(), 20u);
    // Of s2..s24 only the first 20 are kept, so the last is s21.
    EXPECT_EQ(list.Suggestions(0).back(), "s21");
    EXPECT_EQ(list.Suggestions(24).size(), 20u);

    // Loading again replaces the whole list.
    CellTable small;
    small.Resize(20, 2);
    // The kind cell is left empty, which still makes a category, as the "Kind missing" row showed
    // above.
    small.At(1, 1) = "only";
    list.LoadFrom(small);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Suggestions(0).empty());
    // An index past the list gives an empty list, not an error.
    EXPECT_TRUE(list.Suggestions(24).empty());
}

}  // namespace

// A damaged size line asking for hundreds of thousands of cells is refused as corrupt at once, not honoured.
TEST(SettingDat, HugeSizeLineIsCorruptNotAllocated) {
    // 106×8060 is 854,360 cells and 20×10000 is 200,000; 10001 columns are refused even with a
    // single row.
    for (const char* size : {"106,8060", "20,10000", "10001,1"}) {
        SettingDatResult r = ParseSettingDat(std::string(size) + "\r\n0,0,x\r\n", "/p/setting.dat");
        EXPECT_EQ(r.status, SettingDatStatus::Corrupt) << size;
        EXPECT_EQ(SettingDatMessage(r), "File contains no data or corrupt file /p/setting.dat");
    }
    // 20×3000 = 60,000 cells is still accepted.
    EXPECT_EQ(ParseSettingDat("20,3000\r\n", "/p/setting.dat").status, SettingDatStatus::Ok);
}
