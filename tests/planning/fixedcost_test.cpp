// Fixed-cost templates: due dates, the file, the "already posted" test, posting into a month, bookkeeping.
#include <gtest/gtest.h>

#include "core/AtomicFile.h"
#include "core/MonthFile.h"
#include "planning/FixedCost.h"
#include "planning/FixedCostPosting.h"
#include "reports/ReportTestData.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Builds a 住居 template due on the given day from the given start month. The amount is text, so a
// test can also give one that does not read as a number.
FixedCost Monthly(int day, int startYear, int startMonth, const char* description = "家賃",
                  const char* amount = "80000") {
    FixedCost c;
    c.category = Sj("住居");
    c.description = Sj(description);
    c.amount = amount;
    c.day = day;
    c.startYear = startYear;
    c.startMonth = startMonth;
    return c;
}

std::vector<std::string> Ymds(const std::vector<Date>& dates) {
    std::vector<std::string> out;
    for (const Date& d : dates) out.push_back(FormatYmd(d));
    return out;
}

TEST(FixedCostDueTest, DueDatesAcrossMonthEndsLeapYearsStartsAndEnds) {
    struct Case {
        const char* what;
        FixedCost cost;
        Date today;
        std::vector<std::string> expected;
    };
    FixedCost lastDay = Monthly(FixedCost::kLastDay, 2024, 1);
    FixedCost day31 = Monthly(31, 2023, 11);
    FixedCost ended = Monthly(10, 2024, 1);
    // The end month is included: March is still due, and April onward is not.
    ended.endYear = 2024;
    ended.endMonth = 3;
    FixedCost leapYearly = Monthly(29, 2023, 1);
    leapYearly.yearlyMonth = 2;
    FixedCost yearly = Monthly(15, 2022, 7);
    yearly.yearlyMonth = 4;  // starts in July, so the first April is 2023
    FixedCost done = Monthly(5, 2024, 1);
    // Everything through 02-05 is done and 04-05 was skipped, so of January to May only 03-05 and
    // 05-05 remain.
    done.doneThrough = MakeDate(2024, 2, 5);
    done.skipped = {MakeDate(2024, 4, 5)};
    // The second case shows a date is due only once today reaches it: on 04-29, April's last day,
    // 04-30, is not yet due.
    const Case cases[] = {
        {"末日 follows each month's length",
         lastDay,
         MakeDate(2024, 4, 30),
         {"20240131", "20240229", "20240331", "20240430"}},
        {"today before the month's due day",
         lastDay,
         MakeDate(2024, 4, 29),
         {"20240131", "20240229", "20240331"}},
        {"day 31 falls on 30th and 28/29 Feb",
         day31,
         MakeDate(2024, 3, 31),
         {"20231130", "20231231", "20240131", "20240229", "20240331"}},
        {"end month is the last", ended, MakeDate(2024, 12, 31), {"20240110", "20240210", "20240310"}},
        {"29 Feb in other years is the 28th",
         leapYearly,
         MakeDate(2025, 3, 1),
         {"20230228", "20240229", "20250228"}},
        {"yearly from its start", yearly, MakeDate(2024, 4, 15), {"20230415", "20240415"}},
        {"after doneThrough, skips left out", done, MakeDate(2024, 5, 5), {"20240305", "20240505"}},
        {"start after today", Monthly(1, 2025, 1), MakeDate(2024, 12, 31), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ymds(DueDates(c.cost, c.today)), c.expected) << c.what;
}

TEST(FixedCostFileTest, RoundTripAndDamagedLines) {
    TempDir dir;
    const fs::path file = FixedCostFilePath(dir.path());
    // A blank in the description, a decimal amount and a memo holding a comma all have to survive
    // the write and the read.
    FixedCost a = Monthly(FixedCost::kLastDay, 2024, 4, "家賃 4月から", "80000.5");
    a.memo = Sj("振込, 手数料込み");
    a.endYear = 2026;
    a.endMonth = 3;
    a.doneThrough = MakeDate(2024, 6, 30);
    a.skipped = {MakeDate(2024, 8, 31), MakeDate(2024, 10, 31)};
    FixedCost b = Monthly(25, 2020, 1, "給料", "-300000");
    b.category = "Salary";
    b.yearlyMonth = 12;
    ASSERT_FALSE(WriteFixedCosts(file, {a, b}));
    const std::string bytes = ReadFileBytes(file);
    // The fields run category, description, amount, an empty memo, day, yearly month and start as
    // YYYYMM, followed by empty trailing fields for what b leaves unset.
    EXPECT_EQ(bytes.substr(bytes.find("Salary")), Sj("Salary,給料,-300000,,25,12,202001,,\r\n"));
    FixedCostRead read = ReadFixedCosts(file);
    EXPECT_FALSE(read.Damaged());
    EXPECT_EQ(read.list, (std::vector<FixedCost>{a, b}));

    // Each added line breaks one rule: an amount that does not read, day 32, yearly month 13, a
    // start without its month, an end before the start, an empty category, and 30 February. All
    // seven are counted and only a and b remain.
    WriteFileBytes(file,
                   bytes + Sj("食費,x,abc,,1,0,202401\r\n食費,x,1,,32,0,202401\r\n食費,x,1,,1,13,202401\r\n"
                              "食費,x,1,,1,0,2024\r\n食費,x,1,,1,0,202401,202312\r\n,x,1,,1,0,202401\r\n"
                              "食費,x,1,,1,0,202401,,20240230\r\n"));
    read = ReadFixedCosts(file);
    EXPECT_EQ(read.damagedLines, 7);
    EXPECT_EQ(read.list.size(), 2u);
}

TEST(FixedCostPostingTest, DayHoldsCostComparesCategoryCaseDescriptionAndAmountValue) {
    FixedCost c = Monthly(1, 2024, 1, "Net", "3000");
    c.category = "Rent";
    DayPage day;
    // Column 0 is the category, matched without regard to case (rent against Rent); column 1 is
    // the description, matched exactly; column 2 is the amount, compared by value, so 3000.0
    // equals 3000.
    day.SetCell(0, 0, "rent");
    day.SetCell(0, 1, "Net");
    day.SetCell(0, 2, "3000.0");
    EXPECT_TRUE(DayHoldsCost(day, c));
    day.SetCell(0, 1, "net");
    EXPECT_FALSE(DayHoldsCost(day, c));
    day.SetCell(0, 1, "Net");
    day.SetCell(0, 2, "3001");
    EXPECT_FALSE(DayHoldsCost(day, c));
}

TEST(FixedCostPostingTest, FindDueLeavesOutDaysThatHoldTheLine) {
    TempDir dir;
    const std::vector<FixedCost> list = {Monthly(10, 2024, 1), Monthly(10, 2024, 1, "ネット", "5000")};
    // In February 家賃 stands on its due day, so it is not due again. ネット stands on the 11th, not
    // the 10th, so 02-10 is still due for it.
    WriteMonthFile(dir.path(), "202402",
                   {JoinCommaText({"20240210", Sj("住居"), Sj("家賃"), "80000", Sj("メモ")}),
                    JoinCommaText({"20240211", Sj("住居"), Sj("ネット"), "5000", ""})});
    // A day's lines need not stand together: the second line of the 10th comes after the 11th.
    WriteMonthFile(dir.path(), "202401",
                   {JoinCommaText({"20240110", Sj("食費"), Sj("パン"), "300", ""}),
                    JoinCommaText({"20240111", Sj("住居"), Sj("家賃"), "80000", ""}),
                    JoinCommaText({"20240110", Sj("住居"), Sj("ネット"), "5000", ""})});
    // January is the reverse: 家賃 is on the 11th, so the 10th is due, while ネット is found on the
    // 10th. With today at 03-10 both March dates are due, and entries come ordered by date, then
    // by template.
    const DueList due = FindDue(dir.path(), list, MakeDate(2024, 3, 10));
    ASSERT_FALSE(due.error);
    std::vector<std::pair<int, std::string>> got;
    for (const DueEntry& e : due.entries) got.emplace_back(e.templateIndex, FormatYmd(e.date));
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {0, "20240110"}, {1, "20240210"}, {0, "20240310"}, {1, "20240310"}}));

    fs::create_directory(dir.path() / "202403.csv");  // unreadable: nothing is offered
    const DueList failed = FindDue(dir.path(), list, MakeDate(2024, 3, 10));
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(failed.entries.empty());
}

