/*
 * Reads, checks and writes the fixed-cost template file, and works out each template's due dates.
 * ReadFixedCosts turns each comma line into a FixedCost. A line that fails to parse or fails
 * IsValidFixedCost is counted as damaged and not kept. FixedCostFileBytes writes the fields back
 * in the same order, so a list that is read and written again keeps its lines. DueDates steps over
 * month indexes from the start month (or the doneThrough month) to today's month, cut off at the
 * end month, and asks DueDateIn for the day in each month.
 */
#include "planning/FixedCost.h"

#include <algorithm>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaFile.h"
#include "core/CommaText.h"
#include "core/MonthFile.h"

namespace {

constexpr int kMinYear = 1900;
constexpr int kMaxYear = 9999;

// Counts months from year 0 so that months compare and step as plain integers: March 2024 is
// 2024*12+2 = 24290, and i/12 and i%12+1 turn it back into 2024 and 3.
int MonthIndex(int year, int month) { return year * 12 + (month - 1); }

// Accepts only text that IsWholeNumber takes and that lies within lo..hi, both ends included;
// anything else gives nullopt.
std::optional<int> WholeIn(const std::string& text, int lo, int hi) {
    std::int32_t v = 0;
    if (!IsWholeNumber(text, &v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// Takes exactly eight digits as yyyymmdd: 20240229 splits into 2024, 2 and 29. MakeDate must then
// give a valid date, and the year must be at least kMinYear.
std::optional<Date> ParseYmd(const std::string& text) {
    std::int32_t v = 0;
    if (text.size() != 8 || !IsWholeNumber(text, &v)) return std::nullopt;
    const Date d = MakeDate(v / 10000, static_cast<unsigned>(v / 100 % 100), static_cast<unsigned>(v % 100));
    if (!d.ok() || Year(d) < kMinYear) return std::nullopt;
    return d;
}

// "yyyymm" into year and month.
bool ParseYm(const std::string& text, int& year, int& month) {
    // Takes exactly six digits as yyyymm: 202413 splits into 2024 and 13, and the month check
    // refuses it.
    std::int32_t v = 0;
    if (text.size() != 6 || !IsWholeNumber(text, &v)) return false;
    year = v / 100;
    month = v % 100;
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12;
}

std::string Ym(int year, int month) { return std::to_string(year * 100 + month); }

}  // namespace

Date DueDateIn(const FixedCost& cost, int year, unsigned month) {
    const int last = DaysInMonth(year, month);
    const int day = cost.day == FixedCost::kLastDay ? last : std::min(cost.day, last);
    return MakeDate(year, month, static_cast<unsigned>(day));
}

std::vector<Date> DueDates(const FixedCost& cost, Date today) {
    std::vector<Date> out;
    // The doneThrough month itself is walked again, because a later day in that month may still be
    // due; dates up to doneThrough are dropped inside the loop.
    int from = MonthIndex(cost.startYear, cost.startMonth);
    if (cost.doneThrough)
        from = std::max(from, MonthIndex(Year(*cost.doneThrough), Month(*cost.doneThrough)));
    int to = MonthIndex(Year(today), Month(today));
    if (cost.endYear) to = std::min(to, MonthIndex(cost.endYear, cost.endMonth));
    for (int i = from; i <= to; ++i) {
        const int year = i / 12;
        const unsigned month = static_cast<unsigned>(i % 12 + 1);
        // A yearly template keeps only its one month in each year.
        if (cost.yearlyMonth && static_cast<int>(month) != cost.yearlyMonth) continue;
        const Date d = DueDateIn(cost, year, month);
        // A date in today's month can still lie after today.
        if (d > today || (cost.doneThrough && d <= *cost.doneThrough)) continue;
        if (std::find(cost.skipped.begin(), cost.skipped.end(), d) != cost.skipped.end()) continue;
        out.push_back(d);
    }
    return out;
}

bool IsValidFixedCost(const FixedCost& c) {
    if (c.category.empty() || !ParseAmount(c.amount)) return false;
    if (c.day < 0 || c.day > 31 || c.yearlyMonth < 0 || c.yearlyMonth > 12) return false;
    if (c.startYear < kMinYear || c.startYear > kMaxYear || c.startMonth < 1 || c.startMonth > 12)
        return false;
    if (c.endYear == 0) return true;
    if (c.endYear < kMinYear || c.endYear > kMaxYear || c.endMonth < 1 || c.endMonth > 12) return false;
    return MonthIndex(c.endYear, c.endMonth) >= MonthIndex(c.startYear, c.startMonth);
}

std::filesystem::path FixedCostFilePath(const std::filesystem::path& userDir) {
    return userDir / "fixedcost.csv";
}

FixedCostRead ReadFixedCosts(const std::filesystem::path& file) {
    FixedCostRead out;
    out.error = ForEachCommaLineOfFile(file, FileKind::PlanningFile, [&](std::vector<std::string> f) {
        // Short lines are padded to ten fields so that f[0]..f[9] can always be read. Every field
        // from index 9 on is a skipped date, so a longer line keeps all of them.
        if (f.size() < 10) f.resize(10);  // empty trailing fields are not written
        FixedCost c;
        c.category = f[0];
        c.description = f[1];
        c.amount = f[2];
        c.memo = f[3];
        const auto day = WholeIn(f[4], 0, 31);
        const auto cycle = WholeIn(f[5], 0, 12);
        // ok chains the checks: once one field fails, the later fields are not parsed and the line
        // is counted as damaged.
        bool ok = day && cycle && ParseYm(f[6], c.startYear, c.startMonth);
        if (ok) {
            c.day = *day;
            c.yearlyMonth = *cycle;
        }
        if (ok && !f[7].empty()) ok = ParseYm(f[7], c.endYear, c.endMonth);
        // The assignment stores the parsed date, and has_value tells whether it parsed.
        if (ok && !f[8].empty()) ok = (c.doneThrough = ParseYmd(f[8])).has_value();
        for (size_t i = 9; ok && i < f.size(); ++i) {
            if (f[i].empty()) continue;
            const auto d = ParseYmd(f[i]);
            if (d) c.skipped.push_back(*d);
            ok = d.has_value();
        }
        if (!ok || !IsValidFixedCost(c)) {
            ++out.damagedLines;
            return;
        }
        // Skipped dates are kept in date order, whatever their order on the line.
        std::sort(c.skipped.begin(), c.skipped.end());
        out.list.push_back(std::move(c));
    });
    return out;
}

std::string FixedCostFileBytes(const std::vector<FixedCost>& list) {
    std::vector<std::string> lines;
    for (const FixedCost& c : list) {
        // Uses the same field order that ReadFixedCosts reads. An unset end or doneThrough becomes
        // an empty field, and the skipped dates follow from the tenth field on.
        std::vector<std::string> f = {c.category,
                                      c.description,
                                      c.amount,
                                      c.memo,
                                      std::to_string(c.day),
                                      std::to_string(c.yearlyMonth),
                                      Ym(c.startYear, c.startMonth),
                                      c.endYear ? Ym(c.endYear, c.endMonth) : std::string(),
                                      c.doneThrough ? FormatYmd(*c.doneThrough) : std::string()};
        for (const Date& d : c.skipped) f.push_back(FormatYmd(d));
        lines.push_back(JoinCommaText(f));
    }
    return JoinLines(lines);
}

MaybeError WriteFixedCosts(const std::filesystem::path& file, const std::vector<FixedCost>& list) {
    return WriteFileAtomic(file, FixedCostFileBytes(list));
}
