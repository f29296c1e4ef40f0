/*
 * Checks PeriodOf, which turns a date, a closing day and a flag into the accounting period that
 * holds the date: its first day, its last day and the date it is named by. A table pins down
 * chosen cases. A sweep then checks every closing day against three whole years for containment,
 * length, naming and tiling. SanitizeClosingDay is checked at the edges of the range it keeps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/AccountingPeriod.h"

namespace {

Date D(int y, unsigned m, unsigned d) { return MakeDate(y, m, d); }
// Counts both ends: for 26 April to 25 May 2024 the sys_days difference is 29, so the length is
// 30.
int Length(const AccountingPeriod& p) {
    return static_cast<int>((std::chrono::sys_days{p.lastDay} - std::chrono::sys_days{p.firstDay}).count()) +
           1;
}

struct PeriodCase {
    const char* note;
    Date date;
    int closingDay;
    bool sime15before;
    Date first, last, naming;
};

TEST(PeriodOf, ExamplesAndEdgeCases) {
    // Closing day 0 gives the calendar month, whatever the flag. A closing day s gives a period
    // from the day after s to day s of the next month. With s = 10 and 20 May 2024 that is 11 May
    // to 10 June, named by its first day because 10 counts as early; s = 25 names by the last day.
    const PeriodCase cases[] = {
        {"calendar month", D(2024, 5, 20), 0, true, D(2024, 5, 1), D(2024, 5, 31), D(2024, 5, 1)},
        {"calendar month, flag ignored", D(2024, 5, 20), 0, false, D(2024, 5, 1), D(2024, 5, 31),
         D(2024, 5, 1)},
        {"leap February", D(2024, 2, 10), 0, true, D(2024, 2, 1), D(2024, 2, 29), D(2024, 2, 1)},
        {"leap February, last day", D(2024, 2, 29), 0, true, D(2024, 2, 1), D(2024, 2, 29), D(2024, 2, 1)},
        {"common February", D(2023, 2, 1), 0, true, D(2023, 2, 1), D(2023, 2, 28), D(2023, 2, 1)},
        {"25th, before closing", D(2024, 5, 20), 25, true, D(2024, 4, 26), D(2024, 5, 25), D(2024, 5, 25)},
        {"25th, on closing day", D(2024, 5, 25), 25, true, D(2024, 4, 26), D(2024, 5, 25), D(2024, 5, 25)},
        {"25th, day after closing", D(2024, 5, 26), 25, false, D(2024, 5, 26), D(2024, 6, 25),
         D(2024, 6, 25)},
        {"25th, after closing", D(2024, 5, 28), 25, true, D(2024, 5, 26), D(2024, 6, 25), D(2024, 6, 25)},
        {"25th, across the year", D(2024, 12, 26), 25, true, D(2024, 12, 26), D(2025, 1, 25), D(2025, 1, 25)},
        {"10th, after closing", D(2024, 5, 20), 10, true, D(2024, 5, 11), D(2024, 6, 10), D(2024, 5, 11)},
        {"10th, before closing", D(2024, 5, 5), 10, false, D(2024, 4, 11), D(2024, 5, 10), D(2024, 4, 11)},
        {"15th early", D(2024, 5, 20), 15, true, D(2024, 5, 16), D(2024, 6, 15), D(2024, 5, 16)},
        {"15th late", D(2024, 5, 20), 15, false, D(2024, 5, 16), D(2024, 6, 15), D(2024, 6, 15)},
        {"15th late, on closing day", D(2024, 5, 15), 15, false, D(2024, 4, 16), D(2024, 5, 15),
         D(2024, 5, 15)},
        {"14th is early either way", D(2024, 5, 20), 14, false, D(2024, 5, 15), D(2024, 6, 14),
         D(2024, 5, 15)},
        {"16th is late either way", D(2024, 5, 20), 16, true, D(2024, 5, 17), D(2024, 6, 16), D(2024, 6, 16)},
        {"1st, New Year's Day", D(2025, 1, 1), 1, true, D(2024, 12, 2), D(2025, 1, 1), D(2024, 12, 2)},
        {"28th in common February", D(2023, 2, 20), 28, true, D(2023, 1, 29), D(2023, 2, 28), D(2023, 2, 28)},
        {"28th, 1 March after common February", D(2023, 3, 10), 28, true, D(2023, 3, 1), D(2023, 3, 28),
         D(2023, 3, 28)},
        {"28th, the 1 March period's first day", D(2023, 3, 1), 28, true, D(2023, 3, 1), D(2023, 3, 28),
         D(2023, 3, 28)},
        {"28th in leap year", D(2024, 3, 10), 28, true, D(2024, 2, 29), D(2024, 3, 28), D(2024, 3, 28)},
        {"28th, 29 March", D(2024, 3, 29), 28, true, D(2024, 3, 29), D(2024, 4, 28), D(2024, 4, 28)},
        {"28th, end of January", D(2023, 1, 31), 28, true, D(2023, 1, 29), D(2023, 2, 28), D(2023, 2, 28)},
        // A hand-edited closing day outside 0..28 means the calendar month.
        {"closing day 31", D(2024, 5, 20), 31, true, D(2024, 5, 1), D(2024, 5, 31), D(2024, 5, 1)},
        {"closing day -3", D(2024, 5, 20), -3, true, D(2024, 5, 1), D(2024, 5, 31), D(2024, 5, 1)},
    };
    for (const auto& c : cases) {
        const AccountingPeriod p = PeriodOf(c.date, c.closingDay, c.sime15before);
        EXPECT_EQ(p.firstDay, c.first) << c.note;
        EXPECT_EQ(p.lastDay, c.last) << c.note;
        EXPECT_EQ(p.namingDate, c.naming) << c.note;
    }
}

// Compares all three dates, so two periods with the same ends but different naming dates differ.
bool SamePeriod(const AccountingPeriod& a, const AccountingPeriod& b) {
    return a.firstDay == b.firstDay && a.lastDay == b.lastDay && a.namingDate == b.namingDate;
}

// Every date of three years under every closing day: the periods contain their date, last 28 to 31 days,
// tile the calendar, and each accounting month has its own name.
TEST(PeriodOf, PeriodsTileTheCalendarUnderEveryClosingDay) {
    // 29 closing days, both flag values and 1,096 days from 2023 to 2025, covering one leap
    // February, two common ones and both year turns.
    for (int s = 0; s <= 28; ++s) {
        for (bool before : {true, false}) {
            // Mirrors which periods are named by their first day: closing day 0 and 1 to 14
            // always, 15 only with the flag set, 16 to 28 never.
            const bool early = s == 0 || (before ? s <= 15 : s <= 14);
            for (Date d = D(2023, 1, 1); d <= D(2025, 12, 31); d = AddDays(d, 1)) {
                SCOPED_TRACE(FormatYmd(d) + " s=" + std::to_string(s) + (before ? " early15" : " late15"));
                const AccountingPeriod p = PeriodOf(d, s, before);
                ASSERT_LE(p.firstDay, d);
                ASSERT_GE(p.lastDay, d);
                // 28 days occurs, for example, as 1 to 28 March 2023 under closing day 28, after
                // the 31-day 29 January to 28 February.
                ASSERT_GE(Length(p), 28);
                ASSERT_LE(Length(p), 31);
                ASSERT_EQ(p.namingDate, early ? p.firstDay : p.lastDay);
                if (s == 0) {
                    ASSERT_EQ(Day(p.firstDay), 1u);
                    ASSERT_EQ(AddDays(p.lastDay, 1), D(Year(d), Month(d), 1) + std::chrono::months{1});
                } else {
                    // Each period ends on the closing day itself, so under closing day 28 no
                    // period ends on 29 February.
                    ASSERT_EQ(Day(p.lastDay), static_cast<unsigned>(s));
                }
                // Tiling: the next day is in the same period unless this is its last day, and the period
                // after starts the day after, named one calendar month later.
                const AccountingPeriod next = PeriodOf(AddDays(d, 1), s, before);
                // Every date before the last day must give the very same period, so no day falls
                // between two periods or belongs to both.
                if (d != p.lastDay) {
                    ASSERT_TRUE(SamePeriod(next, p));
                } else {
                    ASSERT_EQ(next.firstDay, AddDays(p.lastDay, 1));
                    // Consecutive periods must be named exactly one month apart, with no month
                    // skipped or used twice, whether the name comes from the first or the last
                    // day.
                    const auto ym = std::chrono::year_month{p.namingDate.year(), p.namingDate.month()};
                    const auto nextYm =
                        std::chrono::year_month{next.namingDate.year(), next.namingDate.month()};
                    ASSERT_EQ(nextYm, ym + std::chrono::months{1});
                }
            }
        }
    }
}

// Values past 28 and negative values both become 0, the calendar month, which is what the table
// rows for 31 and -3 rely on.
TEST(SanitizeClosingDay, KeepsZeroToTwentyEightOnly) {
    EXPECT_EQ(SanitizeClosingDay(0), 0);
    EXPECT_EQ(SanitizeClosingDay(1), 1);
    EXPECT_EQ(SanitizeClosingDay(28), 28);
    EXPECT_EQ(SanitizeClosingDay(29), 0);
    EXPECT_EQ(SanitizeClosingDay(-1), 0);
}

}  // namespace
