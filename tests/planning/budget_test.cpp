// Budget file reading and writing, and the budget table of an accounting month against the month summary.
#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "planning/BudgetBook.h"
#include "planning/BudgetTable.h"
#include "reports/MonthSummary.h"
#include "reports/ReportTestData.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// One whole unit of Money; PlainAmountText(12345) giving "1.2345" shows four decimal places, so
// 12345 * kYen + 5000 is 12345.5.
constexpr Money kYen = kMoneyScale;

TEST(BudgetBookTest, RoundTripKeepsOrderSpellingAndDecimals) {
    TempDir dir;
    const fs::path file = BudgetFilePath(dir.path());
    BudgetBook book;
    book.Set(Sj("食費"), 30000 * kYen);
    book.Set("Books", 12345 * kYen + 5000);
    book.Set(Sj("趣味 娯楽"), 0);  // a blank needs quoting
    // WriteBudgets returns an error value that is empty on success, so a false result means the
    // file was written.
    ASSERT_FALSE(WriteBudgets(file, book));
    // Lines keep the order of the Set calls, not sorted order; 12345.5 is printed without trailing
    // zeros, a zero budget still gets its line, and every line ends in CRLF.
    EXPECT_EQ(ReadFileBytes(file), Sj("食費,30000\r\nBooks,12345.5\r\n\"趣味 娯楽\",0\r\n"));
    const BudgetRead read = ReadBudgets(file);
    EXPECT_FALSE(read.Damaged());
    EXPECT_EQ(read.book, book);
}

TEST(BudgetBookTest, LookupIgnoresCaseAndSetKeepsTheStoredSpelling) {
    BudgetBook book;
    book.Set("Books", 100 * kYen);
    // Find matches ASCII letters without regard to case, so "BOOKS" finds the entry stored as
    // "Books".
    EXPECT_EQ(book.Find("BOOKS"), 100 * kYen);
    EXPECT_EQ(book.Find(Sj("ＢＯＯＫＳ")), std::nullopt);  // full-width is another name
    // A second Set under a name that differs only in case updates the existing entry instead of
    // adding one, as the size check below shows.
    book.Set("bOOKS", 200 * kYen);
    ASSERT_EQ(book.Entries().size(), 1u);
    EXPECT_EQ(book.Entries()[0].category, "Books");
    EXPECT_EQ(book.Entries()[0].amount, 200 * kYen);
    book.Set("books", std::nullopt);
    EXPECT_TRUE(book.Entries().empty());
}

TEST(BudgetBookTest, DamagedLinesAreCountedAndTheRestIsRead) {
    TempDir dir;
    const fs::path file = BudgetFilePath(dir.path());
    // Of these seven lines only the first and the last read. The others have a non-numeric amount,
    // a negative amount, an empty name, no amount field and an extra field, which makes five
    // damaged lines.
    WriteFileBytes(
        file, Sj("食費,30000\r\n交通費,abc\r\n日用品,-5\r\n,100\r\nonlyname\r\nBooks,1,2\r\n医療,1e3\r\n"));
    const BudgetRead read = ReadBudgets(file);
    EXPECT_EQ(read.damagedLines, 5);
    ASSERT_EQ(read.book.Entries().size(), 2u);
    EXPECT_EQ(read.book.Find(Sj("食費")), 30000 * kYen);
    EXPECT_EQ(read.book.Find(Sj("医療")), 1000 * kYen);
}

TEST(BudgetBookTest, MissingFileIsEmptyAndUnreadableFileIsAnError) {
    TempDir dir;
    EXPECT_FALSE(ReadBudgets(BudgetFilePath(dir.path())).Damaged());
    fs::create_directory(BudgetFilePath(dir.path()));  // a folder where the file should be
    const BudgetRead read = ReadBudgets(BudgetFilePath(dir.path()));
    // Reading a directory fails, so the result carries an error, and that error's path names the
    // budget file.
    ASSERT_TRUE(read.error);
    EXPECT_NE(read.error->path.find("budget.csv"), std::string::npos);
}

