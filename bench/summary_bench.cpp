// The month summary of one accounting month and the month-by-month aggregation of one year, on 20 years of
// generated data. Each is paired with the raw read of the same month files, and the run ends with the
// ratio of every operation to its raw read (budget: 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AtomicFile.h"
#include "core/PeriodLines.h"
#include "reports/MonthByMonth.h"
#include "reports/MonthSummary.h"

namespace fs = std::filesystem;

namespace {

// Twenty years of data ending in 2024; the measured reference day and year, 2014, fall inside that
// span.
constexpr int kYears = 20;
constexpr int kLastYear = 2024;
const Date kReference = MakeDate(2014, 6, 15);
constexpr int kYear = 2014;

struct Fixture {
    ScratchLedger data{kYears, kLastYear};
    CategoryList categories = BenchCategories();
};

// The fixture is built on the first call and then shared. main calls this before any benchmark
// runs, so making the data is never timed.
const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

// The files of the twelve accounting months of the year.
std::vector<fs::path> YearFiles(const fs::path& dataDir, int closingDay) {
    // Each period's files are appended in the order PeriodFiles returns them, with no check for a
    // file already listed. With a closing day, a period can span two calendar months.
    std::vector<fs::path> files;
    for (unsigned m = 1; m <= 12; ++m) {
        bool found = false;
        // found is fresh for each month, and its value is not read afterwards.
        for (const fs::path& f : PeriodFiles(dataDir, PeriodNamedBy(kYear, m, closingDay, true, found)))
            files.push_back(f);
    }
    return files;
}

// Every iteration rereads all the files and sums their sizes. DoNotOptimize keeps the reads from
// being dropped.
void ReadAll(benchmark::State& state, const std::vector<fs::path>& files) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : files) bytes += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_MonthSummary_RawRead(benchmark::State& state) {
    // The closing day comes from the registration: 0 (calendar months) or 25.
    const int closingDay = static_cast<int>(state.range(0));
    const fs::path& dir = Data().data.ledger().dataDir;
    ReadAll(state, PeriodFiles(dir, PeriodOf(kReference, closingDay, true)));
}

void BM_MonthSummary(benchmark::State& state) {
    const int closingDay = static_cast<int>(state.range(0));
    const Fixture& f = Data();
    // Each iteration recomputes the summary from the month files on disk, not from a cached
    // result.
    for (auto _ : state) {
        MonthSummary s =
            CalculateSummary(f.data.ledger().dataDir, kReference, closingDay, true, f.categories);
        benchmark::DoNotOptimize(s.income);
    }
}

void BM_YearAggregation_RawRead(benchmark::State& state) {
    const int closingDay = static_cast<int>(state.range(0));
    ReadAll(state, YearFiles(Data().data.ledger().dataDir, closingDay));
}

void BM_YearAggregation(benchmark::State& state) {
    const int closingDay = static_cast<int>(state.range(0));
    const Fixture& f = Data();
    for (auto _ : state) {
        MonthSeriesTable t = AggregateYear(f.data.ledger().dataDir, kYear, closingDay, true, f.categories);
        // Only a pointer into the first month's series is kept alive. That is enough to keep the
        // aggregation from being optimised away.
        benchmark::DoNotOptimize(t.months[0].data());
    }
}

// Each operation is registered with the same arguments as its raw read, so names like
// "BM_MonthSummary/25" and "BM_MonthSummary_RawRead/25" pair up in main's table.
BENCHMARK(BM_MonthSummary_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSummary)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearAggregation_RawRead)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearAggregation)->Arg(0)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string data = LedgerDescription(Data().data.ledger(), kYears);
    // Each row names an operation, the raw read it is divided by, a label and the allowed ratio,
    // 3.
    return RunBenchmarksWithRatios(
        argc, argv, data.c_str(),
        {{"BM_MonthSummary/0", "BM_MonthSummary_RawRead/0", "month summary, calendar month", 3},
         {"BM_MonthSummary/25", "BM_MonthSummary_RawRead/25", "month summary, closing day 25", 3},
         {"BM_YearAggregation/0", "BM_YearAggregation_RawRead/0", "one year by month, calendar months", 3},
         {"BM_YearAggregation/25", "BM_YearAggregation_RawRead/25", "one year by month, closing day 25", 3}});
}
