// A ledger in a synced folder, on a heavy month (40 entries a day, about 1,200 lines): merging the conflict
// copy a sync program left (the month file, the copy and the agreed version read, merged and the result
// built), and noticing that a month file changed. Budget for each: one frame, 16 ms.
#include <benchmark/benchmark.h>

#include "GenerateData.h"
#include "RatioReporter.h"
#include "core/AtomicFile.h"
#include "core/CommaText.h"
#include "core/FileStamp.h"
#include "core/LastSeen.h"
#include "core/MonthFile.h"
#include "core/MonthMerge.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const Date kMonth = MakeDate(2024, 12, 1);

// What each computer did to the month while they were apart, each day saved the way the program saves it.
std::string Saved(std::string bytes, Date day, const std::vector<std::string>& added, bool changeFirst) {
    std::vector<std::string> lines = DayLinesIn(bytes, day);
    if (changeFirst && !lines.empty()) lines[0] += "1";  // the amount's last digit typed again
    lines.insert(lines.end(), added.begin(), added.end());
    return JoinLines(ReplaceDayLines(SplitLines(bytes), day, lines));
}

struct Fixture {
    ScratchLedger data{1, 2024, kHeavyEntriesPerDay};
    fs::path dir;
    std::string base, ours, oursConflicting;
    std::size_t lines = 0;
    LastSeen seen;

    Fixture() : dir(data.root() / "ledger" / "data"), seen(data.root() / "local") {
        base = ReadWholeFile(MonthFilePath(data.ledger().dataDir, kMonth), FileKind::MonthFile).bytes;
        lines = SplitLines(base).size();
        auto entry = [](unsigned day, const char* what) { return FormatYmd(MakeDate(2024, 12, day)) + what; };
        std::string theirs = base;
        ours = base;
        for (unsigned d : {3u, 9u, 15u})
            ours = Saved(ours, MakeDate(2024, 12, d), {entry(d, ",food,a,100,")}, false);
        for (unsigned d : {4u, 9u, 21u})
            theirs = Saved(theirs, MakeDate(2024, 12, d), {entry(d, ",food,b,200,")}, false);
        // The rent, posted on both computers.
        ours = Saved(ours, MakeDate(2024, 12, 27), {entry(27, ",housing,rent,80000,")}, false);
        theirs = Saved(theirs, MakeDate(2024, 12, 27), {entry(27, ",housing,rent,80000,")}, false);
        // The same day's line changed on one computer while the other added one: a day for the user.
        oursConflicting = Saved(ours, MakeDate(2024, 12, 9), {}, true);
        fs::create_directories(dir);
        for (const auto& [name, bytes] :
             {std::pair<const char*, const std::string*>{"202412.csv", &theirs},
              {"202412.sync-conflict-20241213-101010-ABCDEFG.csv", &ours},
              {"202412.sync-conflict-20241213-101011-ABCDEFG.csv", &oursConflicting}})
            if (WriteFileAtomic(dir / name, *bytes)) std::abort();
        if (seen.NoteRead("202412.csv", base) || seen.NoteWritten("202412.csv", theirs)) std::abort();
    }
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

void BM_Sync_RawRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(Data().dir / "202412.csv", FileKind::MonthFile).bytes.size());
}

// Arg 0: a clean merge (additions on both sides, the same fixed cost on both); arg 1: a conflicting day too,
// settled by the user's choices; arg 2: no agreed version (the union).
void BM_MergeConflictCopy(benchmark::State& state) {
    const Fixture& f = Data();
    const char* copy = state.range(0) == 1 ? "202412.sync-conflict-20241213-101011-ABCDEFG.csv"
                                           : "202412.sync-conflict-20241213-101010-ABCDEFG.csv";
    for (auto _ : state) {
        const std::string file = ReadWholeFile(f.dir / "202412.csv", FileKind::MonthFile).bytes;
        const std::string theirs = ReadWholeFile(f.dir / copy, FileKind::MonthFile).bytes;
        const ReadResult agreed = f.seen.Agreed("202412.csv");
        const std::optional<std::string_view> base =
            state.range(0) == 2 ? std::nullopt : std::optional<std::string_view>(agreed.bytes);
        const MonthMerge m = MonthMerge::Of(base, file, theirs);
        if (m.Clean() != (state.range(0) != 1)) std::abort();
        std::vector<DayChoice> choices(m.Conflicts().size());
        benchmark::DoNotOptimize(m.Build(choices).size());
    }
}

// Has the month file changed since this computer last saw it? Arg 0: its stamp against the one kept;
// arg 1: its bytes against the ones kept in memory; arg 2: its bytes against this computer's last copy.
void BM_MonthFileChanged(benchmark::State& state) {
    const Fixture& f = Data();
    const fs::path file = f.dir / "202412.csv";
    const FileStamp kept = *ReadStamp(file);
    const std::string keptBytes = ReadWholeFile(file, FileKind::MonthFile).bytes;
    for (auto _ : state) {
        bool changed = false;
        if (state.range(0) == 0)
            changed = ReadStamp(file) != kept;
        else if (state.range(0) == 1)
            changed = ReadWholeFile(file, FileKind::MonthFile).bytes != keptBytes;
        else
            changed = ReadWholeFile(file, FileKind::MonthFile).bytes != f.seen.Last("202412.csv").bytes;
        if (changed) std::abort();
    }
}

BENCHMARK(BM_Sync_RawRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeConflictCopy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthFileChanged)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("data: a heavy month, %zu lines, %zu bytes\n", Data().lines, Data().base.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const struct {
        const char* op;
        const char* label;
    } rows[] = {
        {"BM_MergeConflictCopy/0", "conflict copy merged, clean"},
        {"BM_MergeConflictCopy/1", "conflict copy merged, a day settled"},
        {"BM_MergeConflictCopy/2", "conflict copy merged, no agreed version"},
        {"BM_MonthFileChanged/0", "month file changed? (stamp)"},
        {"BM_MonthFileChanged/1", "month file changed? (bytes in memory)"},
        {"BM_MonthFileChanged/2", "month file changed? (this computer's copy)"},
    };
    for (const auto& r : rows) {
        const auto t = reporter.times.find(r.op);
        if (t == reporter.times.end()) continue;
        const double ms = t->second / 1000.0;  // the benchmarks report microseconds
        std::printf("%-44s %8.3f ms  budget 16 ms%s\n", r.label, ms, ms <= 16.0 ? "" : "  OVER BUDGET");
        reporter.PrintRatio(r.op, "BM_Sync_RawRead", "", 0);
    }
    benchmark::Shutdown();
    return 0;
}
