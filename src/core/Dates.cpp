/*
 * Thin wrappers over the std::chrono calendar types that build and shift dates, give month lengths
 * and turn a Date into fixed-width text or a number.
 */
#include "core/Dates.h"

#include <cstdio>

using namespace std::chrono;

Date MakeDate(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

// Going through sys_days carries over month and year ends: 2024-12-31 plus 1 is 2025-01-01.
Date AddDays(Date d, int days) { return Date{sys_days{d} + std::chrono::days{days}}; }

int DaysInMonth(int y, unsigned m) {
    return static_cast<int>(static_cast<unsigned>((year{y} / month{m} / last).day()));
}

// year_month arithmetic carries the year (2024-11 plus 3 is 2025-02). The day is then clamped, so
// 2024-01-31 plus 1 gives 2024-02-29.
Date AddMonthsClamped(Date d, int months) {
    year_month ym = year_month{d.year(), d.month()} + std::chrono::months{months};
    unsigned last = static_cast<unsigned>(year_month_day_last{ym.year(), month_day_last{ym.month()}}.day());
    unsigned dd = static_cast<unsigned>(d.day());
    return ym.year() / ym.month() / day{dd < last ? dd : last};
}

int Year(Date d) { return static_cast<int>(d.year()); }
unsigned Month(Date d) { return static_cast<unsigned>(d.month()); }
unsigned Day(Date d) { return static_cast<unsigned>(d.day()); }

std::string FormatYmd(Date d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02u%02u", Year(d), Month(d), Day(d));
    return b;
}

std::string FormatYm(Date d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02u", Year(d), Month(d));
    return b;
}

// For example, 2024-12-13 gives 20241213; for years from 0 upward these integers order like the
// dates.
int YmdNumber(Date d) {
    return Year(d) * 10000 + static_cast<int>(Month(d)) * 100 + static_cast<int>(Day(d));
}

std::string WeekdayShortJa(Date d) {
    static const char* const kNames[7] = {"日", "月", "火", "水", "木", "金", "土"};
    // c_encoding numbers Sunday 0 through Saturday 6, which is the index into kNames.
    return kNames[weekday{sys_days{d}}.c_encoding()];
}

std::string DateLabelText(Date d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d/%02u/%02u (", Year(d), Month(d), Day(d));
    return std::string(b) + WeekdayShortJa(d) + ")";
}
