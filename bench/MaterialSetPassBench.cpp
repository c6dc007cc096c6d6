// Applying a built material pass (Material::SetPass: fog, programs, fixed-function lighting, colour,
// blend, depth and raster state, texture stage) against the same device calls made directly with the
// values already evaluated. BM_SetPassToDirectRatio_* reports "ratio" = SetPass time / direct time
// (target 1.5 or less).

#include <benchmark/benchmark.h>

#include "bench/BenchThreadTime.h"

#include <algorithm>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/SubShader.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The pass uses _Color twice, as its own colour and as the combiner's constantColor, and samples
// _MainTex, so applying it has material properties to resolve besides the fixed cull, depth and
// blend states. It declares no programs, which is why the direct side passes null ones.
const char kShaderText[] =
    "Shader \"Bench/Textured\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) _MainTex (\"Base\", 2D) = "
    "\"white\" { } } SubShader { Pass { Cull Off ZTest LEqual Blend SrcAlpha OneMinusSrcAlpha Color [_Color] "
    "SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } } }";

// One timed sample covers this many applications, so the cost of reading the clock is spread thin.
// The microsecond counters divide by the same number.
const int kPassesPerIteration = 1000;

// Builds a context, a device and one ready material for an API, and takes them down again. The
// device pointer doubles as the success flag: it stays null when the context can't be created or
// made current, and both RunRatio and the destructor test it.
struct BenchScene
{
    GLContext* context = nullptr;
    GfxDevice* device = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Texture2D* texture = nullptr;

    explicit BenchScene(int api)
    {
        context = GLContextCreate(api, 64, 64);
        if (!context || !GLContextSetCurrent(context))
            return;
        device = api == 1 ? CreateGfxDeviceGLES() : CreateGfxDeviceGLES20();
        SetGfxDevice(device);
        // Class registration belongs to the process, while each benchmark builds its own scene, so
        // the second scene must skip this step.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterEngineClassTable();
            Object::InitializeClassRegistry();
        }
        // Runs before the shader system and the built-in textures are set up, and again in the
        // destructor, so that default shader state isn't carried from one device to the next.
        Shader::CleanupDefault();
        InitShaderForm();
        InitBuiltinTextures();
        shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
        shader->SetScript(kShaderText, true);
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        texture->InitTexture(4, 4, kTexFormatRGBA32);
        texture->UploadTexture(false);
        material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 1, 1));
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        // Applied once here, so work done just on the first use of the pass falls outside the
        // timed samples.
        material->SetPass(0);
    }
    ~BenchScene()
    {
        // A null device means the constructor returned early and none of the objects below were
        // made.
        if (!device)
            return;
        // The order matters: the material goes before the texture and shader it uses, all of them
        // go while the device and context still exist, the global device pointer is cleared before
        // the device is deleted, and the context goes last.
        Object::DestroyAndDelete(material);
        Object::DestroyAndDelete(texture);
        Object::DestroyAndDelete(shader);
        CleanupBuiltinTextures();
        Shader::CleanupDefault();
        SetGfxDevice(nullptr);
        delete device;
        GLContextDestroy(context);
    }
};

// The device calls the pass makes, with its state objects and values taken once.
struct DirectCalls
{
    // References into the scene's device and material, so this object must be destroyed before the
    // scene. The combiners are the one thing it owns.
    GfxDevice& device;
    const ShaderForm::ShaderState& state;
    TextureCombinersHandle combiners;
    const ShaderForm::PropertySheet& sheet;
    float color[4];

    DirectCalls(GfxDevice& d, Material& material)
        : device(d), state(material.GetShader()->GetShaderFormShader()->GetSubShader(0).GetPass(0)->GetState()),
          combiners(nullptr), sheet(material.GetProperties())
    {
        // The lookups and the colour evaluation happen here once. Apply then reuses the results,
        // which leaves the bare device calls as the baseline.
        const ShaderForm::Pass& pass = *material.GetShader()->GetShaderFormShader()->GetSubShader(0).GetPass(0);
        combiners = device.CreateTextureCombiners(int(pass.GetStages().size()), pass.GetStages().data(), &sheet);
        state.color.Evaluate(&sheet, color);
    }
    ~DirectCalls() { device.DeleteTextureCombiners(combiners); }

    void Apply()
    {
        device.DisableFog();
        device.SetShaders(nullptr, nullptr, &sheet);
        device.SetFFLighting(false, false, kColorMatDisabled);
        device.SetColor(color);
        device.SetBlendState(state.blendState, 0.0f);
        device.SetDepthState(state.depthState);
        device.SetRasterState(state.rasterState);
        device.SetTextureCombiners(combiners, &sheet);
    }
};


void RunRatio(benchmark::State& state, int api)
{
    BenchScene scene(api);
    if (!scene.device)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // Declared after the scene and so destroyed before it, while the device needed to delete the
    // combiners is still there.
    DirectCalls direct(*scene.device, *scene.material);
    // The fastest of many alternating samples of each side: what is left of the noise of a busy machine.
    double setPass = 1e9, directSeconds = 1e9;
    for (auto _ : state)
    {
        // Both sides are sampled in the same iteration, so a slow spell of the machine tends to
        // hit both and not just one.
        setPass = std::min(setPass, SecondsOf([&] {
            for (int i = 0; i < kPassesPerIteration; ++i)
                benchmark::DoNotOptimize(scene.material->SetPass(0));
        }));
        directSeconds = std::min(directSeconds, SecondsOf([&] {
            for (int i = 0; i < kPassesPerIteration; ++i)
                direct.Apply();
        }));
    }
    // The ratio compares the two best samples. Per pass, a best sample of 0.002 s would be 0.002 /
    // 1000 * 1e6 = 2 microseconds.
    state.counters["ratio"] = directSeconds > 0 ? setPass / directSeconds : 0;
    state.counters["setpass_us"] = setPass / kPassesPerIteration * 1e6;
    state.counters["direct_us"] = directSeconds / kPassesPerIteration * 1e6;
}
}  // namespace

static void BM_SetPassToDirectRatio_GLES11(benchmark::State& state)
{
    RunRatio(state, 1);
}
// The fixed count gives 200 samples of each side. The library's own time covers both sides
// together, so the counters are the figures to read.
BENCHMARK(BM_SetPassToDirectRatio_GLES11)->Iterations(200)->UseRealTime();

static void BM_SetPassToDirectRatio_GLES20(benchmark::State& state)
{
    RunRatio(state, 2);
}
BENCHMARK(BM_SetPassToDirectRatio_GLES20)->Iterations(200)->UseRealTime();
