/*
 * Opens the three report windows against the open ledger, building ReportSources afresh at each
 * call. The summary and year commands first save and reload the page and stop when TellPageResult
 * reports a failure.
 */
#include "ui/reports/ReportCommands.h"

#include "ui/main/Ledger.h"
#include "ui/main/LedgerErrors.h"
#include "ui/reports/MainReportSources.h"
#include "ui/reports/Tgraphform.h"
#include "ui/reports/Tmonthgraph.h"
#include "ui/reports/Tyearform.h"

// The page is not saved first: the graph shows what the files hold.
void RunMonthGraph(Ledger& ledger, Tmonthgraph& window, QWidget* parent) {
    window.Execute(ReportSourcesOf(ledger), ledger.shownDate(), parent);
}

void RunMonthSummary(Ledger& ledger, Tgraphform& window, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    window.Execute(ReportSourcesOf(ledger), ledger.shownDate());
}

void RunYearSheet(Ledger& ledger, Tyearform& window, std::function<Tgraphform&()> summary, QWidget* parent) {
    if (!TellPageResult(parent, ledger.SaveAndReloadPage())) return;
    const ReportSources sources = ReportSourcesOf(ledger);
    window.Execute(sources, ledger.folders().user, ledger.shownDate(),
                   [summary, sources](Date month) { summary().Execute(sources, month); });
}
