#include "ui/Commands.h"
#include "ui/Tgraphform.h"
#include "ui/Tmainform.h"

// The main window has saved and reloaded the page, so the files hold the latest edits.
void RunMonthSummary(Tmainform& main) {
    ReportSources sources;
    sources.dataDir = main.folders().data;
    sources.closingDay = main.settings().closingDay;
    sources.sime15before = main.settings().sime15before;
    sources.categories = &main.categories();
    sources.pictures = &main.pictures();
    graphform(&main)->Execute(sources, main.shownDate());
}
