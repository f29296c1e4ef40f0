#include "ui/reports/MainReportSources.h"

#include "ui/main/Tmainform.h"

ReportSources ReportSourcesOf(Tmainform& main) {
    ReportSources sources;
    sources.dataDir = main.folders().data;
    sources.closingDay = main.settings().closingDay;
    sources.sime15before = main.settings().sime15before;
    sources.categories = &main.categories();
    sources.pictures = &main.pictures();
    return sources;
}
