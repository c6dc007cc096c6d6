// Frame time of 2,000 objects moved by move tweens against the same 2,000 objects moved by
// behaviours whose Update writes the same eased positions, measured in one headless run of the
// player on the scene of bench/Fixtures/TweenFrames (bench/Managed/TweenFrameBench.cs): the main
// thread's CPU time of every frame, the two sides alternating over a few rounds, the median frame
// of each reported.
// Counters: "tweens_ms" and "behaviours_ms" per frame, and "ratio" = tweens / behaviours.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_TweensToBehavioursFrameTime(benchmark::State& state)
{
    double tweens = 0.0, behaviours = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 4000);
        const std::string::size_type at = output.find("TweenFrameBench objects ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int objects = 0;
        words >> word >> word >> objects >> word >> tweens >> word >> behaviours;
    }
    state.counters["tweens_ms"] = tweens;
    state.counters["behaviours_ms"] = behaviours;
    state.counters["ratio"] = behaviours > 0.0 ? tweens / behaviours : 0.0;
}
}

BENCHMARK(BM_TweensToBehavioursFrameTime)->Iterations(1)->Unit(benchmark::kMillisecond);
