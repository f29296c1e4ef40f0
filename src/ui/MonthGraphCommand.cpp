#include "ui/Commands.h"
#include "ui/Tmainform.h"
#include "ui/Tmonthgraph.h"

// The page is not saved first: the graph shows what the files hold.
void RunMonthGraph(Tmainform& main) {
    ReportSources sources;
    sources.dataDir = main.folders().data;
    sources.closingDay = main.settings().closingDay;
    sources.sime15before = main.settings().sime15before;
    sources.categories = &main.categories();
    sources.pictures = &main.pictures();
    monthgraph(&main)->Execute(sources, main.shownDate(), &main);
}
