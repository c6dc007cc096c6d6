#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LevelSettingsPlaceholders.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Shaders/Material.h"

namespace
{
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

}  // namespace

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
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const LightManager* lightManager = GetLightManagerPtr();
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
            lights.clear();
            if (lightManager != nullptr)
                lightManager->FindVertexLights(LightTarget::FromRenderer(*entry.renderer), gGraphicsCaps.maxLights, lights);
            SetupVertexLights(lights);
            SetupLightmaps(lightmaps, entry.renderer->GetLightmapIndexInt(), entry.renderer->GetLightmapTilingOffset(),
                           true);
            entry.renderer->ApplyCustomProperties(entry.materialIndex);
            const ChannelAssigns* channels = entry.material->SetPass(entry.pass);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrix(entry.renderer->GetWorldMatrix().GetPtr());
            entry.renderer->Render(entry.subsetIndex, *channels);
        }
    device.SetViewMatrix(worldToCamera.GetPtr());
}
