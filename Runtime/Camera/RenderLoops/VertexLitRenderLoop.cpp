#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LevelSettingsPlaceholders.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const int kMaxVertexLights = 8;

struct PassEntry
{
    Renderer* renderer;
    Material* material;
    int materialIndex;
    int subsetIndex;
    int pass;
    std::int32_t queue;  // 32-bit: "Overlay+30000" must not wrap to a negative queue
    float distance;      // along the view direction
    int order;           // record index, for a total order
};

bool OpaqueBefore(const PassEntry& a, const PassEntry& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if ((a.pass == 0) != (b.pass == 0))
        return a.pass == 0;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID();
    if (a.pass != b.pass)
        return a.pass < b.pass;
    return a.order < b.order;
}

bool TransparentBefore(const PassEntry& a, const PassEntry& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.distance != b.distance)
        return a.distance > b.distance;
    if ((a.pass == 0) != (b.pass == 0))
        return a.pass == 0;
    if (a.material != b.material)
        return a.material->GetInstanceID() < b.material->GetInstanceID();
    if (a.pass != b.pass)
        return a.pass < b.pass;
    return a.order < b.order;
}

void SetupVertexLights(Renderer& renderer, std::vector<Light*>& scratch)
{
    GfxDevice& device = GetGfxDevice();
    FindVertexLights(renderer, std::min(gGraphicsCaps.maxLights, int(kMaxVertexLights)), scratch);
    for (size_t i = 0; i < scratch.size(); ++i)
        scratch[i]->SetupVertexLight(int(i));
    device.DisableLights(int(scratch.size()));
}
// The device rescales a uniformly scaled object's normals by the fourth component of
// "vemta_Scale"; other objects are either unscaled or have their normals normalized.
void SetInverseScale(GfxDevice& device, const Matrix4x4f& world, int transformType)
{
    static int index = -1;
    if (index < 0 && !FindBuiltinVectorParam("vemta_Scale", &index))
        return;
    float inverseScale = 1.0f;
    if ((transformType & (ScaleUniform | ScaleNonUniform)) == ScaleUniform)
    {
        const float scale = std::sqrt(world.Get(0, 0) * world.Get(0, 0) + world.Get(1, 0) * world.Get(1, 0) +
                                      world.Get(2, 0) * world.Get(2, 0));
        if (scale > 0.0f)
            inverseScale = 1.0f / scale;
    }
    device.GetBuiltinParamValues().SetVector(index, 0.0f, 0.0f, 0.0f, inverseScale);
}
}  // namespace

void FindVertexLights(Renderer& renderer, int maxLights, std::vector<Light*>& out)
{
    out.clear();
    const int layerBit = 1 << (renderer.GetLayer() & 31);
    const Vector3f centre = renderer.GetCachedWorldAABB().GetCenter();
    std::vector<std::pair<float, Light*>> candidates;
    for (Light* light : GetActiveLights())
    {
        if ((light->GetCullingMask() & std::uint32_t(layerBit)) == 0)
            continue;
        // Baked-only lights, and automatic ones on lightmapped objects, are in the lightmap.
        const int lightmapping = light->GetLightmappingForRender();
        if (lightmapping == 2 || (lightmapping == 1 && renderer.IsLightmapped()))
            continue;
        if (light->GetType() == Light::kDirectional)
        {
            candidates.push_back(std::make_pair(2.0f, light));
            continue;
        }
        const float sqrDistance = SqrMagnitude(light->GetWorldPosition() - centre);
        const float range = light->GetRange();
        const Vector3f extent = renderer.GetCachedWorldAABB().GetExtent();
        const float reach = range + Magnitude(extent);
        if (sqrDistance > reach * reach)
            continue;
        candidates.push_back(std::make_pair(light->AttenuateApprox(sqrDistance) * light->GetIntensity(), light));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::pair<float, Light*>& a, const std::pair<float, Light*>& b) { return a.first > b.first; });
    for (size_t i = 0; i < candidates.size() && int(i) < maxLights; ++i)
        out.push_back(candidates[i].second);
}

void RenderVertexLit(Camera& camera, const std::vector<Renderer*>& visible)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();

    std::vector<PassEntry> opaque, transparent;
    int order = 0;
    for (Renderer* renderer : visible)
    {
        const Vector3f centre = renderer->GetCachedWorldAABB().GetCenter();
        const float distance = -worldToCamera.MultiplyPoint3(centre).z;
        for (int m = 0; m < renderer->GetMaterialCount(); ++m)
        {
            Material* material = renderer->GetMaterial(m).Resolve();
            if (material == nullptr)
                continue;
            const std::int32_t queue = material->GetRenderQueue();
            const int passes = material->GetPassCount();
            for (int pass = 0; pass < passes; ++pass)
            {
                PassEntry entry = {renderer, material, m, renderer->GetSubsetIndex(m), pass, queue, distance, order};
                (queue <= kLastOpaqueQueue ? opaque : transparent).push_back(entry);
            }
            ++order;
        }
    }
    std::sort(opaque.begin(), opaque.end(), OpaqueBefore);
    std::sort(transparent.begin(), transparent.end(), TransparentBefore);

    const RenderSettings* settings = GetRenderSettingsPtr();
    const float noAmbient[4] = {0, 0, 0, 0};
    std::vector<Light*> lights;
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const std::vector<PassEntry>* list : {&opaque, &transparent})
        for (const PassEntry& entry : *list)
        {
            device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
            if (settings)
                settings->SetupAmbient();
            else
                device.SetAmbient(noAmbient);
            SetupVertexLights(*entry.renderer, lights);
            entry.renderer->ApplyCustomProperties(entry.materialIndex);
            const ChannelAssigns* channels = entry.material->SetPass(entry.pass);
            if (channels == nullptr)
                continue;
            Matrix4x4f world;
            const int transformType = entry.renderer->GetRenderTransform().GetLocalToWorldMatrixAndType(world);
            SetInverseScale(device, world, transformType);
            SetupObjectMatrix(world, transformType);
            entry.renderer->Render(entry.subsetIndex, *channels);
        }
    device.SetViewMatrix(worldToCamera.GetPtr());
}
