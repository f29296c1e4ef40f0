#pragma once

#include <filesystem>

#include "categories/CategoryList.h"
#include "categories/CategoryPictures.h"

// What the report windows read from the main window's state when they open.
struct ReportSources {
    std::filesystem::path dataDir;
    int closingDay = 0;
    bool sime15before = true;
    const CategoryList* categories = nullptr;
    const CategoryPictures* pictures = nullptr;  // may be null: no pictures then
};
