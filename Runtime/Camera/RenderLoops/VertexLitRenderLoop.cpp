#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/Transform.h"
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
// Loads the matrix a renderer draws with and the normal handling its transform needs: the
// device rescales a uniformly scaled object's normals by the fourth component of "vemta_Scale",
// and the transform type's mirroring bit flips the front face.
void SetupRendererMatrix(GfxDevice& device, const Renderer& renderer)
{
    const Matrix4x4f world = renderer.GetWorldMatrix();
    Matrix4x4f cached;
    const int transformType = renderer.GetRenderTransform().GetLocalToWorldMatrixAndType(cached);

    static int scaleIndex = -1;
    if (scaleIndex >= 0 || FindBuiltinVectorParam("vemta_Scale", &scaleIndex))
    {
        // The drawn matrix, not the transform, holds the scale: skinned renderers draw without it.
        float inverseScale = 1.0f;
        if ((transformType & (ScaleUniform | ScaleNonUniform)) == ScaleUniform)
        {
            const float scale = std::sqrt(world.Get(0, 0) * world.Get(0, 0) + world.Get(1, 0) * world.Get(1, 0) +
                                          world.Get(2, 0) * world.Get(2, 0));
            if (scale > 0.0f)
                inverseScale = 1.0f / scale;
        }
        device.GetBuiltinParamValues().SetVector(scaleIndex, 0.0f, 0.0f, 0.0f, inverseScale);
    }
    SetupObjectMatrix(world, transformType);
}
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

    GfxDevice& device = GetGfxDevice();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const LightManager* lightManager = GetLightManagerPtr();
    const float noAmbient[4] = {0, 0, 0, 0};
    const Matrix4x4f& worldToCamera = loop.GetWorldToCamera();
    std::vector<Light*> lights;
    int lastQueue = loop.GetQueueRangeStart();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const PassEntry& entry : entries)
    {
        const RenderObjectRecord& record = list[size_t(entry.record)];
        if (record.queue > lastQueue)
        {
            loop.RunQueueCallbacksUpTo(record.queue);
            lastQueue = record.queue;
            device.SetViewMatrix(worldToCamera.GetPtr());
        }
        Renderer& renderer = *record.renderer;
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (settings != nullptr)
            settings->SetupAmbient();
        else
            device.SetAmbient(noAmbient);
        renderer.ApplyCustomProperties(record.materialIndex);
        SetupLightmaps(lightmaps, renderer.GetLightmapIndexInt(), renderer.GetLightmapTilingOffset(), true);
        lights.clear();
        if (lightManager != nullptr)
            lightManager->FindVertexLights(LightTarget::FromRenderer(renderer), gGraphicsCaps.maxLights, lights);
        SetupVertexLights(lights);
        const ChannelAssigns* channels = record.material->SetPass(entry.Pass());
        if (channels == nullptr)
            continue;
        SetupRendererMatrix(device, renderer);
        renderer.Render(record.subsetIndex, *channels);
    }
    device.SetViewMatrix(worldToCamera.GetPtr());
    loop.RunRemainingQueueCallbacks();
}