TEST(BudgetBookTest, PlainAmountText) {
    const std::pair<Money, const char*> cases[] = {
        {0, "0"}, {5 * kYen, "5"}, {12345, "1.2345"}, {-15000, "-1.5"}, {INT64_MAX, "922337203685477.5807"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(PlainAmountText(value), text) << text;
}

// The table's used amounts equal the summary's for the same month, for every closing-day rule.
TEST(BudgetTableTest, UsedAmountsMatchTheMonthSummary) {
    TempDir dir;
    // The true flag makes 給料 income. The three expense categories are listed in list order, so
    // rows[0] is 食費 and rows[1] is Books.
    const CategoryList cats = MakeCategories({{"食費"}, {"給料", true}, {"Books"}, {"交通費"}});
    WriteMonthFile(dir.path(), "202404",
                   {EntryLine("20240410", "食費", "100"), EntryLine("20240415", "食費", "200"),
                    EntryLine("20240416", "食費", "400"), EntryLine("20240425", "Books", "800"),
                    EntryLine("20240426", "食費", "1600"), EntryLine("20240420", "給料", "300000"),
                    EntryLine("20240401", "books", "5")});  // letter case decides in the summary
    WriteMonthFile(dir.path(), "202405",
                   {EntryLine("20240501", "交通費", "3200"), EntryLine("20240515", "食費", "6400"),
                    EntryLine("20240520", "食費", "12800")});
    BudgetBook book;
    book.Set(Sj("食費"), 5000 * kYen);
    struct Case {
        int closingDay;
        bool sime15before;
        Date reference;
    };
    // With closing day 25, the references 04-25 and 04-26 lie on either side of the closing day,
    // so they select neighbouring periods.
    const Case cases[] = {{0, true, MakeDate(2024, 4, 20)},   {15, true, MakeDate(2024, 4, 20)},
                          {15, false, MakeDate(2024, 4, 20)}, {25, true, MakeDate(2024, 4, 26)},
                          {25, true, MakeDate(2024, 4, 25)},  {15, false, MakeDate(2024, 5, 10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "closing " << c.closingDay << " sime15before " << c.sime15before
                                        << " reference " << FormatYmd(c.reference));
        const MonthSummary s = CalculateSummary(dir.path(), c.reference, c.closingDay, c.sime15before, cats);
        const BudgetTable t = MakeBudgetTable(dir.path(), c.reference, c.closingDay, c.sime15before, cats,
                                              book, MakeDate(2030, 1, 1));
        EXPECT_EQ(t.period.firstDay, s.period.firstDay);
        EXPECT_EQ(t.period.lastDay, s.period.lastDay);
        ASSERT_EQ(t.rows.size(), 3u);  // income is not listed
        Money total = 0;
        for (const BudgetRow& r : t.rows) {
            // Rows are matched to summary items by exact name; a row with no item is not compared
            // here but still adds to the total.
            for (const ExpenseItem& e : s.expenses)
                if (e.name == r.category) {
                    EXPECT_EQ(r.used, e.amount) << r.category;
                }
            total += r.used;
        }
        // The rows' used amounts add up to the summary's expense total, so no expense category is
        // left out and income is not counted.
        EXPECT_EQ(total, ExpenseTotal(s));
        EXPECT_EQ(t.rows[0].budget, 5000 * kYen);
        EXPECT_EQ(t.rows[1].budget, std::nullopt);
        EXPECT_EQ(t.daysLeft, 0);
        EXPECT_EQ(PerDayAmount(t), std::nullopt);
    }
}

TEST(BudgetTableTest, DaysLeftAndPerDayOnTheFirstAndLastDay) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"交通費"}});
    WriteMonthFile(dir.path(), "202404",
                   {EntryLine("20240426", "食費", "1000"), EntryLine("20240427", "交通費", "999")});
    BudgetBook book;
    book.Set(Sj("食費"), 31000 * kYen);
    // Period 2024-04-26 .. 2024-05-25 (closing day 25): 30 days.
    const BudgetTable first =
        MakeBudgetTable(dir.path(), MakeDate(2024, 4, 26), 25, true, cats, book, MakeDate(2024, 4, 26));
    // daysLeft counts today: on the first of the 30 days all 30 are left, and on the last day 1 is
    // left.
    EXPECT_EQ(first.daysLeft, 30);
    // Per day is the remaining budget over the days left: (31000 - 1000) / 30 = 1000; on the last
    // day it is 30000 / 1.
    EXPECT_EQ(PerDayAmount(first), 1000 * kYen);  // the unbudgeted 交通費 does not count
    const BudgetTable last =
        MakeBudgetTable(dir.path(), MakeDate(2024, 5, 25), 25, true, cats, book, MakeDate(2024, 5, 25));
    EXPECT_EQ(last.daysLeft, 1);
    EXPECT_EQ(PerDayAmount(last), 30000 * kYen);
    const BudgetTable after =
        MakeBudgetTable(dir.path(), MakeDate(2024, 5, 25), 25, true, cats, book, MakeDate(2024, 5, 26));
    EXPECT_EQ(after.daysLeft, 0);
    EXPECT_EQ(PerDayAmount(after), std::nullopt);

    book.Set(Sj("食費"), 500 * kYen);  // overspent: nothing more per day, never a negative figure
    const BudgetTable over =
        MakeBudgetTable(dir.path(), MakeDate(2024, 4, 26), 25, true, cats, book, MakeDate(2024, 5, 1));
    EXPECT_EQ(Remaining(over.rows[0]), -500 * kYen);
    EXPECT_EQ(PerDayAmount(over), 0);
}

