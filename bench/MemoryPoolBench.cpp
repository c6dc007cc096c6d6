// Pool blocks and arena scratch memory against the C heap for small node-sized allocations.
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

static void BM_MemoryPoolAllocateDeallocate(benchmark::State& state)
{
    // Blocks of 40 bytes, the size the heap and arena benchmarks also ask for. The pool lives
    // across iterations, so its setup isn't timed.
    MemoryPool pool(true, "bench", 40, 16384);
    std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // All blocks are taken before the first is returned, so the pool has to hold range(0) live
        // blocks at once instead of handing the same one back and forth.
        for (void*& block : blocks)
            block = pool.AllocateBlock();
        for (void* block : blocks)
            pool.Deallocate(block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoryPoolAllocateDeallocate)->Arg(1000)->Arg(100000);

static void BM_MallocFree(benchmark::State& state)
{
    std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        // The same order of calls as in the pool benchmark, so the two rates compare directly.
        for (void*& block : blocks)
            block = std::malloc(40);
        for (void* block : blocks)
            std::free(block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MallocFree)->Arg(1000)->Arg(100000);

static void BM_BlockArenaAllocateAndReset(benchmark::State& state)
{
    BlockArena arena;
    for (auto _ : state)
    {
        // The arena has no call per block to give memory back: one Reset ends the whole round. The
        // item count is still one per allocation.
        for (int64_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(arena.Allocate(40, 8));
        arena.Reset(false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockArenaAllocateAndReset)->Arg(1000)->Arg(100000);
