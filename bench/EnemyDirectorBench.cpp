// Cost of the enemy director's brain: the frame time of a headless run with 110 wave enemies
// hunting four players against the same frames with the director (and with it the enemies' steps)
// off, and the director's three-ray sight test against the same rays cast in a bare loop, measured
// in one run of the player on the scene of bench/Fixtures/EnemyDirectorFrames
// (bench/ManagedEnemies/EnemyDirectorBench.cs). Targets: frame ratio at most 1.5, sight ratio at
// most 1.1. Counters: the medians in milliseconds and "frame_ratio", "sight_ratio".

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_EnemyDirectorFrames(benchmark::State& state)
{
    double frame = 0.0, empty = 0.0, sight = 0.0, rays = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 2000);
        const std::string::size_type at = output.find("EnemyDirectorBench enemies ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int enemies = 0;
        words >> word >> word >> enemies >> word >> frame >> word >> empty >> word >> sight >> word >> rays;
    }
    state.counters["frame_ms"] = frame;
    state.counters["empty_ms"] = empty;
    state.counters["frame_ratio"] = empty > 0.0 ? frame / empty : 0.0;
    state.counters["sight_ms"] = sight;
    state.counters["rays_ms"] = rays;
    state.counters["sight_ratio"] = rays > 0.0 ? sight / rays : 0.0;
}
}

BENCHMARK(BM_EnemyDirectorFrames)->Iterations(1)->Unit(benchmark::kMillisecond);
