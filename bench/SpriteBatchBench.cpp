// Per-frame cost of 2,000 sprites moved through SpriteBatch::RebuildMesh, and of 2,000 entities
// (one sprite each) moved through EntityManager::Update and the rebuild, against a managed loop
// writing the same quads into one mesh, measured in one headless run of the player on the scene
// of bench/Fixtures/SpriteBatchFrames (bench/ManagedSprites/SpriteBatchBench.cs): the median
// time of each side's per-frame work over alternating rounds.
// Counters: "batch_ms", "entity_ms" and "loop_ms" per frame, "ratio" = batch / loop and
// "entity_ratio" = entity / loop.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_SpriteBatchToQuadLoop(benchmark::State& state)
{
    double batch = 0.0, loop = 0.0, entity = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 4000);
        const std::string::size_type at = output.find("SpriteBatchBench sprites ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int sprites = 0;
        words >> word >> word >> sprites >> word >> batch >> word >> loop >> word >> entity;
    }
    state.counters["batch_ms"] = batch;
    state.counters["entity_ms"] = entity;
    state.counters["loop_ms"] = loop;
    state.counters["ratio"] = loop > 0.0 ? batch / loop : 0.0;
    state.counters["entity_ratio"] = loop > 0.0 ? entity / loop : 0.0;
}
}

BENCHMARK(BM_SpriteBatchToQuadLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
