/*
 * Draws one list of render records with the vertex-lit subshaders of their shaders, in two phases.
 * The first phase picks a subshader and the vertex lights for each record and appends its usable
 * passes as entries, which are then sorted. The second phase walks the entries, builds a BatchKey
 * for each and hands the object to the batcher, which holds draws until it is flushed. Whenever
 * the key changes, the batcher must be flushed before new lights, lightmaps or passes are set, or
 * held objects would draw with the wrong set-up.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "Runtime/Camera/RenderLoops/PassEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/IntShader.h"
#include "Runtime/Camera/DynamicBatcher.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
enum
{
    kVertexLitSlot = 0,
    kVertexLitLightmapSlot = 1
};

// What consecutive entries must share to be drawn with one pass set-up, and so to join a batch.
struct BatchKey
{
    int transformType = -1;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    int pass = -1;
    // Points into the loop's light lists, which this loop does not resize while it draws; null
    // marks a key not yet filled from an object.
    const std::vector<Light*>* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(-1, -1, -1, -1);

    bool operator==(const BatchKey& o) const
    {
        // Lights are compared by content and order, so two objects with separate but identical
        // lists can share a set-up. A null list on either side makes the keys unequal, so a
        // default key matches nothing, not even another default key.
        return transformType == o.transformType && material == o.material && shader == o.shader &&
               subShader == o.subShader && pass == o.pass && lights != nullptr && o.lights != nullptr &&
               *lights == *o.lights && lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x &&
               lightmapST.y == o.lightmapST.y && lightmapST.z == o.lightmapST.z && lightmapST.w == o.lightmapST.w;
    }
    bool operator!=(const BatchKey& o) const { return !(*this == o); }
};

// An object draws with its lightmap's passes only when its lightmap index names a lightmap that
// has a texture.
bool HasLightmapTexture(const LightmapSettings* lightmaps, int index)
{
    // The range tests come before the texture lookup: with two lightmaps, index 2 fails the count
    // test and the object uses the passes without lightmap.
    return lightmaps != nullptr && index >= 0 && index < lightmaps->GetLightmapCount() &&
           lightmaps->GetLightmapTextureIDs(index).first != 0;
}
}  // namespace

void RunVertexLitLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque)
{
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const LightManager* lightManager = GetLightManagerPtr();
    const int options = GetAvailablePassOptions();
    // Per record, the vertex-lit subshader it draws with (-1: none) and its lights, chosen once for
    // all its passes.
    std::vector<int> subShaders(list.size(), -1);
    std::vector<std::vector<Light*>>& objectLights = loop.GetObjectLights();
    // The outer vector only grows, which keeps the capacity of the inner lists. Lists beyond this
    // list's size may hold old lights, but no entry refers to them.
    if (objectLights.size() < list.size())
        objectLights.resize(list.size());
    std::vector<PassEntry> entries;
    entries.reserve(list.size());
    for (size_t n = 0; n < list.size(); ++n)
    {
        const RenderObjectRecord& record = list[n];
        const ShaderForm::IntShader* parsed = record.shader != nullptr ? record.shader->GetShaderFormShader() : nullptr;
        if (parsed == nullptr)
            continue;
        const bool hasLightmap = HasLightmapTexture(lightmaps, record.renderer->GetLightmapIndexInt());
        const int subShader = parsed->GetPathSubShader(hasLightmap ? kVertexLitLightmapSlot : kVertexLitSlot);
        if (subShader < 0)
            continue;
        subShaders[n] = subShader;
        // The list may hold lights from earlier use; without a light manager it must stay empty.
        objectLights[n].clear();
        if (lightManager != nullptr)
            lightManager->FindVertexLights(LightTarget::FromRenderer(*record.renderer), gGraphicsCaps.maxLights,
                                           objectLights[n]);
        AppendUsablePasses(entries, int(n), parsed->GetSubShader(subShader), options,
                           [hasLightmap](const ShaderForm::Pass& pass) {
                               return IsVertexLitPassUsable(pass.GetLightMode(), hasLightmap);
                           });
    }
    SortPassEntries(entries, list, opaque);

    GfxDevice& device = GetGfxDevice();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float noAmbient[4] = {0, 0, 0, 0};
    const Matrix4x4f& worldToCamera = loop.GetWorldToCamera();
    DynamicBatcher& batcher = loop.GetBatcher();
    BatchKey previous;
    const ChannelAssigns* channels = nullptr;
    int batchCount = 0;
    int lastQueue = loop.GetQueueRangeStart();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const PassEntry& entry : entries)
    {
        const RenderObjectRecord& record = list[size_t(entry.record)];
        Renderer& renderer = *record.renderer;
        if (EnterQueue(loop, record.queue, lastQueue))
        {
            // A default key equals no other, so the first entry of the new queue always gets a
            // full set-up after the callbacks.
            previous = BatchKey();
            batchCount = 0;
        }
        Matrix4x4f matrix;
        BatchKey key;
        key.transformType = GetRendererDrawMatrix(renderer, matrix);
        key.material = record.material;
        key.shader = record.shader;
        key.subShader = subShaders[size_t(entry.record)];
        key.pass = entry.Pass();
        key.lights = &objectLights[size_t(entry.record)];
        key.lightmapIndex = renderer.GetLightmapIndexInt();
        // Objects with a static batch key all get the same value here, so differences in their own
        // tiling do not split a batch.
        key.lightmapST = record.staticBatchKey != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
        // Passes of a multi-pass object outside a static batch are set up one by one, even if
        // their keys match. Otherwise an equal key extends the batch: three matching entries get
        // counts 0, 1 and 2, and only the first sets up the pass.
        if ((record.staticBatchKey == 0 && entry.IsMultiPass()) || key != previous)
        {
            batcher.Flush();
            previous = key;
            batchCount = 0;
        }
        else
            ++batchCount;

        // The object's own matrix goes to the batcher instead, together with its transform type.
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (settings != nullptr)
            settings->SetupAmbient();
        else
            device.SetAmbient(noAmbient);
        bool setUp = batchCount == 0;
        if (renderer.ApplyCustomProperties(record.materialIndex))
        {
            // Custom properties belong to this object alone, so held draws go out first and the
            // pass is set again. Clearing the material makes the next entry's key differ, since
            // records have non-null materials, and so keeps that entry from reusing this set-up.
            batcher.Flush();
            previous.material = nullptr;
            batchCount = 0;
            setUp = true;
        }
        if (setUp)
        {
            SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), renderer.GetLightmapTilingOffset(), true);
            SetupVertexLights(objectLights[size_t(entry.record)]);
            channels = record.material->SetPassWithShader(key.pass, record.shader, key.subShader);
        }
        // The channels stay from the set-up that opened the batch, so if that pass could not be
        // set, the entries sharing it are skipped too.
        if (channels != nullptr)
            batcher.Add(renderer, record.subsetIndex, channels, matrix, key.transformType);
    }
    // The last batch is still held here and must be drawn before the remaining callbacks. For an
    // empty list, all callbacks of the range run at this point.
    batcher.Flush();
    device.SetViewMatrix(worldToCamera.GetPtr());
    loop.RunRemainingQueueCallbacks();
}