BudgetRow Row(int position, const std::string& name, std::optional<Money> budget, Money used) {
    BudgetRow r;
    r.position = position;
    r.category = name;
    r.budget = budget;
    r.used = used;
    return r;
}

TEST(BudgetTableTest, TotalsAndShares) {
    BudgetTable t;
    // Row a has a budget of 1000 with 250 used, b has no budget with 700 used, and c has a zero
    // budget with 10 used.
    t.rows = {Row(0, "a", 1000 * kYen, 250 * kYen), Row(1, "b", std::nullopt, 700 * kYen),
              Row(2, "c", 0, 10 * kYen)};
    BudgetTotal total = TotalOf(t);
    EXPECT_EQ(total.budget, 1000 * kYen);
    EXPECT_EQ(total.used, 260 * kYen);  // budgeted categories only
    EXPECT_EQ(total.remaining, 740 * kYen);
    // partial is set because b has no budget while the other rows do, so used covers only part of
    // the spending.
    EXPECT_TRUE(total.partial);
    EXPECT_EQ(total.spending, 960 * kYen);  // the whole month, told beside it
    for (BudgetRow& r : t.rows) r.budget.reset();
    total = TotalOf(t);
    EXPECT_EQ(total.budget, std::nullopt);
    EXPECT_EQ(total.used, 960 * kYen);  // no budget at all: the whole spending
    EXPECT_EQ(total.remaining, std::nullopt);
    EXPECT_FALSE(total.partial);
    for (BudgetRow& r : t.rows) r.budget = 1000 * kYen;
    total = TotalOf(t);
    EXPECT_FALSE(total.partial);  // every category budgeted: one figure of spending
    EXPECT_EQ(total.used, total.spending);

    // UsedPercent gives used as a percentage of the budget: 250 of 1000 is 25, and going over
    // budget is not capped at 100.
    EXPECT_EQ(UsedPercent(250, 1000), 25);
    EXPECT_EQ(UsedPercent(1500, 1000), 150);
    EXPECT_EQ(UsedPercent(-5, 1000), 0);
    EXPECT_EQ(UsedPercent(5, 0), std::nullopt);
    EXPECT_EQ(UsedPercent(5, std::nullopt), std::nullopt);
    EXPECT_EQ(UsedPercent(INT64_MAX, 1), 100000);
}

// A sum that left the 64-bit range is no figure: the row has nothing left to show, and every total it goes
// into is too large; a category without a budget still spoils the whole month's spending, not the budgeted
// total.
TEST(BudgetTableTest, ASumTooLargeToAddUpIsNoFigure) {
    TempDir dir;
    const CategoryList cats = MakeCategories({{"食費"}, {"交通費"}, {"日用品"}, {"給料", true}});
    // Each 900000000000000 is 9e18 in Money units, within the 64-bit range of about 9.22e18, but
    // two of them add to 1.8e19, which is beyond it; both 食費 and the income 給料 overflow.
    WriteMonthFile(
        dir.path(), "202405",
        {EntryLine("20240501", "食費", "900000000000000"), EntryLine("20240502", "食費", "900000000000000"),
         EntryLine("20240503", "交通費", "500"), EntryLine("20240504", "給料", "900000000000000"),
         EntryLine("20240505", "給料", "900000000000000")});
    BudgetBook book;
    book.Set(Sj("交通費"), 1000 * kYen);
    BudgetTable t =
        MakeBudgetTable(dir.path(), MakeDate(2024, 5, 10), 0, true, cats, book, MakeDate(2024, 5, 10));
    ASSERT_FALSE(t.error);
    EXPECT_TRUE(t.rows[0].usedOverflow);
    EXPECT_FALSE(t.rows[1].usedOverflow);  // income that left the range is not this table's
    BudgetTotal total = TotalOf(t);
    // 食費 has no budget, so its overflow stays out of the budgeted total, which remains 1000 - 500
    // = 500. Spending takes every row, so it has no figure.
    EXPECT_FALSE(total.overflow);
    EXPECT_EQ(total.remaining, 500 * kYen);
    EXPECT_EQ(total.spending, std::nullopt);

    book.Set(Sj("食費"), 1000 * kYen);
    ApplyBudgets(t, book);
    EXPECT_EQ(Remaining(t.rows[0]), std::nullopt);
    total = TotalOf(t);
    // Now that 食費 has a budget, its overflowed sum goes into the budgeted total, so that total
    // overflows and has no remaining figure.
    EXPECT_TRUE(total.overflow);
    EXPECT_EQ(total.remaining, std::nullopt);
}

}  // namespace
