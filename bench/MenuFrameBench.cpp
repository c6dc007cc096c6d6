// Per-frame cost of the main menu (the entity update with the card strip under a dragging finger,
// and the rebuilds of its three meshes) against one behaviour writing one mesh of as many vertices
// and colours, measured in one headless run of the player on the scene of bench/Fixtures/MenuFrame
// (bench/ManagedMenu/MenuFrameBench.cs): the median time of each side's per-frame work over
// alternating rounds.
// Counters: "menu_ms" and "mesh_ms" per frame, "ratio" = menu / mesh.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_MenuFrameToMeshLoop(benchmark::State& state)
{
    double menu = 0.0, mesh = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 4000, "--screen 1024x768");
        const std::string::size_type at = output.find("MenuFrameBench vertices ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int vertices = 0;
        words >> word >> word >> vertices >> word >> menu >> word >> mesh;
    }
    state.counters["menu_ms"] = menu;
    state.counters["mesh_ms"] = mesh;
    state.counters["ratio"] = mesh > 0.0 ? menu / mesh : 0.0;
}
}

BENCHMARK(BM_MenuFrameToMeshLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
