// 5,000 billboard particles emitted, animated and drawn each frame by the particle components
// through the OpenGL ES 1.1 device, against a hand-written ES 1.1 loop drawing the same quads: the
// camera-facing quads of the components' particles at their steady state, taken once, in the same
// vertex layout (position, normal, colour, uv) from client arrays, with the same GL state. Both run
// in one context. "ratio" on BM_ParticlesToRawRatio_GLES11 is component frame time over raw frame
// time, timed as bench/BenchFrameRatio.h says (process CPU time, fastest of alternating frames;
// "wall_ratio" is the same with wall time); "particles" is the number the components draw.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "bench/BenchFrameRatio.h"
#include "bench/GfxDeviceBenchScene.h"

namespace
{
const int kParticles = 5000;
const float kFrame = 1.0f / 60.0f;

void InitializeEngineOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    InitializeEngine();
    InitializeEngineGraphics();
}

// What both loops set before drawing: the camera's matrices, additive blending without depth
// writes, no lighting or texture.
void SetFrameState(GfxDevice& device, Camera& camera)
{
    const float clear[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearColor | kGfxClearDepth, clear, 1, 0);
    device.SetViewport(0, 0, kWidth, kHeight);
    device.SetProjectionMatrix(camera.GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    float identity[16];
    Identity(identity);
    device.SetWorldMatrix(identity);
    GfxDepthStateDesc depth;
    depth.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxBlendStateDesc blend;
    blend.srcBlend = kBlendOne;
    blend.dstBlend = kBlendOne;
    device.SetBlendState(device.CreateBlendState(blend), 0);
    device.SetRasterState(device.CreateRasterState(GfxRasterStateDesc()));
    device.SetFFLighting(false, false, kColorMatDisabled);
    device.SetTextureCombiners(nullptr, nullptr);
}

// The components: an ellipsoid emitter placing 5,000 particles a second that live one second,
// an animator pulling them down, a billboard renderer; a camera ten units back.
struct ComponentScene
{
    GameObject* cameraObject;
    GameObject* system;
    Camera* camera;
    EllipsoidParticleEmitter* emitter;
    ParticleRenderer* renderer;
    ChannelAssigns channels;

    ComponentScene()
    {
        cameraObject = &CreateGameObjectWithComponents("Camera", {"Transform", "Camera"});
        cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
        camera = cameraObject->QueryComponent<Camera>();
        system = &CreateGameObjectWithComponents(
            "Sparks", {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer"});
        emitter = system->QueryComponent<EllipsoidParticleEmitter>();
        emitter->minEmission = emitter->maxEmission = float(kParticles);
        emitter->minEnergy = emitter->maxEnergy = 1.0f;
        emitter->minSize = emitter->maxSize = 0.1f;
        emitter->rndVelocity = Vector3f(1, 1, 1);
        emitter->m_Ellipsoid = Vector3f(3, 3, 3);
        system->QueryComponent<ParticleAnimator>()->force = Vector3f(0, -1, 0);
        renderer = system->QueryComponent<ParticleRenderer>();
        renderer->SetRenderMode(kBillboard);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        RenderManager::SetCurrentCamera(camera);
        // One second of frames: the particle count reaches its steady level.
        for (int i = 0; i < 70; ++i)
            Step();
    }
    ~ComponentScene()
    {
        RenderManager::SetCurrentCamera(nullptr);
        DestroyObjectNow(system, true);
        DestroyObjectNow(cameraObject, true);
    }

    void Step()
    {
        emitter->UpdateEmitter(kFrame);
        Renderer::ProcessPendingUpdates();
    }

    void DrawFrame()
    {
        Step();
        GfxDevice& device = GetGfxDevice();
        SetFrameState(device, *camera);
        renderer->Render(0, channels);
        device.FinishRendering();
    }
};

struct QuadVertex
{
    float position[3];
    float normal[3];
    std::uint8_t color[4];
    float u, v;
};

// The components' particles as they stand, turned into view-space quads once (billboards of the same
// size and colour, as the renderer makes them) and drawn as one indexed list every frame.
struct RawScene
{
    GLFunctions& gl;
    Camera& camera;
    std::vector<QuadVertex> vertices;
    std::vector<std::uint16_t> indices;

    RawScene(GLFunctions& table, ComponentScene& components) : gl(table), camera(*components.camera)
    {
        const Matrix4x4f view = camera.GetWorldToCameraMatrix();
        for (const Particle& particle : components.emitter->GetParticles())
        {
            const Vector3f centre = view.MultiplyPoint3(particle.position);
            const float half = 0.5f * particle.size;
            const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
            const std::uint16_t base = std::uint16_t(vertices.size() % 65536);
            for (const auto& corner : corners)
            {
                QuadVertex vertex = {{centre.x + half * corner[0], centre.y + half * corner[1], centre.z},
                                     {0, 0, 1},
                                     {particle.color.r, particle.color.g, particle.color.b, particle.color.a},
                                     0.5f + 0.5f * corner[0],
                                     0.5f + 0.5f * corner[1]};
                vertices.push_back(vertex);
            }
            for (std::uint16_t k : {0, 1, 2, 0, 2, 3})
                indices.push_back(std::uint16_t(base + k));
        }
    }

    void DrawFrame()
    {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(camera.GetProjectionMatrix().GetPtr());
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadIdentity();
        gl.Disable(GL_LIGHTING);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(GL_FALSE);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE);
        gl.EnableClientState(GL_VERTEX_ARRAY);
        gl.EnableClientState(GL_COLOR_ARRAY);
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        const QuadVertex* first = vertices.data();
        gl.VertexPointer(3, GL_FLOAT, sizeof(QuadVertex), first->position);
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QuadVertex), first->color);
        gl.TexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &first->u);
        gl.DrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
        gl.DisableClientState(GL_VERTEX_ARRAY);
        gl.DisableClientState(GL_COLOR_ARRAY);
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
        gl.Finish();
    }
};
}  // namespace

static void BM_ParticleComponents_GLES11(benchmark::State& state)
{
    InitializeEngineOnce();
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    ComponentScene scene;
    RunFrames(state, scene);
}
BENCHMARK(BM_ParticleComponents_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RawParticleQuads_GLES11(benchmark::State& state)
{
    InitializeEngineOnce();
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    ComponentScene components;
    RawScene scene(context.gl, components);
    RunFrames(state, scene);
}
BENCHMARK(BM_RawParticleQuads_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ParticlesToRawRatio_GLES11(benchmark::State& state)
{
    InitializeEngineOnce();
    BenchContext context(1, &CreateGfxDeviceGLES);
    if (!context.device)
    {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    ComponentScene components;
    RawScene raw(context.gl, components);
    // The raw loop changes GL state behind the device, so the device forgets its cache before each of its
    // frames; the raw loop sets everything it uses itself.
    RunAlternatingRatio(
        state, 5,
        [&] {
            context.device->InvalidateState();
            components.DrawFrame();
        },
        [&] { raw.DrawFrame(); });
    state.counters["particles"] = double(components.emitter->GetParticles().size());
}
BENCHMARK(BM_ParticlesToRawRatio_GLES11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
