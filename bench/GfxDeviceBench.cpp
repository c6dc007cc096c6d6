// Frames per second drawing 2,000 small lit meshes through the graphics device on the headless context,
// against the same geometry drawn by a minimal hand-written GL loop in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_* reports "ratio" = device frame time / raw frame time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
const int kMeshCount = 2000;
const int kDistinctMeshes = 16;
const int kWidth = 320;
const int kHeight = 480;

void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// A small lit mesh: a cube with per-face normals (24 vertices, 12 triangles).
struct CubeMesh
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint16_t> indices;

    explicit CubeMesh(float size)
    {
        const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int face = 0; face < 6; ++face)
        {
            const float* normal = n[face];
            // Two axes spanning the face.
            const float u[3] = {normal[1], normal[2], normal[0]};
            const float v[3] = {normal[1] * u[2] - normal[2] * u[1], normal[2] * u[0] - normal[0] * u[2],
                                normal[0] * u[1] - normal[1] * u[0]};
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            const uint16_t base = uint16_t(positions.size() / 3);
            for (const auto& corner : corners)
                for (int i = 0; i < 3; ++i)
                {
                    positions.push_back(size * (normal[i] + corner[0] * u[i] + corner[1] * v[i]));
                    normals.push_back(normal[i]);
                }
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            for (uint16_t index : quad)
                indices.push_back(uint16_t(base + index));
        }
    }
};

// World matrices of the meshes: a grid over the view, each slightly rotated.
std::vector<std::vector<float>> MakeWorldMatrices()
{
    std::vector<std::vector<float>> worlds;
    for (int i = 0; i < kMeshCount; ++i)
    {
        std::vector<float> m(16);
        Identity(m.data());
        const float angle = 0.1f * float(i);
        m[0] = std::cos(angle);
        m[2] = -std::sin(angle);
        m[8] = std::sin(angle);
        m[10] = std::cos(angle);
        m[12] = -0.95f + 1.9f * float(i % 50) / 49.0f;
        m[13] = -0.95f + 1.9f * float(i / 50) / 39.0f;
        m[14] = -2.0f;
        worlds.push_back(m);
    }
    return worlds;
}

struct BenchContext
{
    GLContext* context = nullptr;
    GfxDevice* device = nullptr;
    GLFunctions gl;

    BenchContext(int api, GfxDevice* (*factory)())
    {
        context = GLContextCreate(api, kWidth, kHeight);
        if (!context || !GLContextSetCurrent(context))
            return;
        LoadGLFunctionsFromContext(gl);
        device = factory();
        SetGfxDevice(device);
    }
    ~BenchContext()
    {
        SetGfxDevice(nullptr);
        delete device;
        GLContextDestroy(context);
    }
};

// The device path: one VBO per distinct mesh, lighting and material through the device, a world matrix and
// a DrawVBO per mesh.
struct DeviceScene
{
    GfxDevice& device;
    std::vector<VBO*> vbos;
    std::vector<CubeMesh> meshes;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();
    ChannelAssigns channels;

    explicit DeviceScene(GfxDevice& d) : device(d)
    {
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            meshes.emplace_back(0.01f + 0.0005f * i);
            VertexBufferData data;
            data.channelData[0] = meshes.back().positions.data();
            data.channelData[1] = meshes.back().normals.data();
            data.vertexCount = 24;
            data.indices = meshes.back().indices.data();
            data.bytesPerIndex = 2;
            data.indexCount = 36;
            VBO* vbo = device.CreateVBO();
            vbo->UpdateVertexData(data);
            vbo->UpdateIndexData(data);
            vbos.push_back(vbo);
        }
    }
    ~DeviceScene()
    {
        for (VBO* vbo : vbos)
            device.DeleteVBO(vbo);
    }

    void DrawFrame()
    {
        const float clear[4] = {0.1f, 0.1f, 0.2f, 1};
        device.Clear(kGfxClearColor | kGfxClearDepth, clear, 1, 0);
        device.SetViewport(0, 0, kWidth, kHeight);
        float m[16];
        Identity(m);
        m[10] = -0.1f;  // orthographic depth over -10..10
        device.SetProjectionMatrix(m);
        Identity(m);
        device.SetViewMatrix(m);
        GfxDepthStateDesc depth;
        device.SetDepthState(device.CreateDepthState(depth));
        GfxBlendStateDesc blend;
        device.SetBlendState(device.CreateBlendState(blend), 0);
        GfxRasterStateDesc raster;
        raster.cullMode = kCullBack;
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetTextureCombiners(nullptr, nullptr);
        device.SetFFLighting(true, false, kColorMatDisabled);
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.7f, 0.6f, 1}, black[4] = {0, 0, 0, 1};
        device.SetMaterial(ambient, diffuse, black, black, 0);
        device.SetAmbient(ambient);
        GfxVertexLight light;
        light.position[0] = 0.3f;
        light.position[1] = -0.5f;
        light.position[2] = -0.8f;
        light.color[0] = light.color[1] = light.color[2] = light.color[3] = 1;
        light.type = kLightDirectional;
        device.SetLight(0, light);
        device.DisableLights(1);
        for (int i = 0; i < kMeshCount; ++i)
        {
            device.SetWorldMatrix(worlds[i].data());
            vbos[i % kDistinctMeshes]->DrawVBO(channels, 0, 36, false, 12, 0, 24, 0);
        }
        device.FinishRendering();
    }
};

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
            meshes.emplace_back(0.01f + 0.0005f * i);
            std::vector<float> interleaved;
            for (int v = 0; v < 24; ++v)
            {
                interleaved.insert(interleaved.end(), &meshes.back().positions[v * 3], &meshes.back().positions[v * 3 + 3]);
                interleaved.insert(interleaved.end(), &meshes.back().normals[v * 3], &meshes.back().normals[v * 3 + 3]);
            }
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
        Identity(m);
        m[10] = -0.1f;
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

double SecondsOf(const std::function<void()>& frame, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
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
    for (auto _ : state)
        scene.DrawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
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
    for (auto _ : state)
        scene.DrawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGLLitMeshes_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both loops in one context, alternating, so the ratio is not skewed by the machine's state.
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
    double deviceSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        context.device->InvalidateState();
        deviceSeconds += SecondsOf([&] { deviceScene.DrawFrame(); }, 1);
        rawSeconds += SecondsOf([&] { rawScene.DrawFrame(); }, 1);
    }
    state.counters["ratio"] = rawSeconds > 0 ? deviceSeconds / rawSeconds : 0;
    state.counters["device_fps"] = deviceSeconds > 0 ? double(state.iterations()) / deviceSeconds : 0;
    state.counters["raw_fps"] = rawSeconds > 0 ? double(state.iterations()) / rawSeconds : 0;
}
BENCHMARK(BM_DeviceToRawRatio_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
