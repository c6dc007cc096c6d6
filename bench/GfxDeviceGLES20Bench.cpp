// Frames per second drawing 2,000 small lit meshes through the OpenGL ES 2.0 device (fixed-function state
// emulated by generated programs) on the headless context, against a minimal hand-written OpenGL ES 2.0
// loop with one lighting program in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_GLES20 reports "ratio" = device frame time / raw frame time.
// The ratio is timed in CPU time of the whole process, not wall time: on this headless context the "GPU" is the
// software rasteriser's threads, so CPU time counts the work of both sides (rasteriser included) while the time
// other jobs hold the cores counts for neither. Frames alternate between the sides after untimed warm-up frames
// and each side is its fastest of 120 frames, since other jobs only ever add to a frame: on a machine at a
// load of 50 the old wall-time sums swung this ratio from 1.09 to 1.33, medians of CPU time from 1.2 to 2.0,
// the fastest frames from 1.09 to 1.24, mostly 1.10 to 1.15 (bench/BenchFrameRatio.h).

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
BENCHMARK(BM_DeviceToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
