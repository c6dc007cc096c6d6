// The 2,000 small lit cubes of the device benchmarks as a level: game objects with mesh renderers
// sharing 4 untextured vertex-lit materials and one directional light, drawn by a camera on the
// OpenGL ES 1.1 device, against a hand-written GL loop drawing the same cubes switching the same
// 4 colours, in one run. "ratio" = camera frame time / raw frame time, with dynamic batching off
// (BM_LevelToRawRatio_Unbatched) and on (BM_LevelToRawRatio_Batched).

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Misc/BuildSettings.h"
#include "bench/LevelCubesScene.h"
#include "bench/RawGLES1Scene.h"

namespace
{
const int kColours = 4;
const float kColourTable[kColours][4] = {
    {0.8f, 0.7f, 0.6f, 1}, {0.3f, 0.7f, 0.4f, 1}, {0.6f, 0.3f, 0.8f, 1}, {0.9f, 0.9f, 0.3f, 1}};

void RunLevelToRawRatio(benchmark::State& state, bool batching)
{
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    InitializeEngineOnce();
    GetBuildSettings().SetEnableDynamicBatching(batching);
    LevelScene level(kColourTable, kColours);
    RawGLES1Scene raw(context.gl, kColourTable, kColours);
    level.DrawFrame();  // uploads the meshes
    double levelSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        context.device->InvalidateState();
        levelSeconds += SecondsOf([&] { level.DrawFrame(); });
        rawSeconds += SecondsOf([&] { raw.DrawFrame(); });
    }
    state.counters["ratio"] = rawSeconds > 0 ? levelSeconds / rawSeconds : 0;
    state.counters["level_fps"] = levelSeconds > 0 ? double(state.iterations()) / levelSeconds : 0;
    state.counters["raw_fps"] = rawSeconds > 0 ? double(state.iterations()) / rawSeconds : 0;
    context.device->GetFrameStats().ResetFrame();
    level.DrawFrame();
    state.counters["batches"] = context.device->GetFrameStats().GetDrawStats().batches;
    state.counters["draw_calls"] = context.device->GetFrameStats().GetDrawStats().calls;
}
}  // namespace

static void BM_LevelToRawRatio_Unbatched(benchmark::State& state)
{
    RunLevelToRawRatio(state, false);
}
BENCHMARK(BM_LevelToRawRatio_Unbatched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

static void BM_LevelToRawRatio_Batched(benchmark::State& state)
{
    RunLevelToRawRatio(state, true);
}
BENCHMARK(BM_LevelToRawRatio_Batched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
