#pragma once
// What both graphics-device benchmarks share: the context with its device, the scene of 2,000 small lit
// cubes drawn through the device, and the run loops that report "fps" and the device-to-raw "ratio".
// Each benchmark keeps its own hand-written GL loop, since those differ with the API.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "bench/BenchFrameRatio.h"

const int kMeshCount = 2000;
const int kDistinctMeshes = 16;
const int kWidth = 320;
const int kHeight = 480;

inline void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The projection of both loops: orthographic, depth over -10..10.
inline void Projection(float m[16])
{
    Identity(m);
    m[10] = -0.1f;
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

    // Position and normal of each vertex side by side (stride 24 bytes, normal at 12), as the raw loops bind.
    std::vector<float> Interleaved() const
    {
        std::vector<float> interleaved;
        for (size_t v = 0; v < positions.size() / 3; ++v)
        {
            interleaved.insert(interleaved.end(), &positions[v * 3], &positions[v * 3 + 3]);
            interleaved.insert(interleaved.end(), &normals[v * 3], &normals[v * 3 + 3]);
        }
        return interleaved;
    }
};

// The size of the i-th distinct mesh.
inline float MeshSize(int i)
{
    return 0.01f + 0.0005f * float(i);
}

// World matrices of the meshes: a grid over the view, each slightly rotated.
inline std::vector<std::vector<float>> MakeWorldMatrices()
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

// A headless context of the API with its device made current and set as the global device.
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
            meshes.emplace_back(MeshSize(i));
        for (CubeMesh& mesh : meshes)
        {
            VertexBufferData data;
            data.channelData[0] = mesh.positions.data();
            data.channelData[1] = mesh.normals.data();
            data.vertexCount = 24;
            data.indices = mesh.indices.data();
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
        Projection(m);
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

template <class Frame>
double SecondsOf(Frame&& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws frames of the scene while the benchmark runs and reports "fps".
template <class Scene>
void RunFrames(benchmark::State& state, Scene& scene)
{
    for (auto _ : state)
        scene.DrawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Both loops in one context, alternating, timed as bench/BenchFrameRatio.h says. The raw loop changes GL
// state behind the device, so the device forgets its cache before each of its frames.
template <class RawScene>
void RunDeviceToRawRatio(benchmark::State& state, BenchContext& context, DeviceScene& deviceScene,
                         RawScene& rawScene)
{
    RunAlternatingRatio(
        state, 5,
        [&] {
            context.device->InvalidateState();
            deviceScene.DrawFrame();
        },
        [&] { rawScene.DrawFrame(); });
}
