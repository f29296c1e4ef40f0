// Budgets that carry over: the file lines that switch it on, and what each month carries in.
#include <gtest/gtest.h>

#include <chrono>

#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "planning/BudgetBook.h"
#include "planning/BudgetTable.h"
#include "reports/MonthSummary.h"
#include "reports/ReportTestData.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr Money kYen = kMoneyScale;

// The budget file reader as it was before budgets could carry over, kept to show that a file written now
// still reads there: every line exactly "category,amount", a usable amount not below 0, a name.
struct EarlierRead {
    std::vector<BudgetBook::Entry> entries;
    int damagedLines = 0;
};
EarlierRead ReadAsBefore(const std::string& bytes) {
    EarlierRead out;
    ForEachLine(bytes, [&](std::string_view line) {
        if (line.empty()) return;
        const std::vector<std::string> f = SplitCommaText(line);
        const std::optional<Money> amount = f.size() == 2 ? ParseAmount(f[1]) : std::nullopt;
        if (!amount || *amount < 0 || f[0].empty()) {
            ++out.damagedLines;
            return;
        }
        for (const BudgetBook::Entry& e : out.entries)
            if (SameTextCI(e.category, f[0])) return;
        out.entries.push_back({f[0], *amount});
    });
    return out;
}

// And its writer: each entry back as "category,amount".
std::string WriteAsBefore(const std::vector<BudgetBook::Entry>& entries) {
    std::vector<std::string> lines;
    for (const BudgetBook::Entry& e : entries)
        lines.push_back(JoinCommaText({e.category, PlainAmountText(e.amount)}));
    return JoinLines(lines);
}

TEST(BudgetCarryFileTest, AFileWrittenBeforeReadsAndWritesBackTheSame) {
    TempDir dir;
    const fs::path file = BudgetFilePath(dir.path());
    const std::string before = Sj("食費,30000\r\nBooks,12345.5\r\n\"趣味 娯楽\",0\r\n");
    WriteFileBytes(file, before);
    const BudgetRead read = ReadBudgets(file);
    EXPECT_FALSE(read.Damaged());
    EXPECT_TRUE(read.book.Carries().empty());
    EXPECT_EQ(read.book.Find("books"), 12345 * kYen + 5000);
    EXPECT_EQ(BudgetFileBytes(read.book), before);
}

TEST(BudgetCarryFileTest, AFileWrittenNowReadsWithTheEarlierReaderAndKeepsItsCarries) {
    TempDir dir;
    const fs::path file = BudgetFilePath(dir.path());
    BudgetBook book;
    book.Set(Sj("食費"), 30000 * kYen);
    book.Set(Sj("趣味 娯楽"), 8000 * kYen + 5000);
    book.SetCarry(Sj("食費"), 202404);
    book.SetCarry(Sj("趣味 娯楽"), 202501);
    ASSERT_FALSE(WriteBudgets(file, book));
    const std::string now = ReadFileBytes(file);
    EXPECT_EQ(now, Sj("食費,30000\r\n\"趣味 娯楽\",8000.5\r\n[繰り越す]食費,202404\r\n"
                      "\"[繰り越す]趣味 娯楽\",202501\r\n"));
    EXPECT_EQ(ReadBudgets(file).book, book);

    // The earlier reader finds no damage and the same budgets; the carry lines are budgets of categories it
    // does not list, which it never shows and writes back as they were.
    const EarlierRead earlier = ReadAsBefore(now);
    EXPECT_EQ(earlier.damagedLines, 0);
    ASSERT_EQ(earlier.entries.size(), 4u);
    EXPECT_EQ(earlier.entries[0], (BudgetBook::Entry{Sj("食費"), 30000 * kYen}));
    EXPECT_EQ(earlier.entries[1], (BudgetBook::Entry{Sj("趣味 娯楽"), 8000 * kYen + 5000}));
    std::vector<BudgetBook::Entry> edited = earlier.entries;
    edited[0].amount = 25000 * kYen;  // a budget changed there
    edited.push_back({Sj("日用品"), 5000 * kYen});
    WriteFileBytes(file, WriteAsBefore(edited));
    const BudgetRead back = ReadBudgets(file);
    EXPECT_FALSE(back.Damaged());
    EXPECT_EQ(back.book.Find(Sj("食費")), 25000 * kYen);
    EXPECT_EQ(back.book.Find(Sj("日用品")), 5000 * kYen);
    EXPECT_EQ(back.book.CarryFrom(Sj("食費")), 202404);
    EXPECT_EQ(back.book.CarryFrom(Sj("趣味 娯楽")), 202501);
    EXPECT_EQ(back.book.Entries().size(), 3u);
}

