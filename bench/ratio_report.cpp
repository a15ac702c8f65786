#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <utility>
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
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians.emplace_back(run.run_name.str(), run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double baseline = baselineTime();
        if (baseline <= 0) {
            std::printf("\nNo median of %s in this run (run with --benchmark_repetitions=N, N > 1, "
                        "and a filter that keeps it) so no ratios.\n",
                        baselineName);
            return;
        }
        std::printf("\nMedian real time against %s (%.3g ns) in this run:\n", baselineName,
                    baseline);
        for (const auto &[name, time] : m_medians)
            std::printf("  %-48s %10.3g ns  %7.2fx\n", name.c_str(), time, time / baseline);
    }

private:
    double baselineTime() const
    {
        for (const auto &[name, time] : m_medians)
            if (name.starts_with(baselineName))
                return time;
        return 0;
    }

    std::vector<std::pair<std::string, double>> m_medians;
};

} // namespace

int runBenchmarksWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
