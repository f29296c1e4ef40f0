// Taking recorded day changes back and making them again: which days count as unchanged, where a step
// lands, the check against what is stored, and the all-or-nothing write across month files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FaultInjection.h"
#include "core/DaySteps.h"
#include "core/MonthFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Memo defaults to empty, so most rows in these tests name only category, detail and amount.
DayPage::Row R(const char* c, const char* d, const char* a, const char* m = "") {
    return {Sj(c), Sj(d), Sj(a), Sj(m)};
}

// The first row is filled in place and a row is appended before each later one, so the page ends
// with one row per given entry, relying on a fresh DayPage already holding one row.
DayPage PageOf(std::vector<DayPage::Row> rows) {
    DayPage p;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) p.AppendRow();
        p.RowAt(static_cast<int>(i)) = rows[i];
    }
    return p;
}

const Date kMay30 = MakeDate(2024, 5, 30);
const Date kMay31 = MakeDate(2024, 5, 31);
const Date kJun2 = MakeDate(2024, 6, 2);

// Rows never written to a month file, such as a trailing empty row or rows lacking an amount or a
// category, do not count as a difference. Row order, a memo or a leading blank in an amount do.
TEST(DaySteps, StoredEntriesIgnoreRowsThatAreNeverStored) {
    const DayPage base = PageOf({R("食費", "昼食", "800"), R("交通費", "", "200")});
    struct Case {
        const char* name;
        DayPage other;
        bool same;
    } cases[] = {
        {"an empty row after", PageOf({R("食費", "昼食", "800"), R("交通費", "", "200"), R("", "", "")}),
         true},
        {"a row without amount",
         PageOf({R("食費", "昼食", "800"), R("雑費", "", "", "memo"), R("交通費", "", "200")}), true},
        {"a row without category", PageOf({R("", "", "5"), R("食費", "昼食", "800"), R("交通費", "", "200")}),
         true},
        {"rows swapped", PageOf({R("交通費", "", "200"), R("食費", "昼食", "800")}), false},
        {"a memo changed", PageOf({R("食費", "昼食", "800", "x"), R("交通費", "", "200")}), false},
        {"a row removed", PageOf({R("食費", "昼食", "800")}), false},
        {"an amount's blank", PageOf({R("食費", "昼食", " 800"), R("交通費", "", "200")}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameStoredEntries(kMay31, base, c.other), c.same) << c.name;
}

TEST(DaySteps, ChangesMergeToOnePerDayInDateOrder) {
    const DayPage a = PageOf({R("食費", "", "1")}), b = PageOf({R("食費", "", "2")}),
                  c = PageOf({R("食費", "", "3")});
    // 2 June goes a to b, then b to c, and merges to a to c. 31 May goes a to a and is dropped. 30
    // May goes b to c.
    auto merged = MergeDayChanges({{kJun2, a, b}, {kMay31, a, a}, {kMay30, b, c}, {kJun2, b, c}});
    ASSERT_EQ(merged.size(), 2u);  // 31 May did not change
    // The result is in date order: 30 May comes first though it was given third.
    EXPECT_EQ(merged[0].date, kMay30);
    EXPECT_EQ(merged[1].date, kJun2);
    EXPECT_EQ(merged[1].before.Rows(), a.Rows());
    EXPECT_EQ(merged[1].after.Rows(), c.Rows());
    // A day changed and changed back is no step at all; an added empty row is one.
    EXPECT_TRUE(MergeDayChanges({{kMay31, a, b}, {kMay31, b, a}}).empty());
    DayPage withRow = a;
    withRow.AppendRow();
    // MergeDayChanges compares whole pages, so an added empty row is a change here even though
    // SameStoredEntries ignores such rows.
    EXPECT_EQ(MergeDayChanges({{kMay31, a, withRow}}).size(), 1u);
}

TEST(DaySteps, LandingDayAndChangedCell) {
    const DayPage p;
    const std::vector<DayChange> step{{kJun2, p, p}, {kMay30, p, p}};
    // A shown day that is part of the step is where the step lands.
    EXPECT_EQ(StepLandingDay(step, kJun2), kJun2);
    // 31 May is not in the step, so the step lands on one of its own days, here 30 May rather than
    // 2 June.
    EXPECT_EQ(StepLandingDay(step, kMay31), kMay30);

    const DayPage two = PageOf({R("食費", "", "1"), R("食費", "", "2")});
    using Cell = std::pair<int, int>;
    // Cells are (row, column); only the memo of row 1 differs, giving column 3.
    EXPECT_EQ(FirstChangedCell(two, PageOf({R("食費", "", "1"), R("食費", "", "2", "m")})), Cell(1, 3));
    // With the second row removed the result is (0,0), not a cell of the missing row.
    EXPECT_EQ(FirstChangedCell(two, PageOf({R("食費", "", "1")})), Cell(0, 0));
    // An added row gives its first cell, (1,0).
    EXPECT_EQ(FirstChangedCell(PageOf({R("食費", "", "1")}), two), Cell(1, 0));
    // Row 0 differs first, in its amount column, 2.
    EXPECT_EQ(FirstChangedCell(two, PageOf({R("食費", "", "2")})), Cell(0, 2));
}

// The files start in the state the step left: rent posted on 30 May and 2 June. The 31 May memo
// was never saved, so the file lacks "typed".
class ApplyDayChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(May(), may0);
        WriteFileBytes(Jun(), jun0);
    }
    fs::path May() const { return dir.path() / "202405.csv"; }
    fs::path Jun() const { return dir.path() / "202406.csv"; }
    // Posted to 30 May and 2 June; 31 May (shown) had its unsaved memo edited.
    std::vector<DayChange> Step() const {
        return {
            {kMay30, PageOf({R("食費", "", "100")}), PageOf({R("食費", "", "100"), R("家賃", "", "80000")})},
            {kMay31, PageOf({R("食費", "夕食", "800")}), PageOf({R("食費", "夕食", "800", "typed")})},
            {kJun2, DayPage(), PageOf({R("家賃", "", "80000")})}};
    }
    const std::string may0 =
        Sj("20240530,食費,,100,\r\n20240530,家賃,,80000,\r\n20240531,食費,夕食,800,\r\n");
    const std::string jun0 = Sj("20240601,食費,,1,\r\n20240602,家賃,,80000,\r\n");
    TempDir dir;
};

