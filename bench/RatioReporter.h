#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The usual console table, remembering each run's times so that ratios to a raw read can follow it. With
// --benchmark_repetitions the ratios are taken between medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = r.run_name.str();
            if (!median && fromMedian_.count(name)) continue;
            if (median) fromMedian_.insert(name);
            times[name] = r.GetAdjustedRealTime();
            cpuTimes[name] = r.GetAdjustedCPUTime();
        }
    }
    // Prints op / raw for wall and CPU time against a budget (a ratio, or an absolute time when absolute).
    void PrintRatio(const std::string& op, const std::string& raw, const char* label, double budget) const {
        auto ratio = [&](const std::map<std::string, double>& t) {
            const auto a = t.find(op);
            const auto b = t.find(raw);
            return (a == t.end() || b == t.end() || b->second <= 0) ? -1.0 : a->second / b->second;
        };
        const double wall = ratio(times), cpu = ratio(cpuTimes);
        if (wall < 0) return;
        if (budget <= 0) {  // a figure without a ratio budget
            std::printf("%-44s %7.2f x raw read (wall), %7.2f x (cpu)\n", label, wall, cpu);
            return;
        }
        std::printf("%-44s %7.2f x raw read (wall), %7.2f x (cpu)  budget %.0f%s\n", label, wall, cpu, budget,
                    (wall < cpu ? wall : cpu) <= budget ? "" : "  OVER BUDGET");
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;  // steadier than wall time on a busy machine

private:
    std::set<std::string> fromMedian_;
};

struct RatioLine {
    const char* op;
    const char* raw;
    const char* label;
    double budget;  // 0: no ratio budget
};

// The common main of a benchmark program: runs the selected benchmarks, then prints each ratio line.
inline int RunBenchmarksWithRatios(int argc, char** argv, const char* dataLine,
                                   std::initializer_list<RatioLine> lines) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("%s\n", dataLine);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const RatioLine& l : lines) reporter.PrintRatio(l.op, l.raw, l.label, l.budget);
    benchmark::Shutdown();
    return 0;
}
