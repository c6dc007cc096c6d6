// Frames per second drawing 2,000 small lit meshes through the graphics device on the headless context,
// against the same geometry drawn by a minimal hand-written GL loop in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_* reports "ratio" = device frame time / raw frame time.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/GfxDeviceBenchScene.h"

namespace
{
// The hand-written OpenGL ES 1.1 loop: the same buffers, state set once, a matrix load and a draw per mesh.
struct RawGLES1Scene
{
    GLFunctions& gl;
    std::vector<GLuint> buffers;
    std::vector<CubeMesh> meshes;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();

    explicit RawGLES1Scene(GLFunctions& table) : gl(table)
    {
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            meshes.emplace_back(MeshSize(i));
            const std::vector<float> interleaved = meshes.back().Interleaved();
            GLuint buffer = 0;
            gl.GenBuffers(1, &buffer);
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * 4), interleaved.data(), GL_STATIC_DRAW);
            buffers.push_back(buffer);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~RawGLES1Scene() { gl.DeleteBuffers(GLsizei(buffers.size()), buffers.data()); }

    void DrawFrame()
    {
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        float m[16];
        Projection(m);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(m);
        gl.MatrixMode(GL_MODELVIEW);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CW);
        gl.Enable(GL_LIGHTING);
        gl.Enable(GL_LIGHT0);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.7f, 0.6f, 1};
        const float position[4] = {-0.3f, 0.5f, 0.8f, 0}, white[4] = {1, 1, 1, 1};
        gl.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        gl.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        gl.LoadIdentity();
        gl.Lightfv(GL_LIGHT0, GL_POSITION, position);
        gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, white);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_NORMAL_ARRAY);
        for (int i = 0; i < kMeshCount; ++i)
        {
            const int mesh = i % kDistinctMeshes;
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[mesh]);
            gl.VertexPointer(3, GL_FLOAT, 24, nullptr);
            gl.NormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
            gl.LoadMatrixf(worlds[i].data());
            gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, meshes[mesh].indices.data());
        }
        gl.DisableClientState(GL_VERTEX_ARRAY);
        gl.DisableClientState(GL_NORMAL_ARRAY);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.Finish();
    }
};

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
    RawGLES1Scene scene(context.gl);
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
    RawGLES1Scene rawScene(context.gl);
    RunDeviceToRawRatio(state, context, deviceScene, rawScene);
}
BENCHMARK(BM_DeviceToRawRatio_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
