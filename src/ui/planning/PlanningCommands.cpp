#include "ui/planning/PlanningCommands.h"

#include <map>

#include "core/Clock.h"
#include "planning/FixedCostPosting.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"
#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"
#include "ui/planning/Tbudgetform.h"
#include "ui/planning/Tfixedcostform.h"
#include "ui/planning/Tfixedpostform.h"
#include "ui/reports/MainReportSources.h"

void RunBudget(Ledger& ledger, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    Tbudgetform form(ReportSourcesOf(ledger), ledger.folders().user, &ledger.spending(), parent);
    form.Execute(ledger.shownDate());
}

void RunFixedCosts(Ledger& ledger, QWidget* parent) {
    if (!TellFileError(parent, ledger.SavePage())) return;
    {
        Tfixedcostform form(ledger.categories(), ledger.folders().user, Clock::Today(), parent);
        form.Execute();
    }
    RunFixedCostCheck(ledger, parent);
}

namespace {

// Writes the checked entries day by day in date order: the shown day through the page, the other days of a
// month with one write of its month file. Stops at the first failure; posted gets what was written.
MaybeError PostEntries(Ledger& ledger, const std::vector<FixedCost>& list,
                       const std::vector<DueEntry>& checked, std::vector<DueEntry>& posted,
                       std::vector<DayChange>& changes) {
    // month (yyyymm) → day → entries, all in date order; template order within a day.
    std::map<int, std::map<Date, std::vector<DueEntry>>> months;
    for (const DueEntry& e : checked)
        months[Year(e.date) * 100 + static_cast<int>(Month(e.date))][e.date].push_back(e);
    const Date shown = ledger.shownDate();
    for (const auto& [ym, days] : months) {
        std::vector<DayRows> stored;
        std::vector<DueEntry> storedEntries;
        for (const auto& [date, entries] : days) {
            std::vector<DayPage::Row> rows;
            for (const DueEntry& e : entries) rows.push_back(list[e.templateIndex].Row());
            if (date == shown) {
                DayChange change;
                if (auto err = ledger.PostRows(date, rows, &change)) return err;
                changes.push_back(std::move(change));
                posted.insert(posted.end(), entries.begin(), entries.end());
            } else {
                stored.push_back({date, std::move(rows)});
                storedEntries.insert(storedEntries.end(), entries.begin(), entries.end());
            }
        }
        StoredDays written = AppendRowsToStoredDays(ledger.folders().data, stored);
        if (written.error) return written.error;  // one month file: nothing of it was written
        for (DayChange& c : written.changes) changes.push_back(std::move(c));
        posted.insert(posted.end(), storedEntries.begin(), storedEntries.end());
    }
    return std::nullopt;
}

}  // namespace

void RunFixedCostCheck(Ledger& ledger, QWidget* parent) {
    const std::filesystem::path file = FixedCostFilePath(ledger.folders().user);
    FixedCostRead read = ReadFixedCosts(file);
    if (read.Damaged()) {
        const QString why = read.error ? FileErrorText(*read.error)
                                       : QStringLiteral("固定費ファイル %1 に読めない行があります。")
                                             .arg(QString::fromStdString(file.string()));
        AppDialogs().Tell(parent, QStringLiteral("固定費の記帳"),
                          why + QStringLiteral("\n固定費は記帳しません。"), Dialogs::Icon::Warning);
        return;
    }
    if (read.list.empty()) return;
    // The page on screen may hold edits the month file has not seen yet.
    if (!TellFileError(parent, ledger.SavePage())) return;
    const DueList due = FindDue(ledger.folders().data, read.list, Clock::Today());
    if (due.error) {
        AppDialogs().Tell(parent, QStringLiteral("error"), FileErrorText(*due.error), Dialogs::Icon::Error);
        return;
    }
    if (due.entries.empty()) return;

    Tfixedpostform form(read.list, due.entries, Clock::Today(), parent);
    if (form.exec() != QDialog::Accepted) return;

    const std::vector<DueEntry> checked = form.Checked();
    std::vector<DueEntry> posted;
    std::vector<DayChange> changes;
    const MaybeError postError = PostEntries(ledger, read.list, checked, posted, changes);
    std::vector<DueEntry> left = form.Left();
    for (const DueEntry& e : checked)
        if (std::find(posted.begin(), posted.end(), e) == posted.end()) left.push_back(e);

    std::vector<FixedCost> updated = read.list;
    RecordHandled(updated, posted, form.Skipped(), left);
    // The entries are in the month files first: what was posted is found there even if the bookkeeping's
    // write fails; only the skips would be asked again.
    MaybeError bookkeepingError;
    if (updated != read.list) bookkeepingError = WriteFixedCosts(file, updated);
    // The step takes the bookkeeping back with the entries, so that undoing makes the dates due again.
    // A write that failed after its rename has still replaced the file.
    std::optional<BookkeepingChange> bookkeeping;
    if (updated != read.list && (!bookkeepingError || ReadFixedCosts(file).list == updated))
        bookkeeping = BookkeepingChange{read.list, updated};
    if (!changes.empty())
        ledger.RecordDayChanges(QStringLiteral("固定費の記帳"), std::move(changes), std::move(bookkeeping));
    TellFileError(parent, ledger.RefreshMonthTotal());
    if (postError)
        AppDialogs().Tell(parent, QStringLiteral("error"), FileErrorText(*postError), Dialogs::Icon::Error);
    if (bookkeepingError)
        AppDialogs().Tell(parent, QStringLiteral("error"), FileErrorText(*bookkeepingError),
                          Dialogs::Icon::Error);
}
