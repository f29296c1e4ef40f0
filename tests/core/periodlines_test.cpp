#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MonthFile.h"
#include "support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

void WriteMonth(const fs::path& data, const std::string& ym, const Lines& lines) {
    WriteFileBytes(data / (ym + ".csv"), JoinLines(lines));
}

Lines Load(const fs::path& data, Date date, int closingDay, Lines out = {}) {
    EXPECT_FALSE(LoadPeriodLines(data, PeriodOf(date, closingDay, true), closingDay, out));
    return out;
}

TEST(LoadPeriodLines, ClosingDay25DeliversBothFilesInDayOrder) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202404",
               {
                   "20240428,a,b,1,",
                   "20240420,a,before the period,1,",
                   "20240430,a,b,2,",
                   "20240426,a,first day,3,",
               });
    WriteMonth(tmp.path(), "202405",
               {
                   "20240525,a,last day,4,",
                   "20240503,a,first of the 3rd,5,",
                   "",
                   "20240526,a,after the period,6,",
                   "20240501,a,b,7,",
                   "20240503,a,second of the 3rd,8,",
                   " \t ",
               });
    const Lines got = Load(tmp.path(), MakeDate(2024, 5, 20), 25, {"caller's line"});
    EXPECT_EQ(got, (Lines{
                       "caller's line",
                       "20240426,a,first day,3,",
                       "20240428,a,b,1,",
                       "20240430,a,b,2,",
                       "20240501,a,b,7,",
                       "20240503,a,first of the 3rd,5,",
                       "20240503,a,second of the 3rd,8,",
                       "20240525,a,last day,4,",
                   }));
}

TEST(LoadPeriodLines, ReadsTheFileOfTheLastDayWhenTheFirstIsMissing) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202405", {"20240526,a,b,1,", "20240527,a,b,2,", "20240525,a,b,3,"});
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 6, 1), 25), (Lines{"20240526,a,b,1,", "20240527,a,b,2,"}));
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 8, 1), 25), Lines{});
}

TEST(LoadPeriodLines, WithoutClosingDayAnOddDateFallsBackToSortedOrder) {
    TempDir tmp;
    const Lines file = {"20240520,b,x,1,", "2024x520,a,x,2,", "20240503,B,y,3,", "20240503,a,y,4,"};
    WriteMonth(tmp.path(), "202405", file);
    // The whole file, sorted as text ignoring case (digits before letters).
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 5, 9), 0),
              (Lines{"20240503,a,y,4,", "20240503,B,y,3,", "20240520,b,x,1,", "2024x520,a,x,2,"}));
}

TEST(LoadPeriodLines, WithoutClosingDayTheWholeFileIsDeliveredUnfiltered) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202405", {"20240531,a,x,1,", "20240501,a,x,2,"});
    WriteMonth(tmp.path(), "202406", {"20240601,a,x,3,"});
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 5, 9), 0), (Lines{"20240501,a,x,2,", "20240531,a,x,1,"}));

    // A line of another month inside this file matches no day of the window: sorted fallback.
    WriteMonth(tmp.path(), "202405", {"20240531,a,x,1,", "20240430,a,x,2,"});
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 5, 9), 0), (Lines{"20240430,a,x,2,", "20240531,a,x,1,"}));
}

TEST(LoadPeriodLines, WithClosingDayOnlyWholeDatesInsideThePeriodCount) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202404", {"20240427,a,x,1,"});
    WriteMonth(tmp.path(), "202405", {"2024x520,a,x,2,", "20240510,a,x,3,", "abc,a,x,4,"});
    // A date field that is not a whole number counts as 0 and is filtered out: day order is kept.
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 5, 9), 25), (Lines{"20240427,a,x,1,", "20240510,a,x,3,"}));

    // A whole number inside the range that is no day of the window forces the sorted fallback.
    WriteMonth(tmp.path(), "202405", {"20240510,a,x,3,", "20240500,a,x,5,"});
    EXPECT_EQ(Load(tmp.path(), MakeDate(2024, 5, 9), 25),
              (Lines{"20240427,a,x,1,", "20240500,a,x,5,", "20240510,a,x,3,"}));
}