TEST(FixedCostPostingTest, AppendRowsToStoredDaysKeepsEachDayTogetherInOneWrite) {
    TempDir dir;
    WriteMonthFile(dir.path(), "202402",
                   {EntryLine("20240201", "食費", "100"), EntryLine("20240205", "食費", "200"),
                    EntryLine("20240201", "交通費", "300"), EntryLine("20240229", "食費", "400")});
    const DayPage::Row rent = {Sj("住居"), Sj("家賃"), "80000", ""};
    const DayPage::Row net = {Sj("住居"), Sj("ネット"), "5000", Sj("光")};
    // The 1st already has two rows that are not next to each other, and both new rows join that
    // day. The 10th has no rows yet.
    StoredDays written = AppendRowsToStoredDays(
        dir.path(), {{MakeDate(2024, 2, 1), {rent, net}}, {MakeDate(2024, 2, 10), {rent}}});
    ASSERT_FALSE(written.error);
    const std::vector<DayChange>& changes = written.changes;
    ASSERT_EQ(changes.size(), 2u);
    // Each change holds the day before and after the append: on the 1st, 2 rows plus 2 appended
    // gives 4.
    EXPECT_EQ(changes[0].before.RowCount(), 2);
    EXPECT_EQ(changes[0].after.RowCount(), 4);
    // The empty day counts one row both before and after, so the single appended row takes the
    // place of the blank one.
    EXPECT_EQ(changes[1].before.RowCount(), 1);  // the empty day
    EXPECT_EQ(changes[1].after.RowCount(), 1);
    // The same bytes one day-page save after another gives.
    TempDir other;
    WriteFileBytes(other.path() / "202402.csv", ReadFileBytes(dir.path() / "202402.csv"));
    WriteMonthFile(other.path(), "202402",
                   {EntryLine("20240201", "食費", "100"), EntryLine("20240205", "食費", "200"),
                    EntryLine("20240201", "交通費", "300"), EntryLine("20240229", "食費", "400")});
    // AppendRowsToStoredDay writes one day per call. The two calls here must leave the same bytes
    // as the single AppendRowsToStoredDays call above.
    ASSERT_FALSE(AppendRowsToStoredDay(other.path(), MakeDate(2024, 2, 1), {rent, net}));
    ASSERT_FALSE(AppendRowsToStoredDay(other.path(), MakeDate(2024, 2, 10), {rent}));
    EXPECT_EQ(ReadFileBytes(dir.path() / "202402.csv"), ReadFileBytes(other.path() / "202402.csv"));

    // An unreadable month file is never replaced.
    fs::create_directory(dir.path() / "202403.csv");
    // The call fails and reports no changes, so nothing is written for March.
    const StoredDays none = AppendRowsToStoredDays(dir.path(), {{MakeDate(2024, 3, 1), {rent}}});
    EXPECT_TRUE(none.error);
    EXPECT_TRUE(none.changes.empty());
}

