/*
 * Finds the accounting period that contains a date, given a closing day. Closing day 0 means
 * calendar months. Otherwise a period runs from the day after the closing day to the closing day
 * of the next month, and namingDate picks which end names it.
 */
#include "core/AccountingPeriod.h"

using namespace std::chrono;

// Closing days outside 0..28 fall back to 0, so any closing day kept exists in every month.
int SanitizeClosingDay(int closingDay) { return closingDay >= 0 && closingDay <= 28 ? closingDay : 0; }

AccountingPeriod PeriodOf(Date date, int s, bool sime15before) {
    s = SanitizeClosingDay(s);
    const int y = Year(date);
    const unsigned m = Month(date);
    const int d = static_cast<int>(Day(date));
    AccountingPeriod p;
    if (s == 0) {
        p.firstDay = MakeDate(y, m, 1);
        p.lastDay = MakeDate(y, m, static_cast<unsigned>(DaysInMonth(y, m)));
        p.namingDate = p.firstDay;
        return p;
    }
    const unsigned us = static_cast<unsigned>(s);
    // Example with closing day 20: 25 March gives 21 March to 20 April, while 10 March or 20 March
    // gives 21 February to 20 March.
    if (s < d) {
        p.firstDay = AddDays(MakeDate(y, m, us), 1);
    } else {
        year_month prev = year_month{year{y}, month{m}} - months{1};
        p.firstDay = AddDays(prev.year() / prev.month() / day{us}, 1);
    }
    year_month next = year_month{p.firstDay.year(), p.firstDay.month()} + months{1};
    p.lastDay = next.year() / next.month() / day{us};
    if ((sys_days{p.lastDay} - sys_days{p.firstDay}).count() > 31) {
        p.lastDay = p.firstDay.year() / p.firstDay.month() / day{us};
    }
    // Closing days up to 15 (or up to 14 when sime15before is false) name the period by its first
    // day; later ones by its last day.
    const bool early = sime15before ? s <= 15 : s <= 14;
    p.namingDate = early ? p.firstDay : p.lastDay;
    return p;
}
