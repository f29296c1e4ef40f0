#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/TestEnv.h"
#include "categories/CategoryList.h"
#include "categories/SettingDat.h"
#include "core/CommaText.h"

// Small ledgers for the report tests: categories and month files written in UTF-8 source, stored as CP932.

struct TestCategory {
    std::string name;  // UTF-8
    bool income = false;
};

inline CategoryList MakeCategories(const std::vector<TestCategory>& items) {
    CellTable t;
    t.Resize(2, static_cast<int>(items.size()) + 1);
    t.At(0, 0) = Sj("支出/収入");
    t.At(1, 0) = Sj("費目");
    for (size_t i = 0; i < items.size(); ++i) {
        t.At(0, static_cast<int>(i) + 1) = Sj(items[i].income ? "収入" : "支出");
        t.At(1, static_cast<int>(i) + 1) = Sj(items[i].name);
    }
    CategoryList list;
    list.LoadFrom(t);
    return list;
}

// One stored entry line: date, category, description, amount, empty memo.
inline std::string EntryLine(const std::string& ymd, const std::string& category, const std::string& amount) {
    return JoinCommaText({ymd, Sj(category), Sj("摘要"), amount, ""});
}

inline void WriteMonthFile(const std::filesystem::path& dataDir, const std::string& yyyymm,
                           const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    WriteFileBytes(dataDir / (yyyymm + ".csv"), bytes);
}