TEST(BudgetCarryFileTest, CarryLinesThatDoNotReadAreDamaged) {
    TempDir dir;
    const fs::path file = BudgetFilePath(dir.path());
    WriteFileBytes(file, Sj("[繰り越す]食費,abc\r\n[繰り越す]食費,202413\r\n[繰り越す]食費,196912\r\n"
                            "[繰り越す],202401\r\n[繰り越す]食費,2024.05\r\n[繰り越す]交通費,202405,1\r\n"
                            "[繰り越す]books,202402\r\n[繰り越す]Books,202403\r\n"));
    const BudgetRead read = ReadBudgets(file);
    EXPECT_EQ(read.damagedLines, 6);
    EXPECT_TRUE(read.book.Entries().empty());
    ASSERT_EQ(read.book.Carries().size(), 1u);  // the first line of a name wins, as for budgets
    EXPECT_EQ(read.book.CarryFrom("BOOKS"), 202402);
}

TEST(BudgetCarryBookTest, SwitchingOnAndOffKeepsTheStoredSpelling) {
    BudgetBook book;
    book.SetCarry("Books", 202401);
    book.SetCarry("BOOKS", 202405);
    ASSERT_EQ(book.Carries().size(), 1u);
    EXPECT_EQ(book.Carries()[0], (BudgetBook::Carry{"Books", 202405}));
    book.SetCarry("books", std::nullopt);
    EXPECT_TRUE(book.Carries().empty());
    EXPECT_EQ(book.CarryFrom("Books"), std::nullopt);
}

// Closing day 25. 食費 has 30,000 a month and carries over from the month named January 2024; 日用品 has
// 5,000 and does not carry. What each month spends on 食費, and what carries into the next:
//   Jan (12/26-1/25) 25,000: budget 30,000, 5,000 left
//   Feb (1/26-2/25)  40,000: budget 35,000, 5,000 overspent
//   Mar              nothing at all: budget 25,000, all of it left
//   Apr              70,000: budget 55,000, 15,000 overspent
//   May..Dec         30,000 each: budget 15,000 each month, the 15,000 owed stays owed
struct CarryLedger {
    TempDir dir;
    CategoryList cats = MakeCategories({{"食費"}, {"給料", true}, {"日用品"}});
    BudgetBook book;

    CarryLedger() {
        WriteMonthFile(dir.path(), "202312",
                       {EntryLine("20231225", "食費", "99999"),  // December's month
                        EntryLine("20231226", "食費", "20000")});
        WriteMonthFile(dir.path(), "202401",
                       {EntryLine("20240125", "食費", "5000"), EntryLine("20240126", "食費", "40000"),
                        EntryLine("20240110", "給料", "300000"), EntryLine("20240111", "日用品", "9000")});
        WriteMonthFile(dir.path(), "202403", {EntryLine("20240326", "食費", "70000")});
        for (int m = 5; m <= 12; ++m)
            WriteMonthFile(dir.path(), "2024" + std::string(m < 10 ? "0" : "") + std::to_string(m),
                           {EntryLine("2024" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "01",
                                      "食費", "30000")});
        book.Set(Sj("食費"), 30000 * kYen);
        book.Set(Sj("日用品"), 5000 * kYen);
        book.SetCarry(Sj("食費"), 202401);
    }

    // The table of the accounting month named 2024-month.
    BudgetTable Month(unsigned month, Date today = MakeDate(2025, 6, 1)) const {
        return MakeBudgetTable(dir.path(), MakeDate(2024, month, 20), 25, true, cats, book, today);
    }
};

