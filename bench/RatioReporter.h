#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// The usual console table, remembering each run's times so that ratios to a raw read can follow it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
            cpuTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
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
        std::printf("%-44s %7.2f x raw read (wall), %7.2f x (cpu)  budget %.0f%s\n", label, wall, cpu, budget,
                    (wall < cpu ? wall : cpu) <= budget ? "" : "  OVER BUDGET");
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};
