#pragma once

#include "reports/ReportSources.h"

class Ledger;

// What a report window reads from the open ledger when it opens: folders, closing day, categories, pictures.
ReportSources ReportSourcesOf(const Ledger& ledger);
