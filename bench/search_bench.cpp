// Opening the search (index built, written, read back, sorted; the first time and again with no month
// changed) and one find-next over 20 years of data, each printed as a ratio to the raw read of all month
// files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AtomicFile.h"
#include "core/Cp932.h"
#include "tools/SearchIndex.h"

namespace fs = std::filesystem;

namespace {

// 20 years of generated data (about 58,000 entries in 240 month files) and the median raw read of them.
class LedgerData {
public:
    static const LedgerData& Get() {
        static const LedgerData data;
        return data;
    }
    ScratchLedger scratch{20, 2024};
    fs::path dataDir = scratch.ledger().dataDir;
    fs::path indexFile = scratch.root() / "~searchindex.tmp";
    double rawReadSeconds = 0;

private:
    LedgerData() {
        // Month files as a user has them: written long before the search opens.
        const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const fs::path& f : scratch.ledger().files) fs::last_write_time(f, longAgo);
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) runs.push_back(TimeRawRead());
        std::sort(runs.begin(), runs.end());
        rawReadSeconds = runs[runs.size() / 2];
    }

    double TimeRawRead() const {
        const auto t0 = std::chrono::steady_clock::now();
        std::size_t total = 0;
        for (const fs::path& f : scratch.ledger().files)
            total += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(total);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void SetRatio(benchmark::State& state, double seconds, std::int64_t iterations) {
    const LedgerData& d = LedgerData::Get();
    state.counters["raw_read_ms"] = d.rawReadSeconds * 1e3;
    state.counters["ratio_to_raw_read"] = seconds / static_cast<double>(iterations) / d.rawReadSeconds;
}

void BM_RawReadAllMonthFiles(benchmark::State& state) {
    const LedgerData& d = LedgerData::Get();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const fs::path& f : d.scratch.ledger().files)
            total += ReadWholeFile(f, FileKind::MonthFile).bytes.size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["files"] = static_cast<double>(d.scratch.ledger().files.size());
}
BENCHMARK(BM_RawReadAllMonthFiles)->Unit(benchmark::kMillisecond);

void BM_OpenSearch(benchmark::State& state) {
    const LedgerData& d = LedgerData::Get();
    double seconds = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SearchSession session;
        session.Open(d.dataDir, d.indexFile);
        lines = session.Index().Size();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["index_lines"] = static_cast<double>(lines);
    SetRatio(state, seconds, state.iterations());
}
BENCHMARK(BM_OpenSearch)->Unit(benchmark::kMillisecond);

// Opening again with no month file changed since the last opening: the kept lines of every month are taken
// from then, and the index file is written and read back as every time.
void BM_OpenSearchAgain(benchmark::State& state) {
    const LedgerData& d = LedgerData::Get();
    SearchSession session;
    session.Open(d.dataDir, d.indexFile);
    double seconds = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        session.Close();
        session.Open(d.dataDir, d.indexFile);
        read += session.Index().FilesRead();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["files_read"] = static_cast<double>(read) / static_cast<double>(state.iterations());
    SetRatio(state, seconds, state.iterations());
}
BENCHMARK(BM_OpenSearchAgain)->Unit(benchmark::kMillisecond);

// One find-next: arg 0 finds nothing and scans the whole index (the worst case); arg 1 finds a hit in the
// last year, passing over all the years before it.
void BM_FindNext(benchmark::State& state) {
    const LedgerData& d = LedgerData::Get();
    SearchSession session;
    session.Open(d.dataDir, d.indexFile);
    const std::string text = state.range(0) == 0 ? *Utf8ToCp932("見つからない") : std::string("20241231");
    const std::string other = "2005";
    double seconds = 0;
    for (auto _ : state) {
        // A changed text restarts the scan from the first line, so every iteration does the same work.
        session.FindNext(other, [](Date) { return false; });
        const auto t0 = std::chrono::steady_clock::now();
        auto outcome = session.FindNext(text, [](Date) { return true; });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["find_next_us"] = seconds / static_cast<double>(state.iterations()) * 1e6;
    SetRatio(state, seconds, state.iterations());
}
BENCHMARK(BM_FindNext)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(
        argc, argv, "data: 20 years of generated month files",
        {{"BM_OpenSearch", "BM_RawReadAllMonthFiles", "opening the search, 20 years", 4},
         {"BM_OpenSearchAgain", "BM_RawReadAllMonthFiles", "opening it again, no month changed", 0}});
}
