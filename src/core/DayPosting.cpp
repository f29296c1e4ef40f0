#include "core/DayPosting.h"

#include <algorithm>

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
