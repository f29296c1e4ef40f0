#include "ui/planning/PlanningCommands.h"

#include <map>

#include "core/Clock.h"
#include "planning/FixedCostPosting.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiText.h"
#include "ui/main/Tmainform.h"
#include "ui/planning/Tbudgetform.h"
#include "ui/planning/Tfixedcostform.h"
#include "ui/planning/Tfixedpostform.h"
#include "ui/reports/MainReportSources.h"

void RunBudget(Tmainform& main) {
    Tbudgetform form(ReportSourcesOf(main), main.folders().user, &main);
    form.Execute(main.shownDate());
}

void RunFixedCosts(Tmainform& main) {
    {
        Tfixedcostform form(main.categories(), main.folders().user, Clock::Today(), &main);
        form.Execute();
    }
    RunFixedCostCheck(main);
}

namespace {

// Writes the checked entries day by day in date order: the shown day through the page, the other days of a
// month with one write of its month file. Stops at the first failure; posted gets what was written.
MaybeError PostEntries(Tmainform& main, const std::vector<FixedCost>& list,
                       const std::vector<DueEntry>& checked, std::vector<DueEntry>& posted,
                       std::vector<DayChange>& changes) {
    // month (yyyymm) → day → entries, all in date order; template order within a day.
    std::map<int, std::map<Date, std::vector<DueEntry>>> months;
    for (const DueEntry& e : checked)
        months[Year(e.date) * 100 + static_cast<int>(Month(e.date))][e.date].push_back(e);
    const Date shown = main.shownDate();
    for (const auto& [ym, days] : months) {
        std::vector<DayRows> stored;
        std::vector<DueEntry> storedEntries;
        for (const auto& [date, entries] : days) {
            std::vector<DayPage::Row> rows;
            for (const DueEntry& e : entries) rows.push_back(list[e.templateIndex].Row());
            if (date == shown) {
                DayChange change;
                if (auto err = main.PostRows(date, rows, &change)) return err;
                changes.push_back(std::move(change));
                posted.insert(posted.end(), entries.begin(), entries.end());
            } else {
                stored.push_back({date, std::move(rows)});
                storedEntries.insert(storedEntries.end(), entries.begin(), entries.end());
            }
        }
        StoredDays written = AppendRowsToStoredDays(main.folders().data, stored);
        if (written.error) return written.error;  // one month file: nothing of it was written
        for (DayChange& c : written.changes) changes.push_back(std::move(c));
        posted.insert(posted.end(), storedEntries.begin(), storedEntries.end());
    }
    return std::nullopt;
}

}  // namespace

void RunFixedCostCheck(Tmainform& main) {
    const std::filesystem::path file = FixedCostFilePath(main.folders().user);
    FixedCostRead read = ReadFixedCosts(file);
    if (read.Damaged()) {
        const QString why = read.error ? FileErrorText(*read.error)
                                       : QStringLiteral("固定費ファイル %1 に読めない行があります。")
                                             .arg(QString::fromStdString(file.string()));
        AppDialogs().Tell(&main, QStringLiteral("固定費の記帳"),
                          why + QStringLiteral("\n固定費は記帳しません。"), Dialogs::Icon::Warning);
        return;
    }
    if (read.list.empty()) return;
    // The page on screen may hold edits the month file has not seen yet.
    if (!main.SavePage()) return;
    const DueList due = FindDue(main.folders().data, read.list, Clock::Today());
    if (due.error) {
        AppDialogs().Tell(&main, QStringLiteral("error"), FileErrorText(*due.error), Dialogs::Icon::Error);
        return;
    }
    if (due.entries.empty()) return;

    Tfixedpostform form(read.list, due.entries, &main);
    if (form.exec() != QDialog::Accepted) return;

    const std::vector<DueEntry> checked = form.Checked();
    std::vector<DueEntry> posted;
    std::vector<DayChange> changes;
    const MaybeError postError = PostEntries(main, read.list, checked, posted, changes);
    std::vector<DueEntry> left = form.Left();
    for (const DueEntry& e : checked)
        if (std::find(posted.begin(), posted.end(), e) == posted.end()) left.push_back(e);

    std::vector<FixedCost> updated = read.list;
    RecordHandled(updated, posted, form.Skipped(), left);
    if (!changes.empty()) main.RecordDayChanges(QStringLiteral("固定費の記帳"), std::move(changes));
    main.ShowMonthTotal();
    if (postError)
        AppDialogs().Tell(&main, QStringLiteral("error"), FileErrorText(*postError), Dialogs::Icon::Error);
    // What was posted is found in the ledger even if this write fails; only the skips would be asked again.
    if (updated != read.list) {
        if (auto err = WriteFixedCosts(file, updated))
            AppDialogs().Tell(&main, QStringLiteral("error"), FileErrorText(*err), Dialogs::Icon::Error);
    }
}
