// The year sheet on 20 years of heavy data (40 entries a day): twelve accounting months by category with last
// year's beside them, 24 accounting months from about 25 month files (budget: well under one frame, 16 ms),
// beside the raw read of the same files; its rows for the printer and the CSV file; and a budget table whose
// budgets have carried over for one and for five years, which sums every month since.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <thread>
#include <string>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AtomicFile.h"
#include "core/PeriodLines.h"
#include "planning/BudgetTable.h"
#include "reports/YearSheet.h"
#include "reports/YearSheetText.h"

namespace fs = std::filesystem;

namespace {

constexpr int kYears = 20;
constexpr int kLastYear = 2024;
const Date kReference = MakeDate(2024, 6, 15);
const Date kToday = MakeDate(2024, 6, 15);

struct Fixture {
    ScratchLedger data{kYears, kLastYear, kHeavyEntriesPerDay};
    CategoryList categories = BenchCategories();
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

void BM_YearSheet_RawRead(benchmark::State& state) {
    const int closingDay = static_cast<int>(state.range(0));
    const fs::path& dir = Data().data.ledger().dataDir;
    std::set<fs::path> files;
    for (const AccountingPeriod& p : YearSheetPeriods(kReference, closingDay, true))
        for (const fs::path& f : PeriodFiles(dir, p)) files.insert(f);
    state.counters["files"] = static_cast<double>(files.size());
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : files) bytes += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_YearSheet(benchmark::State& state) {
    const int closingDay = static_cast<int>(state.range(0));
    const Fixture& f = Data();
    for (auto _ : state) {
        YearSheet sheet =
            BuildYearSheet(f.data.ledger().dataDir, kReference, closingDay, true, f.categories, kToday);
        if (sheet.error) std::abort();
        benchmark::DoNotOptimize(sheet.categories.data());
    }
}

// The printer's rows and the CSV lines of a built sheet.
void BM_YearSheetRows(benchmark::State& state) {
    const Fixture& f = Data();
    const YearSheet sheet =
        BuildYearSheet(f.data.ledger().dataDir, kReference, 25, true, f.categories, kToday);
    for (auto _ : state) {
        auto rows = YearSheetRows(sheet, YearFigureStyle::Shown);
        auto csv = YearSheetCsvRows(sheet);
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(csv.data());
    }
}

// Every expense budget carrying over since range(0) years before the shown month (closing day 25). With
// range(1), each month's spending kept from the table before, as between openings of the budget window: the
// files are only looked at. Without, every month is read, as at the first opening in a run.
void BM_BudgetTableCarrying(benchmark::State& state) {
    const Fixture& f = Data();
    BudgetBook book;
    const int from =
        (Year(kReference) - static_cast<int>(state.range(0))) * 100 + static_cast<int>(Month(kReference));
    for (int p = 0; p < f.categories.Count(); ++p) {
        if (f.categories.IsIncome(p)) continue;
        book.Set(f.categories.Name(p), 10000 * kMoneyScale * (p + 1));
        book.SetCarry(f.categories.Name(p), from);
    }
    SpendingCache kept;
    SpendingCache* cache = state.range(1) ? &kept : nullptr;
    if (cache) {
        // Files written less than two seconds ago are never kept: their stamps may not show the next change.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        MakeBudgetTable(f.data.ledger().dataDir, kReference, 25, true, f.categories, book, kToday, cache);
    }
    for (auto _ : state) {
        BudgetTable t =
            MakeBudgetTable(f.data.ledger().dataDir, kReference, 25, true, f.categories, book, kToday, cache);
        if (t.error || !t.rows[0].carried) std::abort();
        benchmark::DoNotOptimize(t.rows.data());
    }
}

BENCHMARK(BM_YearSheet_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearSheet)->Arg(0)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearSheetRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BudgetTableCarrying)
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({20, 0})
    ->Args({5, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("%s, 40 entries a day\n", LedgerDescription(Data().data.ledger(), kYears).c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("BM_YearSheet/0", "BM_YearSheet_RawRead/0", "year sheet, calendar months", 0);
    reporter.PrintRatio("BM_YearSheet/25", "BM_YearSheet_RawRead/25", "year sheet, closing day 25", 0);
    // The frame budget is absolute: the times are in milliseconds (CPU time, steadier on a busy machine).
    for (const char* name :
         {"BM_YearSheet/0", "BM_YearSheet/25", "BM_BudgetTableCarrying/5/0", "BM_BudgetTableCarrying/20/0",
          "BM_BudgetTableCarrying/5/1", "BM_BudgetTableCarrying/20/1"}) {
        const auto it = reporter.cpuTimes.find(name);
        if (it == reporter.cpuTimes.end()) continue;
        std::printf("%-44s %7.2f ms (cpu)  budget 16 ms%s\n", name, it->second,
                    it->second <= 16 ? "" : "  OVER BUDGET");
    }
    benchmark::Shutdown();
    return 0;
}