TEST(FixedCostPostingTest, RecordHandledMovesDoneThroughOverTheLeadingHandledDates) {
    std::vector<FixedCost> list = {Monthly(1, 2024, 1), Monthly(2, 2024, 1), Monthly(3, 2024, 1)};
    auto e = [](int t, unsigned m, unsigned d) { return DueEntry{t, MakeDate(2024, m, d)}; };
    // Template 0 posted January and February and skipped March, so doneThrough reaches 03-01 and
    // no skip is kept. For template 1 February is still due, so doneThrough stops at 01-02 and the
    // April skip is kept. Template 2 skipped January and February is due, so it stops at 01-03.
    RecordHandled(list,
                  /*posted*/ {e(0, 1, 1), e(0, 2, 1), e(1, 1, 2), e(1, 3, 2)},
                  /*skipped*/ {e(0, 3, 1), e(1, 4, 2), e(2, 1, 3)},
                  /*still due*/ {e(1, 2, 2), e(2, 2, 3)});
    EXPECT_EQ(list[0].doneThrough, MakeDate(2024, 3, 1));
    EXPECT_TRUE(list[0].skipped.empty());
    EXPECT_EQ(list[1].doneThrough, MakeDate(2024, 1, 2));
    EXPECT_EQ(list[1].skipped, std::vector<Date>{MakeDate(2024, 4, 2)});  // after a date still due
    EXPECT_EQ(list[2].doneThrough, MakeDate(2024, 1, 3));
    EXPECT_TRUE(list[2].skipped.empty());
    // Next time: template 1 asks for February (March is found posted in the ledger, April was skipped).
    EXPECT_EQ(Ymds(DueDates(list[1], MakeDate(2024, 4, 30))),
              (std::vector<std::string>{"20240202", "20240302"}));

    // Once February is handled, doneThrough passes the remembered skip, which is then dropped.
    RecordHandled(list, {e(1, 2, 2), e(1, 3, 2)}, {}, {});
    EXPECT_EQ(list[1].doneThrough, MakeDate(2024, 3, 2));
    RecordHandled(list, {}, {}, {});
    EXPECT_EQ(list[1].skipped, std::vector<Date>{MakeDate(2024, 4, 2)});
    // Posting 05-02 carries doneThrough over the skipped 04-02, so the skip is dropped.
    RecordHandled(list, {e(1, 5, 2)}, {}, {});
    EXPECT_EQ(list[1].doneThrough, MakeDate(2024, 5, 2));
    EXPECT_TRUE(list[1].skipped.empty());
}

