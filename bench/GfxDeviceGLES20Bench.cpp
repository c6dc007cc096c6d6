// Frames per second drawing 2,000 small lit meshes through the OpenGL ES 2.0 device (fixed-function state
// emulated by generated programs) on the headless context, against a minimal hand-written OpenGL ES 2.0
// loop with one lighting program in the same process.
// Counters: "fps" per benchmark; BM_DeviceToRawRatio_GLES20 reports "ratio" = device frame time / raw frame time.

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

void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[row + 4 * k] * b[k + 4 * column];
            out[row + 4 * column] = sum;
        }
}

// A cube with per-face normals (24 vertices, 12 triangles), positions and normals interleaved.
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

void Projection(float m[16])
{
    Identity(m);
    m[10] = -0.1f;  // orthographic depth over -10..10
}

struct BenchContext
{
    GLContext* context = nullptr;
    GfxDevice* device = nullptr;
    GLFunctions gl;

    BenchContext()
    {
        context = GLContextCreate(2, kWidth, kHeight);
        if (!context || !GLContextSetCurrent(context))
            return;
        LoadGLFunctionsFromContext(gl);
        device = CreateGfxDeviceGLES20();
        SetGfxDevice(device);
    }
    ~BenchContext()
    {
        SetGfxDevice(nullptr);
        delete device;
        GLContextDestroy(context);
    }
};

// The device path: one VBO per distinct mesh, lighting and material through the device, a world matrix and a
// DrawVBO per mesh; the device builds the lighting program from the recorded state.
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
            meshes.emplace_back(0.01f + 0.0005f * i);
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

// The hand-written loop: one program with the same lighting, buffers bound per mesh, two matrix uniforms and
// a draw per mesh.
struct RawGLES2Scene
{
    GLFunctions& gl;
    GLuint program = 0;
    GLint mvpLocation = -1, normalLocation = -1;
    std::vector<GLuint> vertexBuffers, indexBuffers;
    std::vector<std::vector<float>> worlds = MakeWorldMatrices();

    static GLuint Compile(GLFunctions& gl, GLenum kind, const char* text)
    {
        const GLuint shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &text, nullptr);
        gl.CompileShader(shader);
        return shader;
    }

    explicit RawGLES2Scene(GLFunctions& table) : gl(table)
    {
        const GLuint vs = Compile(gl, GL_VERTEX_SHADER,
                                  "attribute vec4 position;\nattribute vec3 normal;\nuniform mat4 mvp;\n"
                                  "uniform mat3 normalMatrix;\nvarying lowp vec4 color;\n"
                                  "void main() {\n"
                                  "  vec3 n = normalize(normalMatrix * normal);\n"
                                  "  float d = max(dot(n, vec3(-0.3, 0.5, 0.8)), 0.0);\n"
                                  "  color = vec4(vec3(0.2) * vec3(0.2) + d * vec3(0.8, 0.7, 0.6), 1.0);\n"
                                  "  gl_Position = mvp * position;\n}\n");
        const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER,
                                  "varying lowp vec4 color;\nvoid main() { gl_FragColor = color; }\n");
        program = gl.CreateProgram();
        gl.BindAttribLocation(program, 0, "position");
        gl.BindAttribLocation(program, 2, "normal");
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        mvpLocation = gl.GetUniformLocation(program, "mvp");
        normalLocation = gl.GetUniformLocation(program, "normalMatrix");
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            CubeMesh mesh(0.01f + 0.0005f * i);
            std::vector<float> interleaved;
            for (int v = 0; v < 24; ++v)
            {
                interleaved.insert(interleaved.end(), &mesh.positions[v * 3], &mesh.positions[v * 3 + 3]);
                interleaved.insert(interleaved.end(), &mesh.normals[v * 3], &mesh.normals[v * 3 + 3]);
            }
            GLuint buffers[2];
            gl.GenBuffers(2, buffers);
            gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * 4), interleaved.data(), GL_STATIC_DRAW);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * 2), mesh.indices.data(),
                          GL_STATIC_DRAW);
            vertexBuffers.push_back(buffers[0]);
            indexBuffers.push_back(buffers[1]);
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~RawGLES2Scene()
    {
        gl.DeleteBuffers(GLsizei(vertexBuffers.size()), vertexBuffers.data());
        gl.DeleteBuffers(GLsizei(indexBuffers.size()), indexBuffers.data());
        gl.DeleteProgram(program);
    }

    void DrawFrame()
    {
        gl.BindVertexArrayOES(0);
        gl.ClearColor(0.1f, 0.1f, 0.2f, 1);
        gl.DepthMask(GL_TRUE);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW);
        gl.Disable(GL_BLEND);
        gl.UseProgram(program);
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(2);
        float projection[16];
        Projection(projection);
        for (int i = 0; i < kMeshCount; ++i)
        {
            const int mesh = i % kDistinctMeshes;
            gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffers[mesh]);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[mesh]);
            gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
            gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            const float* world = worlds[i].data();
            float mvp[16];
            Multiply(projection, world, mvp);
            const float normal[9] = {world[0], world[1], world[2], world[4], world[5], world[6], world[8], world[9], world[10]};
            gl.UniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp);
            gl.UniformMatrix3fv(normalLocation, 1, GL_FALSE, normal);
            gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.DisableVertexAttribArray(0);
        gl.DisableVertexAttribArray(2);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.UseProgram(0);
        gl.Finish();
    }
};

double SecondsOf(const std::function<void()>& frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

static void BM_DeviceLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context;
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene scene(*context.device);
    for (auto _ : state)
        scene.DrawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawGLLitMeshes_GLES20(benchmark::State& state)
{
    BenchContext context;
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    RawGLES2Scene scene(context.gl);
    for (auto _ : state)
        scene.DrawFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawGLLitMeshes_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both loops in one context, alternating, so the ratio is not skewed by the machine's state.
static void BM_DeviceToRawRatio_GLES20(benchmark::State& state)
{
    BenchContext context;
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    DeviceScene deviceScene(*context.device);
    RawGLES2Scene rawScene(context.gl);
    double deviceSeconds = 0, rawSeconds = 0;
    for (auto _ : state)
    {
        context.device->InvalidateState();
        deviceSeconds += SecondsOf([&] { deviceScene.DrawFrame(); });
        rawSeconds += SecondsOf([&] { rawScene.DrawFrame(); });
    }
    state.counters["ratio"] = rawSeconds > 0 ? deviceSeconds / rawSeconds : 0;
    state.counters["device_fps"] = deviceSeconds > 0 ? double(state.iterations()) / deviceSeconds : 0;
    state.counters["raw_fps"] = rawSeconds > 0 ? double(state.iterations()) / rawSeconds : 0;
}
BENCHMARK(BM_DeviceToRawRatio_GLES20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