TEST(BudgetCarryTest, CarriesOverAYearWithAnOverspendAndAMonthWithNoEntries) {
    const CarryLedger ledger;
    const Money carried[] = {0,      5000,   -5000,  25000,  -15000, -15000,
                             -15000, -15000, -15000, -15000, -15000, -15000};
    const Money used[] = {25000, 40000, 0, 70000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000};
    for (unsigned m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const BudgetTable t = ledger.Month(m);
        ASSERT_FALSE(t.error);
        ASSERT_EQ(t.rows.size(), 2u);
        const BudgetRow& food = t.rows[0];
        EXPECT_EQ(food.used, used[m - 1] * kYen);
        EXPECT_EQ(food.budget, 30000 * kYen);  // the standing budget
        EXPECT_EQ(food.carried, carried[m - 1] * kYen);
        EXPECT_EQ(MonthBudget(food), (30000 + carried[m - 1]) * kYen);
        EXPECT_EQ(Remaining(food), (30000 + carried[m - 1] - used[m - 1]) * kYen);
        EXPECT_EQ(t.rows[1].carried, std::nullopt);  // 日用品 does not carry
        EXPECT_EQ(MonthBudget(t.rows[1]), 5000 * kYen);
        EXPECT_EQ(TotalOf(t).budget, (35000 + carried[m - 1]) * kYen);
    }
    // The month before it was switched on carries nothing, and is not a month that carries.
    const BudgetTable december = MakeBudgetTable(ledger.dir.path(), MakeDate(2023, 12, 20), 25, true,
                                                 ledger.cats, ledger.book, MakeDate(2025, 6, 1));
    EXPECT_EQ(december.rows[0].carried, std::nullopt);
    EXPECT_EQ(Remaining(december.rows[0]), -69999 * kYen);
}

TEST(BudgetCarryTest, SwitchedOffNothingCarries) {
    CarryLedger ledger;
    BudgetTable t = ledger.Month(6);
    ASSERT_EQ(t.rows[0].carried, -15000 * kYen);
    ledger.book.SetCarry(Sj("食費"), std::nullopt);
    ApplyBudgets(t, ledger.book);
    EXPECT_EQ(t.rows[0].carried, std::nullopt);
    EXPECT_EQ(Remaining(t.rows[0]), 0);
    EXPECT_EQ(ledger.Month(6).rows[0].carried, std::nullopt);

    // Without a standing budget nothing carries either, though the switch stays.
    ledger.book.SetCarry(Sj("食費"), 202401);
    ledger.book.Set(Sj("食費"), std::nullopt);
    EXPECT_EQ(ledger.Month(6).rows[0].carried, std::nullopt);
}

TEST(BudgetCarryTest, EditsInTheWindowCountAgainWithoutReading) {
    CarryLedger ledger;
    // Opened on March with today in May 2024: the months from January (the carry) to February are summed.
    BudgetTable t = ledger.Month(3, MakeDate(2024, 5, 1));
    EXPECT_EQ(t.earlierMonths, (std::vector<int>{202401, 202402}));
    ledger.book.Set(Sj("食費"), 40000 * kYen);  // Jan 15,000 left, Feb 15,000 more
    ApplyBudgets(t, ledger.book);
    EXPECT_EQ(t.rows[0].carried, 15000 * kYen);

    // Switched on now (May) for 日用品: nothing carries into March, which lies before it.
    ledger.book.SetCarry(Sj("日用品"), AccountingMonthKey(MakeDate(2024, 5, 1), 25, true));
    ApplyBudgets(t, ledger.book);
    EXPECT_EQ(t.rows[1].carried, std::nullopt);
    // A table of a month after today reaches back to today's month, so a carry switched on now counts there.
    BudgetTable july = ledger.Month(7, MakeDate(2024, 5, 1));
    EXPECT_EQ(july.earlierMonths.front(), 202401);
    ledger.book.SetCarry(Sj("日用品"), 202405);
    ApplyBudgets(july, ledger.book);
    EXPECT_EQ(july.rows[1].carried, 10000 * kYen);  // May and June spent nothing on it
}

