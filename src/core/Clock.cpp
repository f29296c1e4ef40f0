/*
 * Gives the local time from an installed source when one is set, otherwise from the system clock,
 * and turns it into today's Date.
 */
#include "core/Clock.h"

namespace {
std::function<std::tm()>& Source() {
    static std::function<std::tm()> source;
    return source;
}
}  // namespace

std::tm Clock::Now() {
    if (Source()) return Source()();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

Date Clock::Today() {
    std::tm tm = Now();
    // std::tm counts years from 1900 and months from 0.
    return MakeDate(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                    static_cast<unsigned>(tm.tm_mday));
}

void Clock::Set(std::function<std::tm()> source) { Source() = std::move(source); }
