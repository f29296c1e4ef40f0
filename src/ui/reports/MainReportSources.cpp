/*
 * Settings are copied by value; categories and pictures are pointers into ledger, which must
 * outlive the returned sources.
 */
#include "ui/reports/MainReportSources.h"

#include "ui/main/Ledger.h"

ReportSources ReportSourcesOf(const Ledger& ledger) {
    ReportSources sources;
    sources.dataDir = ledger.folders().data;
    sources.closingDay = ledger.settings().closingDay;
    sources.sime15before = ledger.settings().sime15before;
    sources.categories = &ledger.categories();
    sources.pictures = &ledger.pictures();
    return sources;
}
