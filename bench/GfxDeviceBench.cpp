// Frames per second drawing 2,000 small lit meshes through the graphics device on the headless context,
// against the same geometry drawn by a minimal hand-written GL loop in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_* reports "ratio" = device frame time / raw frame time.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/GfxDeviceBenchScene.h"
#include "bench/RawGLES1Scene.h"

namespace
{
const float kDiffuse[1][4] = {{0.8f, 0.7f, 0.6f, 1}};
}  // namespace

static void BM_DeviceLitMeshes_GLES11(benchmark::State& state)
{
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    DeviceScene scene(*context.device);
    RunFrames(state, scene);
}
BENCHMARK(BM_DeviceLitMeshes_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawGLLitMeshes_GLES11(benchmark::State& state)
{
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    RawGLES1Scene scene(context.gl, kDiffuse, 1);
    RunFrames(state, scene);
}
BENCHMARK(BM_RawGLLitMeshes_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DeviceToRawRatio_GLES11(benchmark::State& state)
{
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    DeviceScene deviceScene(*context.device);
    RawGLES1Scene rawScene(context.gl, kDiffuse, 1);
    RunDeviceToRawRatio(state, context, deviceScene, rawScene);
}
BENCHMARK(BM_DeviceToRawRatio_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