TEST(LoadPeriodLines, ClosingDay28AfterCommonFebruaryReadsMarchOnce) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202302", {"20230228,a,feb,1,", "20230301,a,misfiled,9,"});
    WriteMonth(tmp.path(), "202303", {"20230328,a,x,2,", "20230301,a,x,3,", "20230329,a,next period,4,"});
    WriteMonth(tmp.path(), "202304", {"20230401,a,x,5,"});
    const AccountingPeriod p = PeriodOf(MakeDate(2023, 3, 10), 28, true);
    ASSERT_EQ(p.firstDay, MakeDate(2023, 3, 1));
    EXPECT_EQ(Load(tmp.path(), MakeDate(2023, 3, 10), 28), (Lines{"20230301,a,x,3,", "20230328,a,x,2,"}));
}

TEST(LoadPeriodLines, UnreadableMonthFileIsReported) {
    TempDir tmp;
    fs::create_directories(tmp.path() / "202405.csv");
    Lines out;
    MaybeError e = LoadPeriodLines(tmp.path(), PeriodOf(MakeDate(2024, 5, 9), 0, true), 0, out);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, (tmp.path() / "202405.csv").string());
    EXPECT_TRUE(out.empty());
}

// A file that cannot be read stops every reader of the period before any line, also of the file read before.
TEST(ForEachPeriodLine, AnUnreadableSecondFileStopsBeforeAnyLine) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202404", {"20240427,a,x,1,"});
    fs::create_directories(tmp.path() / "202405.csv");
    const AccountingPeriod p = PeriodOf(MakeDate(2024, 5, 9), 25, true);
    for (PeriodDates dates : {PeriodDates::InPeriod, PeriodDates::Any}) {
        int given = 0;
        const MaybeError e = ForEachPeriodLine(
            tmp.path(), p, dates, [&](std::string_view, const std::vector<std::string>&) { ++given; });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->path, (tmp.path() / "202405.csv").string());
        EXPECT_EQ(given, 0);
    }
    Lines out{"earlier"};
    EXPECT_TRUE(LoadPeriodLines(tmp.path(), p, 25, out));
    EXPECT_EQ(out, Lines{"earlier"});
}

// Periods on either side of a closing day share a month file: read through one MonthFileTexts it is read
// once, and each period still takes only its own lines from it.
TEST(ForEachPeriodLine, SharedTextsReadAFileOnceForBothPeriods) {
    TempDir tmp;
    WriteMonth(tmp.path(), "202404", {"20240425,a,april,1,", "20240426,a,may,2,"});
    WriteMonth(tmp.path(), "202405", {"20240525,a,may,3,", "20240526,a,june,4,"});
    WriteMonth(tmp.path(), "202406", {"20240625,a,june,5,"});
    MonthFileTexts texts;
    auto linesOf = [&](Date d) {
        Lines got;
        EXPECT_FALSE(ForEachPeriodLine(
            texts, tmp.path(), PeriodOf(d, 25, true), PeriodDates::InPeriod,
            [&](std::string_view line, const std::vector<std::string>&) { got.emplace_back(line); }));
        return got;
    };
    EXPECT_EQ(linesOf(MakeDate(2024, 5, 1)), (Lines{"20240426,a,may,2,", "20240525,a,may,3,"}));
    // Rewritten meanwhile: the June period sees the May file as it was read for May's.
    WriteMonth(tmp.path(), "202405", {"20240526,a,later,9,"});
    EXPECT_EQ(linesOf(MakeDate(2024, 6, 1)), (Lines{"20240526,a,june,4,", "20240625,a,june,5,"}));
    EXPECT_EQ(texts.FilesRead(), 3);
}

// Lines whose date field is passed over before splitting must be exactly those the split field rules out:
// the same date written in other ways still counts as the whole number it reads as.
TEST(ForEachPeriodLine, DateFieldsWrittenOtherwiseCountAsTheNumberTheyRead) {
    TempDir tmp;
    const Lines lines = {
        "20240510,a,plain,1,",          "\"20240510\",a,quoted,2,",
        "020240510,a,nine digits,3,",   "+20240510,a,signed,4,",
        "20240601,a,after,5,",          "20240430,a,before,6,",
        "2024051,a,seven digits,7,",    "20240510",
        "20240510 ,a,blank ends it,8,", "20240501,a,first day,9,",
        "20240531,a,last day,10,",
    };
    WriteMonth(tmp.path(), "202405", lines);
    Lines got;
    ASSERT_FALSE(ForEachPeriodLine(
        tmp.path(), PeriodOf(MakeDate(2024, 5, 9), 0, true), PeriodDates::InPeriod,
        [&](std::string_view line, const std::vector<std::string>&) { got.emplace_back(line); }));
    EXPECT_EQ(got, (Lines{lines[0], lines[1], lines[2], lines[3], lines[7], lines[8], lines[9], lines[10]}));
}

}  // namespace
