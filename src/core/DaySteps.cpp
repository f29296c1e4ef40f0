/*
 * Applies a recorded step of day changes to the month files, either taking it back or making it
 * again. ApplyDayChanges groups the changes by month and reads each month file once. It checks
 * every day against the page the direction expects, runs the caller's hook, then merges the wanted
 * pages into each file's lines and writes the changed files in month order. When a write fails,
 * PutBack restores the files written so far from the bytes read at the start. MergeDayChanges,
 * StepLandingDay and FirstChangedCell prepare a step and choose where the view lands after it.
 */
#include "core/DaySteps.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/AtomicFile.h"
#include "core/MonthFile.h"

namespace fs = std::filesystem;

namespace {

// The page a day must hold before the step: going back that is the step's after page, going
// forward its before page.
const DayPage& Expected(const DayChange& c, StepDirection d) {
    return d == StepDirection::Back ? c.after : c.before;
}
// The page the day is given, always the side opposite to Expected.
const DayPage& Wanted(const DayChange& c, StepDirection d) {
    return d == StepDirection::Back ? c.before : c.after;
}

// One month file of a step: its path, the changes of its days in the order they came, and the file
// as read before any write, used both to skip unchanged files and to restore them.
struct MonthWork {
    fs::path file;
    std::vector<const DayChange*> days;
    ReadResult old;
};

// When neither read succeeded only the statuses are compared, so a file that was missing and still
// is counts as unchanged.
bool SameAsBefore(const MonthWork& m) {
    ReadResult now = ReadWholeFile(m.file, FileKind::MonthFile);
    if (now.status != m.old.status) return false;
    return now.status != ReadStatus::Ok || now.bytes == m.old.bytes;
}

// Gives the files their old content back (a file that did not exist is removed); the first failure.
MaybeError PutBack(const std::vector<const MonthWork*>& files) {
    // Keeps going after a failure so every file is tried; only the first error is returned.
    MaybeError first;
    for (const MonthWork* m : files) {
        // A file that already holds its old content, such as one whose write failed before
        // replacing it, is not touched again.
        if (SameAsBefore(*m)) continue;
        MaybeError e;
        if (m->old.status == ReadStatus::Missing) {
            std::error_code ec;
            fs::remove(m->file, ec);
            if (ec) e = MakeFileError(m->file.string(), ec.value());
        } else {
            e = WriteFileAtomic(m->file, m->old.bytes);
        }
        if (e && !first) first = e;
    }
    return first;
}

}  // namespace

// Each page is merged into an empty month and the resulting lines are compared, so only what would
// be stored can make a difference.
bool SameStoredEntries(Date date, const DayPage& a, const DayPage& b) {
    return MergeDayIntoLines({}, date, a) == MergeDayIntoLines({}, date, b);
}

// The first change of a day is copied whole, and each later change replaces only its after page.
// For example, A→B then B→C for one day becomes A→C, while A→B then B→A becomes A→A and is dropped
// by the row comparison. The map yields the date order.
std::vector<DayChange> MergeDayChanges(std::vector<DayChange> changes) {
    std::map<Date, DayChange> byDay;
    for (DayChange& c : changes) {
        auto [it, fresh] = byDay.try_emplace(c.date, c);
        if (!fresh) it->second.after = std::move(c.after);
    }
    std::vector<DayChange> out;
    for (auto& [day, c] : byDay)
        if (c.before.Rows() != c.after.Rows()) out.push_back(std::move(c));
    return out;
}

// A single pass returns shown as soon as it appears and otherwise keeps the earliest date,
// whatever order the changes come in.
Date StepLandingDay(const std::vector<DayChange>& changes, Date shown) {
    if (changes.empty()) return shown;
    Date first = changes.front().date;
    for (const DayChange& c : changes) {
        if (c.date == shown) return shown;
        first = std::min(first, c.date);
    }
    return first;
}

// Walks the rows of to: a row past the end of from is new, so its first column is reported; only
// columns 0 to 3 of a row are compared.
std::pair<int, int> FirstChangedCell(const DayPage& from, const DayPage& to) {
    for (int r = 0; r < to.RowCount(); ++r) {
        if (r >= from.RowCount()) return {r, 0};
        for (int c = 0; c < 4; ++c)
            if (from.Cell(r, c) != to.Cell(r, c)) return {r, c};
    }
    // Rows were only removed at the end: the new last row.
    if (from.RowCount() > to.RowCount()) return {to.RowCount() - 1, 0};
    // Same row count and every compared cell equal.
    return {0, 0};
}

StepApplyResult ApplyDayChanges(const fs::path& dataDir, const std::vector<DayChange>& changes,
                                StepDirection direction, Date shown, const DayPage& shownPage,
                                const std::function<MaybeError()>& beforeWrites) {
    StepApplyResult out;
    // Several changes in one month share one MonthWork, so they are all merged into a single read
    // of its file and written once.
    std::map<std::string, MonthWork> months;  // by yyyymm: files are read, checked and written in month order
    for (const DayChange& c : changes) {
        MonthWork& m = months[FormatYm(c.date)];
        m.file = MonthFilePath(dataDir, c.date);
        m.days.push_back(&c);
    }

    // Every day is checked before anything is written.
    for (auto& [ym, m] : months) {
        // These bytes are both the base of the merge and what PutBack writes back.
        m.old = ReadWholeFile(m.file, FileKind::MonthFile);
        // A missing file is acceptable and holds empty days; only a failed read stops the step,
        // before anything is written.
        if (m.old.status == ReadStatus::Failed) {
            out.error = m.old.error;
            return out;
        }
        for (const DayChange* c : m.days) {
            // The shown day is checked against the page on screen because its unsaved edits are
            // what the step must match; a day whose file is missing holds an empty page.
            const DayPage stored = c->date == shown ? shownPage
                                   : m.old.status == ReadStatus::Ok
                                       ? DayPageFromMonthBytes(m.old.bytes, c->date)
                                       : DayPage();
            // Stops at the first day that differs and reports it, with nothing written.
            if (!SameStoredEntries(c->date, stored, Expected(*c, direction))) {
                out.changedElsewhere = c->date;
                return out;
            }
        }
    }

    // Runs only after every month has passed the check; its error leaves every month file
    // untouched.
    if (beforeWrites) {
        if (auto e = beforeWrites()) {
            out.error = e;
            return out;
        }
    }
    std::vector<const MonthWork*> touched;
    for (auto& [ym, m] : months) {
        std::vector<std::string> lines;
        // A missing file starts from no lines, so the merged days make up the whole new file.
        if (m.old.status == ReadStatus::Ok) lines = SplitLines(m.old.bytes);
        for (const DayChange* c : m.days)
            lines = MergeDayIntoLines(std::move(lines), c->date, Wanted(*c, direction));
        const std::string bytes = JoinLines(lines);
        // An existing file that would get back its exact bytes is neither written nor put back.
        if (m.old.status == ReadStatus::Ok && bytes == m.old.bytes) continue;
        // Counted before the write: a write that fails late may already have replaced the file.
        touched.push_back(&m);
        // Months after the failing one are not attempted.
        if (auto e = WriteFileAtomic(m.file, bytes)) {
            out.error = e;
            out.restoreError = PutBack(touched);
            return out;
        }
    }
    return out;
}