// How far back a posting reaches decides whether it is asked about: a date before the same day a year ago.
TEST(FixedCostPostingTest, APostingReachingMoreThanAYearBackIsTold) {
    const struct {
        Date today;
        Date earliest;
        bool farBack;
    } cases[] = {
        {MakeDate(2024, 5, 20), MakeDate(2023, 5, 20), false},  // a year to the day
        {MakeDate(2024, 5, 20), MakeDate(2023, 5, 19), true},
        {MakeDate(2024, 2, 29), MakeDate(2023, 2, 28), false},  // a leap day's year ago is the 28th
        {MakeDate(2024, 2, 29), MakeDate(2023, 2, 27), true},
        {MakeDate(2024, 5, 20), MakeDate(1900, 1, 27), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatYmd(c.today) + " " + FormatYmd(c.earliest));
        // Each list holds today, three days back and the case's earliest date; only the earliest
        // date can reach back a year.
        EXPECT_EQ(ReachesFarBack({{0, c.today}, {1, c.earliest}, {0, AddDays(c.today, -3)}}, c.today),
                  c.farBack);
    }
    EXPECT_FALSE(ReachesFarBack({}, MakeDate(2024, 5, 20)));
}

TEST(FixedCostPostingTest, TotalOfDueCountsEveryEntryAndSaysWhenItIsTooLarge) {
    std::vector<FixedCost> list = {Monthly(1, 2024, 1), Monthly(2, 2024, 1, "返金", "-1500.5"),
                                   Monthly(3, 2024, 1, "x", "abc")};
    const Date d = MakeDate(2024, 5, 1);
    // Template 0 counted twice is 160000, template 1 adds -1500.5 and template 2's "abc" adds
    // nothing; in Money units that is 1600000000 - 15005000.
    DueTotal t = TotalOfDue(list, {{0, d}, {0, d}, {1, d}, {2, d}});
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(t.total, (160000 * 10000) - 15005000);  // an amount that does not read counts as 0
    // An empty list totals 0.
    EXPECT_EQ(TotalOfDue(list, {}).total, 0);

    // 900000000000000 is 9e18 in Money units. Two of them overflow the 64-bit sum, so the total
    // has no figure while the count is still 3.
    list[0].amount = "900000000000000";
    t = TotalOfDue(list, {{0, d}, {0, d}, {1, d}});
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.total, std::nullopt);
}

}  // namespace
