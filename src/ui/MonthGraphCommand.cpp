#include "ui/Commands.h"
#include "ui/MainReportSources.h"
#include "ui/Tmainform.h"
#include "ui/Tmonthgraph.h"

// The page is not saved first: the graph shows what the files hold.
void RunMonthGraph(Tmainform& main) {
    monthgraph(&main)->Execute(ReportSourcesOf(main), main.shownDate(), &main);
}
