#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    EXPECT_EQ(RowsOf(WithRowsAppended(typed, {R("家賃", "", "80000"), R("給料", "", "250000")})),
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
