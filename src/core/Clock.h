#pragma once

#include <ctime>
#include <functional>

#include "core/Dates.h"

// The one source of "now": today's date and the backup time stamp. Tests replace it.
struct Clock {
    static std::tm Now();  // local time
    static Date Today();
    static void Set(std::function<std::tm()> source);  // nullptr restores the system clock
};
