#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FaultInjection.h"
#include "core/DayPosting.h"
#include "core/MonthFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

DayPage::Row R(const char* c, const char* d, const char* a) { return {Sj(c), Sj(d), Sj(a), ""}; }

std::vector<DayPage::Row> RowsOf(const DayPage& p) { return p.Rows(); }

}  // namespace

TEST(DayPosting, RowsFollowTheLastFilledRowAndReplaceAnEmptyDay) {
    DayPage empty;
    EXPECT_EQ(RowsOf(WithRowsAppended(empty, {R("家賃", "", "80000")})),
              (std::vector<DayPage::Row>{R("家賃", "", "80000")}));

    DayPage typed;
    typed.RowAt(0) = R("食費", "昼", "800");
    typed.AppendRow();  // the empty row the user opened stays out of the way
    EXPECT_EQ(
        RowsOf(WithRowsAppended(typed, {R("家賃", "", "80000"), R("給料", "", "250000")})),
        (std::vector<DayPage::Row>{R("食費", "昼", "800"), R("家賃", "", "80000"), R("給料", "", "250000")}));
}

TEST(DayPosting, StoredDayKeepsItsLinesTogetherAndOtherDaysUntouched) {
    TempDir tmp;
    const fs::path data = tmp.path();
    const Date may3 = MakeDate(2024, 5, 3);
    WriteFileBytes(data / "202405.csv", Sj("20240503,食費,昼,800,\r\n20240504,食費,夜,1200,\r\n"));

    DayChange change;
    ASSERT_FALSE(AppendRowsToStoredDay(data, may3, {R("家賃", "5月分", "80000")}, &change));
    EXPECT_EQ(ReadFileBytes(data / "202405.csv"),
              Sj("20240504,食費,夜,1200,\r\n20240503,食費,昼,800,\r\n20240503,家賃,5月分,80000,\r\n"));
    EXPECT_EQ(RowsOf(change.before), (std::vector<DayPage::Row>{R("食費", "昼", "800")}));
    EXPECT_EQ(change.after.RowCount(), 2);

    // A month file that cannot be read is reported and nothing is written.
    fs::create_directory(data / "202406.csv");
    auto err = AppendRowsToStoredDay(data, MakeDate(2024, 6, 1), {R("家賃", "", "80000")});
    ASSERT_TRUE(err);
    EXPECT_NE(err->path.find("202406.csv"), std::string::npos);
}

// Several months, a day given twice, a day that only had an empty row, a month file that does not exist yet:
// one write per file, and the bytes one day save after another would leave.
TEST(DayPosting, ManyDaysGiveTheBytesOfOneDaySaveAfterAnother) {
    const std::string may =
        Sj("20240503,食費,昼,800,\r\n20240504,食費,夜,1200,\r\n20240503,交通費,,300,\r\n");
    const std::string june = Sj("20240601,食費,朝,400,\r\n,,,,\r\n");
    const std::vector<DayRows> days = {
        {MakeDate(2024, 5, 3), {R("家賃", "5月分", "80000")}},
        {MakeDate(2024, 5, 10), {R("給料", "", "250000"), R("", "メモだけ", "")}},
        {MakeDate(2024, 6, 1), {R("家賃", "6月分", "80000")}},
        {MakeDate(2024, 5, 3), {R("電気", "", "5000")}},
        {MakeDate(2024, 7, 2), {R("家賃", "7月分", "80000")}}};
    TempDir batched, oneByOne;
    for (const fs::path& d : {batched.path(), oneByOne.path()}) {
        WriteFileBytes(d / "202405.csv", may);
        WriteFileBytes(d / "202406.csv", june);
    }

    int calls = 0;
    std::vector<size_t> counts;
    const StoredDays written = AppendRowsToStoredDays(batched.path(), days, [&](size_t n) {
        ++calls;
        counts.push_back(n);
    });
    ASSERT_FALSE(written.error);
    std::vector<DayChange> expected;
    for (const DayRows& d : days) {
        DayChange c;
        ASSERT_FALSE(AppendRowsToStoredDay(oneByOne.path(), d.date, d.rows, &c));
        expected.push_back(c);
    }
    // One day save after another in the order the month files come: May's days first, then June, then July.
    for (const char* name : {"202405.csv", "202406.csv", "202407.csv"})
        EXPECT_EQ(ReadFileBytes(batched.path() / name), ReadFileBytes(oneByOne.path() / name)) << name;
    EXPECT_EQ(counts, (std::vector<size_t>{3, 4, 5}));

    ASSERT_EQ(written.changes.size(), 5u);
    const std::vector<size_t> order = {0, 1, 3, 2, 4};  // month by month, the days in the order given
    for (size_t i = 0; i < order.size(); ++i) {
        const DayChange& got = written.changes[i];
        const DayChange& want = expected[order[i]];
        EXPECT_EQ(got.date, want.date) << i;
        EXPECT_EQ(RowsOf(got.before), RowsOf(want.before)) << i;
        EXPECT_EQ(RowsOf(got.after), RowsOf(want.after)) << i;
    }
    // The second posting to May 3 starts from what the first left.
    EXPECT_EQ(RowsOf(written.changes[2].before), RowsOf(written.changes[0].after));
}

// The second of three month files cannot be read, or its write fails on a full disk: the first is written
// whole, the second and third are left as they were, and the stored days are those of the first.
TEST(DayPosting, ManyDaysStopAtTheFirstMonthFileThatFails) {
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "full disk");
        TempDir tmp;
        const fs::path data = tmp.path();
        const std::string may = Sj("20240503,食費,昼,800,\r\n");
        const std::string june = Sj("20240601,食費,朝,400,\r\n");
        const std::string july = Sj("20240702,食費,夜,900,\r\n");
        WriteFileBytes(data / "202405.csv", may);
        if (unreadable)
            fs::create_directory(data / "202406.csv");
        else
            WriteFileBytes(data / "202406.csv", june);
        WriteFileBytes(data / "202407.csv", july);

        FaultInjector faults;
        if (!unreadable) faults.Arm({SysCall::Rename, 2, false, ENOSPC});
        const StoredDays written =
            AppendRowsToStoredDays(data, {{MakeDate(2024, 5, 3), {R("家賃", "", "80000")}},
                                          {MakeDate(2024, 5, 20), {R("電気", "", "5000")}},
                                          {MakeDate(2024, 6, 1), {R("家賃", "", "80000")}},
                                          {MakeDate(2024, 7, 2), {R("家賃", "", "80000")}}});
        ASSERT_TRUE(written.error);
        EXPECT_NE(written.error->path.find("202406.csv"), std::string::npos);
        ASSERT_EQ(written.changes.size(), 2u);
        EXPECT_EQ(written.changes[0].date, MakeDate(2024, 5, 3));
        EXPECT_EQ(written.changes[1].date, MakeDate(2024, 5, 20));
        EXPECT_EQ(ReadFileBytes(data / "202405.csv"),
                  may + Sj("20240503,家賃,,80000,\r\n20240520,電気,,5000,\r\n"));
        if (unreadable)
            EXPECT_TRUE(fs::is_directory(data / "202406.csv"));
        else
            EXPECT_EQ(ReadFileBytes(data / "202406.csv"), june);
        EXPECT_EQ(ReadFileBytes(data / "202407.csv"), july);
    }
}
