#pragma once

// Targets for the Google Benchmark parts of a benchmark: each named benchmark's time a round (its
// median when it repeats) or one of its counters against what a user would feel, printed after the
// run. A miss gives the exit status 1 except in a smoke run (bench_smoke.h), which only prints it; a
// benchmark that failed or never ran gives 1 in both.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tallyra::bench {

struct Target {
    std::string benchmark; // the benchmark's function, e.g. "BM_DropdownOpensItsMenu"
    std::string counter;   // empty: the time a round in milliseconds; else this counter's value
    double limit = 0;      // at most this
    std::string what;      // what the figure stands for, printed beside it
};

class TargetReporter : public benchmark::ConsoleReporter {
public:
    explicit TargetReporter(std::vector<Target> targets) : m_targets(std::move(targets)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            m_runs.push_back(run);
        }
    }

    // Prints each target beside its figure; the exit status.
    int finish(bool smoke) const
    {
        bool missed = false;
        bool failed = false;
        // On a line of their own, after the colour reset the console reporter leaves.
        std::printf("\n");
        for (const Target& target : m_targets) {
            const Run* found = nullptr;
            for (const Run& run : m_runs) {
                if (run.run_name.function_name != target.benchmark)
                    continue;
                // A median, when there is one, stands for the repetitions.
                if (!found || run.run_type == Run::RT_Aggregate)
                    found = &run;
            }
            if (!found || found->error_occurred) {
                std::printf("target %s: %s: no figure (%s)\n", target.benchmark.c_str(), target.what.c_str(),
                            found ? found->error_message.c_str() : "not run");
                failed = true;
                continue;
            }
            double figure = 0;
            const char* unit = "";
            if (target.counter.empty()) {
                figure = found->GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(found->time_unit);
                unit = " ms";
            } else {
                const auto counter = found->counters.find(target.counter);
                if (counter == found->counters.end()) {
                    std::printf("target %s: %s: no counter %s\n", target.benchmark.c_str(), target.what.c_str(),
                                target.counter.c_str());
                    failed = true;
                    continue;
                }
                figure = counter->second.value;
            }
            const bool met = figure <= target.limit;
            std::printf("target %s%s%s: %s: %.3f%s, target %.3f%s: %s\n", target.benchmark.c_str(),
                        target.counter.empty() ? "" : ":", target.counter.c_str(), target.what.c_str(), figure, unit,
                        target.limit, unit, met ? "within" : "OVER");
            missed = missed || !met;
        }
        std::fflush(stdout);
        return failed || (missed && !smoke) ? 1 : 0;
    }

private:
    std::vector<Target> m_targets;
    std::vector<Run> m_runs;
};

// Runs the registered benchmarks through a reporter of `targets`; the program's exit status.
inline int runWithTargets(bool smoke, std::vector<Target> targets)
{
    TargetReporter reporter(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.finish(smoke);
}

} // namespace tallyra::bench
