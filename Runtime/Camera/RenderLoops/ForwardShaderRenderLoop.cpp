/*
 * Draws a list of renderers in the forward path, falling back to vertex-lit subshaders where a
 * shader has no forward one. For each record it picks a subshader, finds the lights and collects
 * the usable passes; it then sorts those passes and walks them, setting state and handing geometry
 * to the batcher. Consecutive passes whose BatchKey matches can share a batch, and a mismatch
 * flushes before new state is set. Additive passes bypass the batcher and draw once per pixel
 * light. Light blocks live in the loop object, and the keys point into them.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <cmath>
#include <cstring>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/SubShader.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/PassEntry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
enum
{
    kVertexLitSlot = 0,
    kVertexLitLightmapSlot = 1,
    kForwardSlot = 2
};

// Computed once per record and reused by its passes, at the record's index in the list. Skipped
// records leave theirs unfilled, and no pass entry refers to them.
struct ObjectEntry
{
    Matrix4x4f matrix;  // the drawn matrix
    int transformType;
    float inverseScale;  // of the drawn matrix
    int block;  // index into the loop's light blocks
    int subShader;
};

// Compares contents, not addresses, since each record has its own block. The light lists must
// match in order and the sh values bit for bit; the fades may differ by less than 1e-6.
bool SameLights(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    return a.mainLight == b.mainLight && a.pixelLights == b.pixelLights && a.vertexLights == b.vertexLights &&
           std::memcmp(a.sh, b.sh, sizeof(a.sh)) == 0 &&
           std::fabs(a.firstVertexLightFade - b.firstVertexLightFade) < 1e-6f &&
           std::fabs(a.lastVertexLightFade - b.lastVertexLightFade) < 1e-6f;
}

// What consecutive entries must share to be drawn with one pass set-up, and so to join a batch.
struct BatchKey
{
    // With null lights, a default key equals nothing, not even another default key, so assigning
    // BatchKey() makes the next entry start a new batch.
    int transformType = -1;
    float inverseScale = -1.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int lightMode = -1;
    int pass = -1;
    const ForwardLightsBlock* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(-1, -1, -1, -1);

    bool operator==(const BatchKey& o) const
    {
        return transformType == o.transformType && material == o.material && shader == o.shader &&
               subShader == o.subShader && lightMode == o.lightMode && pass == o.pass &&
               lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y &&
               lightmapST.z == o.lightmapST.z && lightmapST.w == o.lightmapST.w &&
               std::fabs(inverseScale - o.inverseScale) < 1e-6f && lights != nullptr && o.lights != nullptr &&
               SameLights(*lights, *o.lights);
    }
    bool operator!=(const BatchKey& o) const { return !(*this == o); }
};

bool IsUsable(const ShaderForm::Pass& pass, bool vertexMode, bool lightmapped, const ForwardLightsBlock& lights)
{
    if (vertexMode)
        return IsVertexLitPassUsable(pass.GetLightMode(), lightmapped);
    switch (pass.GetLightMode())
    {
        case ShaderForm::kLightModeAlways:
        case ShaderForm::kLightModeForwardBase: return true;
        // Without pixel lights the additive loop would run zero times, so the pass is dropped
        // before sorting.
        case ShaderForm::kLightModeForwardAdd: return !lights.pixelLights.empty();
        default: return false;
    }
}
}  // namespace

void RunForwardShaderLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque,
                          bool breakBatches)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int options = GetAvailablePassOptions();
    const int pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
    const LightManager* lightManager = GetLightManagerPtr();

    // Grown before the loop and not resized afterwards, because keys hold pointers into it. It
    // isn't shrunk, so blocks past the list's end can hold old lights; entries refer to blocks
    // filled below.
    std::vector<ForwardLightsBlock>& blocks = loop.GetForwardLightBlocks();
    if (blocks.size() < list.size())
        blocks.resize(list.size());
    std::vector<ObjectEntry> objects(list.size());
    std::vector<PassEntry> entries;
    entries.reserve(list.size());
    for (size_t n = 0; n < list.size(); ++n)
    {
        const RenderObjectRecord& record = list[n];
        const ShaderForm::IntShader* parsed = record.shader != nullptr ? record.shader->GetShaderFormShader() : nullptr;
        if (parsed == nullptr)
            continue;
        Renderer& renderer = *record.renderer;
        const bool lightmapped = renderer.IsLightmapped();
        // Negative means no forward subshader. The record then falls back to a vertex-lit one,
        // chosen by whether it is lightmapped, and is skipped if that is missing too.
        int subShader = parsed->GetPathSubShader(kForwardSlot);
        const bool vertexMode = subShader < 0;
        // Tells FindForwardLights that the subshader has no pass to draw additional pixel lights
        // with; it stays false in vertex mode.
        bool noAdditivePass = false;
        if (vertexMode)
            subShader = parsed->GetPathSubShader(lightmapped ? kVertexLitLightmapSlot : kVertexLitSlot);
        else
            noAdditivePass = !parsed->GetSubShader(subShader).HasForwardAddPass();
        if (subShader < 0)
            continue;
        LightTarget target = LightTarget::FromRenderer(renderer);
        ForwardLightsBlock& block = blocks[n];
        if (lightManager != nullptr)
            lightManager->FindForwardLights(target, vertexMode, pixelLightCount, noAdditivePass, ambient,
                                            gGraphicsCaps.maxLights, block);
        else
            block = ForwardLightsBlock();
        ObjectEntry& object = objects[n];
        object.transformType = GetRendererDrawMatrix(renderer, object.matrix);
        object.inverseScale = GetDrawnInverseScale(object.matrix, object.transformType);
        object.block = int(n);
        object.subShader = subShader;
        AppendUsablePasses(entries, int(n), parsed->GetSubShader(subShader), options,
                           [&](const ShaderForm::Pass& pass) { return IsUsable(pass, vertexMode, lightmapped, block); });
    }
    // Batching compares an entry with the batch before it, so this order decides what can join.
    SortPassEntries(entries, list, opaque);

    GfxDevice& device = GetGfxDevice();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const float noAmbient[4] = {0, 0, 0, 0};
    const Matrix4x4f& worldToCamera = loop.GetWorldToCamera();
    DynamicBatcher& batcher = loop.GetBatcher();
    // Kept across calls. While the lookup leaves it negative, the next call tries again and the
    // scale isn't sent.
    static int scaleIndex = -1;
    if (scaleIndex < 0)
        FindBuiltinVectorParam("vemta_Scale", &scaleIndex);

    SetShadowsOffKeywords();
    device.SetViewMatrix(worldToCamera.GetPtr());
    BatchKey previous;
    int lastQueue = loop.GetQueueRangeStart();
    for (const PassEntry& entry : entries)
    {
        const RenderObjectRecord& record = list[size_t(entry.record)];
        const ObjectEntry& object = objects[size_t(entry.record)];
        const ForwardLightsBlock& lights = blocks[size_t(object.block)];
        Renderer& renderer = *record.renderer;
        if (EnterQueue(loop, record.queue, lastQueue))
            previous = BatchKey();
        const Matrix4x4f& matrix = object.matrix;
        BatchKey key;
        key.transformType = object.transformType;
        key.inverseScale = object.inverseScale;
        key.material = record.material;
        key.shader = record.shader;
        key.subShader = object.subShader;
        key.lightMode = entry.LightMode();
        key.pass = entry.Pass();
        key.lights = &lights;
        key.lightmapIndex = renderer.GetLightmapIndexInt();
        // Statically batched renderers compare equal here whatever their own tiling, so differing
        // offsets don't split them; others must match exactly.
        key.lightmapST = record.staticBatchKey != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
        // Additive passes draw immediately, so queued geometry must go out first to keep the
        // order. Multi-pass and breakBatches entries flush too unless statically batched. A
        // matching entry doesn't replace previous, so a batch is compared with its first key and
        // small differences can't add up: scales 1.0, 1.0000006 and 1.0000012 split at the third.
        if (key.lightMode == ShaderForm::kLightModeForwardAdd ||
            (record.staticBatchKey == 0 && (entry.IsMultiPass() || breakBatches)) || key != previous)
        {
            batcher.Flush();
            previous = key;
        }

        if (settings != nullptr)
            settings->SetupAmbient();
        else
            device.SetAmbient(noAmbient);
        if (scaleIndex >= 0)
            device.GetBuiltinParamValues().SetVector(scaleIndex, 0, 0, 0, object.inverseScale);
        // Custom properties belong to this renderer, so clearing the material in previous keeps
        // the next entry from joining its batch. Materials are dereferenced below, so a null one
        // matches no entry.
        if (renderer.ApplyCustomProperties(record.materialIndex))
        {
            batcher.Flush();
            previous.material = nullptr;
        }

        const int index = renderer.GetLightmapIndexInt();
        const Vector4f& scaleOffset = renderer.GetLightmapTilingOffset();
        const ChannelAssigns* channels = nullptr;
        switch (key.lightMode)
        {
            case ShaderForm::kLightModeAlways:
                device.DisableLights(0);
                SetupLightmaps(lightmaps, index, scaleOffset, false);
                channels = record.material->SetPassWithShader(key.pass, record.shader, object.subShader);
                break;
            case ShaderForm::kLightModeVertex:
            case ShaderForm::kLightModeVertexLM:
            case ShaderForm::kLightModeVertexLMRGBM:
                device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                SetupLightmaps(lightmaps, index, scaleOffset, true);
                SetupVertexLights(lights.vertexLights);
                channels = record.material->SetPassWithShader(key.pass, record.shader, object.subShader);
                break;
            case ShaderForm::kLightModeForwardBase:
                device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                SetupForwardBaseLights(lights);
                SetupLightmaps(lightmaps, index, scaleOffset, false);
                channels = record.material->SetPassWithShader(key.pass, record.shader, object.subShader);
                // Added here rather than after the switch, so that the keywords are reset once the
                // geometry has been handed over. The continue then skips the shared Add, which
                // would queue it twice.
                if (channels != nullptr)
                    batcher.Add(renderer, record.subsetIndex, channels, matrix, key.transformType);
                SetShadowsOffKeywords();
                continue;
            case ShaderForm::kLightModeForwardAdd:
            {
                const int count = int(lights.pixelLights.size());
                // One draw per pixel light with the same pass: with three lights, the first two
                // are set up with 1 and the last with firstVertexLightFade. The light changes
                // between draws, so the geometry goes straight to the renderer instead of the
                // batcher, and the object matrix has to be set here.
                for (int j = 0; j < count; ++j)
                {
                    lights.pixelLights[size_t(j)]->SetupForwardLight(j == count - 1 ? lights.firstVertexLightFade
                                                                                     : 1.0f);
                    const ChannelAssigns* additive =
                        record.material->SetPassWithShader(key.pass, record.shader, object.subShader);
                    if (additive == nullptr)
                        continue;
                    SetupObjectMatrix(matrix, key.transformType);
                    renderer.Render(record.subsetIndex, *additive);
                }
                continue;
            }
            default: continue;
        }
        if (channels != nullptr)
            batcher.Add(renderer, record.subsetIndex, channels, matrix, key.transformType);
    }
    // The last batch may still be queued here and has to be drawn before the remaining queue
    // callbacks run.
    batcher.Flush();
    SetShadowsOffKeywords();
    loop.RunRemainingQueueCallbacks();
    device.SetViewMatrix(worldToCamera.GetPtr());
}
