#include "ui/Commands.h"
#include "ui/MainReportSources.h"
#include "ui/Tgraphform.h"
#include "ui/Tmainform.h"

// The main window has saved and reloaded the page, so the files hold the latest edits.
void RunMonthSummary(Tmainform& main) { graphform(&main)->Execute(ReportSourcesOf(main), main.shownDate()); }