TEST(BudgetCarryTest, ASumTooLargeInAnEarlierMonthLeavesOnlyThatCarryUnknown) {
    CarryLedger ledger;
    // February: 日用品 leaves the range, which nothing carries; then 食費 too, which carries.
    WriteMonthFile(ledger.dir.path(), "202402",
                   {EntryLine("20240201", "日用品", "900000000000000"),
                    EntryLine("20240202", "日用品", "900000000000000")});
    BudgetTable t = ledger.Month(6);
    EXPECT_FALSE(t.overflow);
    EXPECT_EQ(t.rows[0].carried, -15000 * kYen);
    EXPECT_TRUE(TotalOf(t).remaining);

    WriteMonthFile(
        ledger.dir.path(), "202402",
        {EntryLine("20240201", "食費", "900000000000000"), EntryLine("20240202", "食費", "900000000000000")});
    t = ledger.Month(6);
    EXPECT_TRUE(t.rows[0].carryOverflow);
    EXPECT_EQ(t.rows[0].carried, std::nullopt);
    EXPECT_EQ(MonthBudget(t.rows[0]), std::nullopt);
    EXPECT_EQ(Remaining(t.rows[0]), std::nullopt);
    EXPECT_TRUE(TotalOf(t).overflow);
    EXPECT_EQ(MonthBudget(t.rows[1]), 5000 * kYen);
    EXPECT_EQ(ledger.Month(1).rows[0].carried, 0);  // January lies before it
}

TEST(BudgetCarryTest, AnUnreadableEarlierMonthIsReported) {
    CarryLedger ledger;
    fs::remove(ledger.dir.path() / "202403.csv");
    fs::create_directory(ledger.dir.path() / "202403.csv");
    const BudgetTable t = ledger.Month(6);
    ASSERT_TRUE(t.error);
    EXPECT_NE(t.error->path.find("202403.csv"), std::string::npos);
}

// Sets every file in dir back an hour, past the file system's clock tick: their stamps can be trusted.
void AgeFiles(const fs::path& dir) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Kept from one table to the next, a month is summed again only when one of its month files changed, and the
// figures are those of a table read whole.
TEST(BudgetCarryTest, KeptMonthsAreSummedAgainOnlyWhenTheirFilesChange) {
    CarryLedger ledger;
    AgeFiles(ledger.dir.path());
    SpendingCache kept;
    auto table = [&](SpendingCache* cache) {
        return MakeBudgetTable(ledger.dir.path(), MakeDate(2024, 12, 20), 25, true, ledger.cats, ledger.book,
                               MakeDate(2025, 6, 1), cache);
    };
    auto expectSame = [&](const BudgetTable& t) {
        const BudgetTable whole = table(nullptr);
        ASSERT_EQ(t.rows.size(), whole.rows.size());
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].used, whole.rows[i].used) << i;
            EXPECT_EQ(t.rows[i].carried, whole.rows[i].carried) << i;
            EXPECT_EQ(t.rows[i].usedBefore, whole.rows[i].usedBefore) << i;
        }
    };
    expectSame(table(&kept));
    EXPECT_EQ(kept.PeriodsRead(), 12);  // January to November carried, December shown
    expectSame(table(&kept));
    EXPECT_EQ(kept.PeriodsRead(), 12);

    // March's file holds the end of the month named March and the start of April's (closing day 25).
    WriteMonthFile(ledger.dir.path(), "202403", {EntryLine("20240326", "食費", "60000")});
    const BudgetTable changed = table(&kept);
    EXPECT_EQ(kept.PeriodsRead(), 14);
    expectSame(changed);
    EXPECT_EQ(changed.rows[0].carried, -5000 * kYen);
    // Written just now, within a tick of the clock: not trusted, summed again the next time.
    table(&kept);
    EXPECT_EQ(kept.PeriodsRead(), 16);

    // A month that had no file gets one.
    AgeFiles(ledger.dir.path());
    table(&kept);
    const int before = kept.PeriodsRead();
    WriteMonthFile(ledger.dir.path(), "202402", {EntryLine("20240210", "食費", "1000")});
    fs::last_write_time(ledger.dir.path() / "202402.csv",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    expectSame(table(&kept));
    EXPECT_EQ(kept.PeriodsRead(), before + 2);  // February's and March's months

    // Another category list: every month is summed again.
    const CategoryList renamed = MakeCategories({{"食費"}, {"給料", true}, {"日用品"}, {"交通費"}});
    MakeBudgetTable(ledger.dir.path(), MakeDate(2024, 12, 20), 25, true, renamed, ledger.book,
                    MakeDate(2025, 6, 1), &kept);
    EXPECT_EQ(kept.PeriodsRead(), before + 2 + 12);
}

}  // namespace