TEST_F(ApplyDayChangesTest, BackAndForwardWriteEveryDayWithTheShownPageAsItStands) {
    const auto step = Step();
    const DayPage shownAfter = step[1].after;
    // Going back writes every day's before page: rent disappears from 30 May and 2 June, while 31
    // May keeps its stored line with no memo.
    StepApplyResult r = ApplyDayChanges(dir.path(), step, StepDirection::Back, kMay31, shownAfter);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ReadFileBytes(May()), Sj("20240530,食費,,100,\r\n20240531,食費,夕食,800,\r\n"));
    EXPECT_EQ(ReadFileBytes(Jun()), Sj("20240601,食費,,1,\r\n"));

    // Going forward writes the after pages, including the typed memo on 31 May.
    r = ApplyDayChanges(dir.path(), step, StepDirection::Forward, kMay31, step[1].before);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(ReadFileBytes(May()),
              Sj("20240530,食費,,100,\r\n20240530,家賃,,80000,\r\n20240531,食費,夕食,800,typed\r\n"));
    EXPECT_EQ(ReadFileBytes(Jun()), Sj("20240601,食費,,1,\r\n20240602,家賃,,80000,\r\n"));
}

TEST_F(ApplyDayChangesTest, ADayChangedElsewhereRefusesTheWholeStep) {
    const auto step = Step();
    // The shown day is judged by its page, not by its older file lines.
    WriteFileBytes(Jun(), Sj("20240601,食費,,1,\r\n20240602,家賃,,75000,\r\n"));
    StepApplyResult r = ApplyDayChanges(dir.path(), step, StepDirection::Back, kMay31, step[1].after);
    EXPECT_FALSE(r.ok());
    ASSERT_TRUE(r.changedElsewhere);
    EXPECT_EQ(*r.changedElsewhere, kJun2);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(ReadFileBytes(May()), may0);

    // The shown page itself no longer matching refuses too.
    WriteFileBytes(Jun(), jun0);
    // The shown 31 May page holds 900 where the step expects 800, so the shown day itself is
    // reported.
    r = ApplyDayChanges(dir.path(), step, StepDirection::Back, kMay31, PageOf({R("食費", "夕食", "900")}));
    ASSERT_TRUE(r.changedElsewhere);
    EXPECT_EQ(*r.changedElsewhere, kMay31);
    EXPECT_EQ(ReadFileBytes(Jun()), jun0);

    // A month file that cannot be read is an error, and nothing is written.
    fs::remove(Jun());
    // A folder in place of the June file makes the read fail before any file is written.
    fs::create_directory(Jun());
    r = ApplyDayChanges(dir.path(), step, StepDirection::Back, kMay31, step[1].after);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->path, Jun().string());
    EXPECT_EQ(ReadFileBytes(May()), may0);
}

// Every system call of the two month files' writes fails in turn: the step is reported failed and both files
// are as they were; when even putting them back fails, that is reported as well.
TEST_F(ApplyDayChangesTest, AFailedWriteLeavesEveryMonthFileAsItWas) {
    const auto step = Step();
    std::array<int, kSysCallKinds> counts{};
    {
        // A clean run in a separate folder counts the system calls, so that each one can be made
        // to fail in turn below.
        TempDir probe;
        WriteFileBytes(probe.path() / "202405.csv", may0);
        WriteFileBytes(probe.path() / "202406.csv", jun0);
        FaultInjector inj;
        ASSERT_TRUE(ApplyDayChanges(probe.path(), step, StepDirection::Back, kMay31, step[1].after).ok());
        counts = inj.Counts();
    }
    // There is one rename per month file, so a fault can land between the May and June
    // replacements.
    ASSERT_EQ(counts[static_cast<int>(SysCall::Rename)], 2);
    int tried = 0;
    for (const FaultPoint& p : AllFaultPoints(counts)) {
        WriteFileBytes(May(), may0);
        WriteFileBytes(Jun(), jun0);
        StepApplyResult r;
        {
            FaultInjector inj;
            inj.Arm(p);
            r = ApplyDayChanges(dir.path(), step, StepDirection::Back, kMay31, step[1].after);
            ASSERT_TRUE(inj.Fired()) << p.Name();
        }
        ++tried;
        ASSERT_TRUE(r.error) << p.Name() << ": a failed write was reported as success";
        EXPECT_EQ(r.error->reason, ReasonOf(p.err)) << p.Name();
        const bool whole = ReadFileBytes(May()) == may0 && ReadFileBytes(Jun()) == jun0;
        // A fault that does not persist must let the step put both files back; a persistent one
        // may also defeat the restore.
        if (!p.persistent) {
            EXPECT_TRUE(whole) << p.Name();
        }
        if (!whole) {
            EXPECT_TRUE(r.restoreError) << p.Name() << ": files left changed without a word";
        }
        // Whatever the fault, no temporary file may remain in the data folder.
        EXPECT_TRUE(LeftoverTemporaries(SnapshotTree(dir.path())).empty()) << p.Name();
    }
    EXPECT_GT(tried, 20);
}

}  // namespace
