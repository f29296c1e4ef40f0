#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "categories/CategoryList.h"
#include "categories/SettingDat.h"

// Benchmark data: N years of a household ledger, about 8 entries a day in 18 categories (15 expense,
// 3 income), one month file per calendar month, the same bytes for the same arguments. "Heavy" data is the
// same at 40 entries a day.

struct GeneratedLedger {
    std::filesystem::path dataDir;
    int firstYear = 0;
    int lastYear = 0;
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::vector<std::filesystem::path> files;  // in month order
};

// The 18 categories as a setting.dat table (CP932).
CellTable BenchCategoryTable();
CategoryList BenchCategories();

constexpr int kUsualEntriesPerDay = 8;
constexpr int kHeavyEntriesPerDay = 40;

// Writes years full years ending with lastYear into dataDir (created when missing), perDay entries a day on
// average (perDay - 2 to perDay + 2).
GeneratedLedger GenerateLedger(const std::filesystem::path& dataDir, int years, int lastYear = 2024,
                               unsigned seed = 1, int perDay = kUsualEntriesPerDay);

// The same entries as a HomeBank file (.xhb), one account, for the start-up comparison with that program.
void WriteHomeBankFile(const GeneratedLedger& ledger, const std::filesystem::path& xhb);

// A temporary folder holding generated data, removed when destroyed.
class ScratchLedger {
public:
    ScratchLedger(int years, int lastYear = 2024, int perDay = kUsualEntriesPerDay);
    ~ScratchLedger();
    ScratchLedger(const ScratchLedger&) = delete;
    ScratchLedger& operator=(const ScratchLedger&) = delete;
    const GeneratedLedger& ledger() const { return ledger_; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    GeneratedLedger ledger_;
};

// What a benchmark prints about its data: "data: N years, E entries, F month files, S MB".
std::string LedgerDescription(const GeneratedLedger& ledger, int years);

// Fixes the program's clock at noon of a date, so "today" and the shown day are the same in every run.
void FixClockAt(int year, unsigned month, unsigned day);

// Leaves the flushes to disk out of every atomic write: what remains is the in-process work.
void LeaveOutFlushes();
