// Frames per second drawing 2,000 small lit meshes through the OpenGL ES 2.0 device (fixed-function state
// emulated by generated programs) on the headless context, against a minimal hand-written OpenGL ES 2.0
// loop with one lighting program in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_GLES20 reports "ratio" = device frame time / raw frame time.

#include <benchmark/benchmark.h>

#include "bench/GfxDeviceBenchScene.h"
#include "bench/RawGLES2Scene.h"

static void BM_DeviceLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene scene(*context.device);
    RunFrames(state, scene);
}
BENCHMARK(BM_DeviceLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawGLLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    RawGLES2Scene scene(context.gl);
    RunFrames(state, scene);
}
BENCHMARK(BM_RawGLLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_DeviceToRawRatio_GLES20(benchmark::State& state)
{
    BenchContext context(2, &CreateGfxDeviceGLES20);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene deviceScene(*context.device);
    RawGLES2Scene rawScene(context.gl);
    RunDeviceToRawRatio(state, context, deviceScene, rawScene);
}
BENCHMARK(BM_DeviceToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
