// Path searches per second on a 200 x 200 walkability-array grid (25 % blocked, fixed seed, pairs
// under 150 nodes apart) by the pathfinding library against the plain Dijkstra of its tests, in
// one headless run of the player on bench/Fixtures/PathSearches (bench/Managed/Pathfinding).
// Counters: "searches_per_s", "dijkstra_per_s" and "ratio" = searches / Dijkstra.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_PathSearchesToDijkstra(benchmark::State& state)
{
    double searches = 0.0, dijkstra = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 10);
        const std::string::size_type at = output.find("PathSearchBench pairs ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int pairs = 0, found = 0, reference = 0, reached = 0;
        words >> word >> word >> pairs >> word >> found >> word >> reference >> word >> reached >> word >> searches >> word >>
            dijkstra;
        if (found != pairs || reached != reference)
        {
            state.SkipWithError("a search missed a reachable end");
            return;
        }
    }
    state.counters["searches_per_s"] = searches;
    state.counters["dijkstra_per_s"] = dijkstra;
    state.counters["ratio"] = dijkstra > 0.0 ? searches / dijkstra : 0.0;
}
}

BENCHMARK(BM_PathSearchesToDijkstra)->Iterations(1)->Unit(benchmark::kMillisecond);
