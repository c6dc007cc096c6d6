// Cost of building the drop plan: the median time to build a plan of 100 000 drops against one of
// 10 000, measured in one run of the player on the scene of bench/Fixtures/DropPlanBuilds
// (bench/ManagedDrops/DropPlanBench.cs). Target: a build linear in the plan's length, so
// "length_ratio" stays near 10, at most 12 (a placement that searched the plan for each drop would
// approach 100; the log line each build writes is a constant that keeps it somewhat under 10: about
// 6.5 when this was written). Counters: the two medians in milliseconds and the ratio.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_DropPlanBuilds(benchmark::State& state)
{
    double shortBuild = 0.0, longBuild = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 600);
        const std::string::size_type at = output.find("DropPlanBench lengths ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int shortLength = 0, longLength = 0;
        words >> word >> word >> shortLength >> longLength >> word >> shortBuild >> word >> longBuild;
        if (longLength != 10 * shortLength)
        {
            state.SkipWithError("the plans are not of the lengths the bench asks for");
            return;
        }
    }
    state.counters["short_ms"] = shortBuild;
    state.counters["long_ms"] = longBuild;
    state.counters["length_ratio"] = shortBuild > 0.0 ? longBuild / shortBuild : 0.0;
}
}

BENCHMARK(BM_DropPlanBuilds)->Iterations(1)->Unit(benchmark::kMillisecond);
