#include "ui/reports/ReportCommands.h"

#include "ui/main/Tmainform.h"
#include "ui/reports/MainReportSources.h"
#include "ui/reports/Tgraphform.h"
#include "ui/reports/Tmonthgraph.h"

// The page is not saved first: the graph shows what the files hold.
void RunMonthGraph(Tmainform& main) {
    main.monthGraphWindow()->Execute(ReportSourcesOf(main), main.shownDate(), &main);
}

// The main window has saved and reloaded the page, so the files hold the latest edits.
void RunMonthSummary(Tmainform& main) {
    main.summaryWindow()->Execute(ReportSourcesOf(main), main.shownDate());
}
