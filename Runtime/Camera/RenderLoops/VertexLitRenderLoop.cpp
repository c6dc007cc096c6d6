#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include "Runtime/Camera/RenderLoops/PassEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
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

namespace
{
// What consecutive entries must share to be drawn with one pass set-up, and so to join a batch.
struct BatchKey
{
    int transformType = -1;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int pass = -1;
    const std::vector<Light*>* lights = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapST = Vector4f(-1, -1, -1, -1);

    bool operator==(const BatchKey& o) const
    {
        return transformType == o.transformType && material == o.material && shader == o.shader && pass == o.pass &&
               lights != nullptr && o.lights != nullptr && *lights == *o.lights && lightmapIndex == o.lightmapIndex &&
               lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y && lightmapST.z == o.lightmapST.z &&
               lightmapST.w == o.lightmapST.w;
    }
    bool operator!=(const BatchKey& o) const { return !(*this == o); }
};
}  // namespace

void RunVertexLitLoop(RenderLoop& loop, const std::vector<RenderObjectRecord>& list, bool opaque)
{
    std::vector<PassEntry> entries;
    entries.reserve(list.size());
    for (size_t n = 0; n < list.size(); ++n)
    {
        const int passes = std::min(list[n].material->GetPassCount(), int(PassEntry::kPassIndexMask) + 1);
        for (int pass = 0; pass < passes; ++pass)
            entries.push_back(PassEntry::Make(int(n), pass, 0, pass == 0, passes > 1));
    }
    SortPassEntries(entries, list, opaque);

    // Each object's lights, chosen once for all its passes.
    const LightManager* lightManager = GetLightManagerPtr();
    std::vector<std::vector<Light*>>& objectLights = loop.GetObjectLights();
    if (objectLights.size() < list.size())
        objectLights.resize(list.size());
    for (size_t n = 0; n < list.size(); ++n)
        if (lightManager == nullptr)
            objectLights[n].clear();
        else
            lightManager->FindVertexLights(LightTarget::FromRenderer(*list[n].renderer), gGraphicsCaps.maxLights,
                                           objectLights[n]);

    GfxDevice& device = GetGfxDevice();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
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
        if (record.queue > lastQueue)
        {
            batcher.Flush();
            loop.RunQueueCallbacksUpTo(record.queue);
            lastQueue = record.queue;
            device.SetViewMatrix(worldToCamera.GetPtr());
            // The callbacks drew with pass set-ups of their own.
            previous = BatchKey();
            batchCount = 0;
        }
        Matrix4x4f matrix;
        BatchKey key;
        key.transformType = GetRendererDrawMatrix(renderer, matrix);
        key.material = record.material;
        key.shader = record.shader;
        key.pass = entry.Pass();
        key.lights = &objectLights[size_t(entry.record)];
        key.lightmapIndex = renderer.GetLightmapIndexInt();
        key.lightmapST = record.staticBatchKey != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
        const bool multiPass = entry.IsMultiPass();
        if ((record.staticBatchKey == 0 && multiPass) || key != previous)
        {
            batcher.Flush();
            previous = key;
            batchCount = 0;
        }
        else
            ++batchCount;

        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (settings != nullptr)
            settings->SetupAmbient();
        else
            device.SetAmbient(noAmbient);
        bool setUp = batchCount == 0;
        if (renderer.ApplyCustomProperties(record.materialIndex))
        {
            batcher.Flush();
            previous.material = nullptr;
            batchCount = 0;
            setUp = true;
        }
        if (setUp)
        {
            SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), renderer.GetLightmapTilingOffset(), true);
            SetupVertexLights(objectLights[size_t(entry.record)]);
            channels = record.material->SetPass(entry.Pass());
        }
        if (channels != nullptr)
            batcher.Add(renderer, record.subsetIndex, channels, matrix, key.transformType);
    }
    batcher.Flush();
    device.SetViewMatrix(worldToCamera.GetPtr());
    loop.RunRemainingQueueCallbacks();
}
