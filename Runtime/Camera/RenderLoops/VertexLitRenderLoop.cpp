#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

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
enum
{
    kPassIndexMask = 0xff,
    kFirstPassFlag = 0x10000,
    kMultiPassFlag = 0x20000
};

struct PassEntry
{
    int record;
    std::uint32_t flags;

    int Pass() const { return int(flags & kPassIndexMask); }
    bool IsFirstPass() const { return (flags & kFirstPassFlag) != 0; }
};

// Static batch key ascending; when both are 0, material index ascending.
int CompareBatchKeys(const RenderObjectRecord& a, const RenderObjectRecord& b)
{
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey < b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    return 0;
}

int CompareMaterials(const RenderObjectRecord& a, const RenderObjectRecord& b)
{
    if (a.material == b.material)
        return 0;
    return a.material->GetInstanceID() < b.material->GetInstanceID() ? -1 : 1;
}

class EntryOrder
{
public:
    EntryOrder(const std::vector<RenderObjectRecord>& list, bool opaque) : m_List(list), m_Opaque(opaque) {}

    bool operator()(const PassEntry& x, const PassEntry& y) const
    {
        const RenderObjectRecord& a = m_List[size_t(x.record)];
        const RenderObjectRecord& b = m_List[size_t(y.record)];
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (!m_Opaque && a.nearSortKey != b.nearSortKey)
            return a.nearSortKey < b.nearSortKey;  // farthest first
        if (x.IsFirstPass() != y.IsFirstPass())
            return x.IsFirstPass();
        if (const int keys = CompareBatchKeys(a, b))
            return keys < 0;
        if (const int materials = CompareMaterials(a, b))
            return materials < 0;
        if (x.Pass() != y.Pass())
            return x.Pass() < y.Pass();
        if (m_Opaque && a.nearSortKey != b.nearSortKey)
            return a.nearSortKey > b.nearSortKey;  // nearest first
        return x.record < y.record;
    }

private:
    const std::vector<RenderObjectRecord>& m_List;
    bool m_Opaque;
};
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
        const int passes = std::min(list[n].material->GetPassCount(), int(kPassIndexMask) + 1);
        const std::uint32_t multi = passes > 1 ? kMultiPassFlag : 0;
        for (int pass = 0; pass < passes; ++pass)
            entries.push_back(PassEntry{int(n), (pass == 0 ? kFirstPassFlag : 0) | multi | std::uint32_t(pass)});
    }
    std::sort(entries.begin(), entries.end(), EntryOrder(list, opaque));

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
        const bool multiPass = (entry.flags & kMultiPassFlag) != 0;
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
