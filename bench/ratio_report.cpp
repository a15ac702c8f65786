/*
 * Runs the registered benchmarks through a console reporter that also collects medians. Google
 * Benchmark hands over results benchmark by benchmark, so ratios have to wait until the run ends
 * and the baseline's median can be looked up. Without repetitions there are no medians, and a
 * message replaces the table.
 */
#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char *baselineName = "BM_Memcpy196608";

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Single repetitions, means and deviations are passed over; only the median row of a
            // repeated benchmark is kept.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians.push_back(
                    {run.run_name.str(), run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const Median *baseline = baselineMedian();
        if (!baseline) {
            std::printf("\nNo median of %s in this run (run with --benchmark_repetitions=N, N > 1, "
                        "and a filter that keeps it) so no ratios.\n",
                        baselineName);
            return;
        }
        // CPU time beside real time: on a machine that others load, a long benchmark is
        // interrupted more often than the short baseline, which inflates its real-time ratio.
        std::printf("\nMedians against %s in this run (real %.3g ns, CPU %.3g ns):\n", baselineName,
                    baseline->real, baseline->cpu);
        std::printf("  %-40s %10s %8s %10s %8s\n", "", "real", "ratio", "CPU", "ratio");
        for (const Median &median : m_medians)
            std::printf("  %-40s %10.3g %7.2fx %10.3g %7.2fx\n", median.name.c_str(), median.real,
                        median.real / baseline->real, median.cpu, median.cpu / baseline->cpu);
    }

private:
    struct Median
    {
        std::string name;
        double real;
        double cpu;
    };

    // Matches by prefix, so a suffix the library adds to the name does no harm. Zero times are
    // refused because both are divisors. The pointer refers into m_medians and holds only while
    // nothing is appended.
    const Median *baselineMedian() const
    {
        for (const Median &median : m_medians)
            if (median.name.starts_with(baselineName) && median.real > 0 && median.cpu > 0)
                return &median;
        return nullptr;
    }

    std::vector<Median> m_medians;
};

} // namespace

int runBenchmarksWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; whatever remains stops the program before
    // anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
