#include "core/DayPosting.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "core/AtomicFile.h"
#include "core/MonthFile.h"

namespace {

bool IsEmptyRow(const DayPage::Row& r) {
    return std::all_of(r.begin(), r.end(), [](const std::string& c) { return c.empty(); });
}

}  // namespace

DayPage WithRowsAppended(DayPage page, const std::vector<DayPage::Row>& rows) {
    int kept = page.RowCount();
    while (kept > 0 && IsEmptyRow(page.RowAt(kept - 1))) --kept;
    for (int i = page.RowCount() - 1; i >= kept; --i) page.RemoveRow(i);
    // RemoveRow keeps one row; an all-empty page is now that one empty row, which the first new row takes.
    bool fillFirst = kept == 0;
    for (const DayPage::Row& r : rows) {
        if (fillFirst) {
            page.RowAt(0) = r;
            fillFirst = false;
        } else {
            page.AppendRow();
            page.RowAt(page.RowCount() - 1) = r;
        }
    }
    return page;
}

MaybeError AppendRowsToStoredDay(const std::filesystem::path& dataDir, Date date,
                                 const std::vector<DayPage::Row>& rows, DayChange* change) {
    DayPage before;
    if (auto err = LoadDayPage(dataDir, date, before)) return err;
    DayPage after = WithRowsAppended(before, rows);
    if (auto err = SaveDayPage(dataDir, date, after)) return err;
    if (change) *change = DayChange{date, std::move(before), std::move(after)};
    return std::nullopt;
}

StoredDays AppendRowsToStoredDays(const std::filesystem::path& dataDir, const std::vector<DayRows>& days,
                                  const std::function<void(std::size_t)>& stored) {
    // Month files in the order their first day comes; within a file the days keep their order.
    std::vector<std::vector<const DayRows*>> months;
    std::map<int, std::size_t> monthIndex;
    for (const DayRows& d : days) {
        const int ym = Year(d.date) * 100 + static_cast<int>(Month(d.date));
        auto [it, added] = monthIndex.try_emplace(ym, months.size());
        if (added) months.emplace_back();
        months[it->second].push_back(&d);
    }

    StoredDays out;
    for (const auto& month : months) {
        const std::filesystem::path file = MonthFilePath(dataDir, month.front()->date);
        const ReadResult r = ReadWholeFile(file, FileKind::MonthFile);
        // A file that exists but cannot be read must not be replaced: its other days would be lost.
        if (r.status == ReadStatus::Failed) {
            out.error = r.error;
            return out;
        }
        std::vector<std::string> lines;
        if (r.status == ReadStatus::Ok) lines = SplitLines(r.bytes);
        // A day given twice builds on what its first rows made, as a second save of the day would.
        std::map<Date, DayPage> pages;
        std::vector<DayChange> made;
        for (const DayRows* d : month) {
            auto page = pages.find(d->date);
            if (page == pages.end())
                page = pages.emplace(d->date, DayPageFromMonthBytes(r.bytes, d->date)).first;
            DayPage after = WithRowsAppended(page->second, d->rows);
            lines = MergeDayIntoLines(std::move(lines), d->date, after);
            made.push_back(DayChange{d->date, page->second, after});
            page->second = std::move(after);
        }
        const std::string bytes = JoinLines(lines);
        // As with a day-page save, a file the rows leave unchanged is not written.
        if (r.status != ReadStatus::Ok || bytes != r.bytes) {
            if (auto err = WriteFileAtomic(file, bytes)) {
                out.error = err;
                return out;
            }
        }
        std::move(made.begin(), made.end(), std::back_inserter(out.changes));
        if (stored) stored(out.changes.size());
    }
    return out;
}
