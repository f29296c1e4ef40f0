/*
 * Finds which template due dates still need posting, and records what a confirmation did with
 * them. FindDue collects every template's DueDates and sorts them by date. It keeps only the dates
 * whose day page lacks the template's line, reading each month file once into per-day line groups
 * through LinesByDay. TotalOfDue and ReachesFarBack summarize such a list for the confirmation.
 * RecordHandled writes the user's choices back into doneThrough and skipped, which DueDates reads
 * on the next run.
 */
#include "planning/FixedCostPosting.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>

#include "core/Amount.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/Cp932.h"
#include "core/MonthFile.h"

namespace fs = std::filesystem;

namespace {

// A month file's lines grouped by their date field, each group in file order with a line end after every
// line: what DayPageFromMonthBytes reads for one day, without going over the whole month again.
std::unordered_map<std::string, std::string> LinesByDay(std::string_view bytes) {
    std::unordered_map<std::string, std::string> days;
    std::vector<std::string> f;
    ForEachLine(bytes, [&](std::string_view line) {
        SplitCommaText(line, f);
        if (f.empty()) return;
        // Lines are grouped by their raw first field, so FindDue finds a day only when that field
        // matches FormatYmd's form.
        std::string& day = days[f[0]];
        day += line;
        day += '\n';
    });
    return days;
}

}  // namespace

bool DayHoldsCost(const DayPage& day, const FixedCost& cost) {
    // Amounts are compared as parsed values, so a sum typed differently still matches. An
    // unreadable template amount gives nullopt, which equals only rows whose amount also fails to
    // parse.
    const std::optional<Money> amount = ParseAmount(cost.amount);
    for (const DayPage::Row& r : day.Rows()) {
        if (!SameTextCI(r[DayPage::kCategory], cost.category) || r[DayPage::kDescription] != cost.description)
            continue;
        if (ParseAmount(r[DayPage::kAmount]) == amount) return true;
    }
    return false;
}

DueList FindDue(const fs::path& dataDir, const std::vector<FixedCost>& list, Date today) {
    DueList out;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        for (const Date& d : DueDates(list[i], today)) out.entries.push_back({i, d});
    // stable_sort keeps template order among entries on the same date.
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [](const DueEntry& a, const DueEntry& b) { return a.date < b.date; });

    // Each month file is read and split into days once, when the first due date in it is looked at.
    std::map<int, std::unordered_map<std::string, std::string>> months;
    std::vector<DueEntry> open;
    for (const DueEntry& e : out.entries) {
        // The calendar month as yyyymm is the key of the read-once map.
        const int ym = Year(e.date) * 100 + static_cast<int>(Month(e.date));
        auto it = months.find(ym);
        if (it == months.end()) {
            ReadResult r = ReadWholeFile(MonthFilePath(dataDir, e.date), FileKind::MonthFile);
            // One unreadable month file fails the whole search with no entries, so nothing is
            // offered from a partial read.
            if (r.status == ReadStatus::Failed) return DueList{{}, r.error};
            it = months.emplace(ym, LinesByDay(r.bytes)).first;
        }
        const auto day = it->second.find(FormatYmd(e.date));
        // A day absent from the file is read as empty text.
        const std::string_view lines = day == it->second.end() ? std::string_view() : day->second;
        if (!DayHoldsCost(DayPageFromMonthBytes(lines, e.date), list[e.templateIndex])) open.push_back(e);
    }
    out.entries = std::move(open);
    return out;
}

DueTotal TotalOfDue(const std::vector<FixedCost>& list, const std::vector<DueEntry>& entries) {
    DueTotal out;
    Money sum = 0;
    bool overflow = false;
    for (const DueEntry& e : entries) {
        ++out.count;
        // An entry whose index lies outside list is still counted but adds nothing.
        if (e.templateIndex < 0 || e.templateIndex >= static_cast<int>(list.size())) continue;
        // After the first overflow, total stays nullopt while counting goes on.
        if (!CheckedAdd(sum, AmountValue(list[e.templateIndex].amount))) overflow = true;
    }
    if (!overflow) out.total = sum;
    return out;
}

bool ReachesFarBack(const std::vector<DueEntry>& entries, Date today) {
    // Only entries strictly before the same day a year ago count as far back.
    const Date yearAgo = AddMonthsClamped(today, -12);
    return std::any_of(entries.begin(), entries.end(), [&](const DueEntry& e) { return e.date < yearAgo; });
}

void RecordHandled(std::vector<FixedCost>& list, const std::vector<DueEntry>& posted,
                   const std::vector<DueEntry>& skipped, const std::vector<DueEntry>& stillDue) {
    enum Outcome { kPosted, kSkipped, kDue };
    std::map<int, std::map<Date, Outcome>> byTemplate;
    // The later loops overwrite the earlier ones, so a date that appears in several lists takes
    // stillDue over skipped, and skipped over posted.
    for (const DueEntry& e : posted) byTemplate[e.templateIndex][e.date] = kPosted;
    for (const DueEntry& e : skipped) byTemplate[e.templateIndex][e.date] = kSkipped;
    for (const DueEntry& e : stillDue) byTemplate[e.templateIndex][e.date] = kDue;
    for (auto& [index, outcomes] : byTemplate) {
        if (index < 0 || index >= static_cast<int>(list.size())) continue;
        FixedCost& c = list[index];
        bool blocked = false;
        // std::map gives each template's outcomes in date order. Once a still-due date is met,
        // later dates cannot move doneThrough; only the skips among them are kept. Example: Jan
        // posted, Feb due, Mar skipped gives doneThrough Jan and skipped Mar.
        for (const auto& [date, outcome] : outcomes) {
            if (outcome == kDue) blocked = true;
            if (blocked) {
                if (outcome == kSkipped) c.skipped.push_back(date);
            } else if (!c.doneThrough || date > *c.doneThrough) {
                c.doneThrough = date;
            }
        }
        // The skips are sorted and deduplicated, and any now covered by doneThrough are dropped.
        std::sort(c.skipped.begin(), c.skipped.end());
        c.skipped.erase(std::unique(c.skipped.begin(), c.skipped.end()), c.skipped.end());
        if (c.doneThrough) std::erase_if(c.skipped, [&](const Date& d) { return d <= *c.doneThrough; });
    }
}
