// Cost of handing out and taking back all 843 pooled objects through ObjectPool::Spawn and
// PooledObject::ReturnToPool against a managed loop doing the same engine work on as many objects,
// measured in one headless run of the player on the scene of bench/Fixtures/ObjectPoolFrames
// (bench/ManagedPool/ObjectPoolBench.cs): the median time of each side's round.
// Counters: "pool_ms" and "loop_ms" per round, and "ratio" = pool / loop.

#include "BenchPlayerRun.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace
{
void BM_ObjectPoolToPlainLoop(benchmark::State& state)
{
    double pool = 0.0, loop = 0.0;
    for (auto _ : state)
    {
        const std::string output = RunBenchPlayer(VEMTA_PLAYER, VEMTA_BENCH_DATA, 400);
        const std::string::size_type at = output.find("ObjectPoolBench objects ");
        if (at == std::string::npos)
        {
            state.SkipWithError("the bench scene printed no result");
            return;
        }
        std::istringstream words(output.substr(at));
        std::string word;
        int objects = 0;
        words >> word >> word >> objects >> word >> pool >> word >> loop;
    }
    state.counters["pool_ms"] = pool;
    state.counters["loop_ms"] = loop;
    state.counters["ratio"] = loop > 0.0 ? pool / loop : 0.0;
}
}

BENCHMARK(BM_ObjectPoolToPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
