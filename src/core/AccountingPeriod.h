#pragma once

#include "core/Dates.h"

struct AccountingPeriod {
    Date firstDay;
    Date lastDay;
    Date namingDate;  // its year and month name the accounting month
};

// The accounting period containing date under closing day 0..28.
AccountingPeriod PeriodOf(Date date, int closingDay, bool sime15before);

// Closing days outside 0..28 (only from a hand-edited ini.ini) mean the calendar month.
int SanitizeClosingDay(int closingDay);
