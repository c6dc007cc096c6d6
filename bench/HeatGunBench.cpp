// Cost of a frame of four players firing twin heat guns, with about 400 pooled shots in flight,
// against the same frame whose weapon, shot and motor behaviours have empty bodies, measured in
// one headless run of the player on the scene of bench/Fixtures/HeatGunFrames
// (bench/ManagedHeatGun/HeatGunBench.cs): the median of the main thread's CPU time per frame on each
// side.
// Counters: "shots" in flight, "game_ms" and "empty_ms" per frame, and "ratio" = game / empty.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_HeatGunFrameToEmptyBodies(benchmark::State& state)
{
    double game = 0.0, empty = 0.0;
    int shots = 0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 2400);
        const std::string::size_type at = output.find("HeatGunBench shots ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        words >> word >> word >> shots >> word >> game >> word >> empty;
    }
    state.counters["shots"] = shots;
    state.counters["game_ms"] = game;
    state.counters["empty_ms"] = empty;
    state.counters["ratio"] = empty > 0.0 ? game / empty : 0.0;
}
}

BENCHMARK(BM_HeatGunFrameToEmptyBodies)->Iterations(1)->Unit(benchmark::kMillisecond);
