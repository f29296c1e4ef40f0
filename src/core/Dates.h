#pragma once

#include <chrono>
#include <string>

using Date = std::chrono::year_month_day;

Date MakeDate(int y, unsigned m, unsigned d);
Date AddDays(Date d, int days);
// Calendar months added with the day clamped to the target month's last day.
Date AddMonthsClamped(Date d, int months);
int DaysInMonth(int y, unsigned m);
int Year(Date d);
unsigned Month(Date d);
unsigned Day(Date d);

std::string FormatYmd(Date d);  // "yyyymmdd"
std::string FormatYm(Date d);   // "yyyymm"
int YmdNumber(Date d);          // yyyymmdd as an integer
// Japanese one-character weekday, Sunday = 0 (UTF-8).
std::string WeekdayShortJa(Date d);
// "yyyy/mm/dd (aaa)" (UTF-8).
std::string DateLabelText(Date d);
