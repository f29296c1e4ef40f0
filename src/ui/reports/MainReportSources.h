#pragma once

#include "reports/ReportSources.h"

class Tmainform;

// What a report window reads from the main window when it opens: folders, closing day, categories, pictures.
ReportSources ReportSourcesOf(Tmainform& main);
