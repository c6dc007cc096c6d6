/*
 * Keeps the flare slots and, for each registered camera, a vector of fades that runs parallel to
 * them: AddFlare and AddCamera keep the lengths equal, and a handle is the index into either.
 * RenderFlares is the drawing path. It first lets UpdateFades move the current camera's fades,
 * testing the viewport position and a physics ray, then draws the entries with a fade above 0
 * through Flare::Render. Entries name their Flare by instance ID, so one that no longer resolves
 * is skipped.
 */
#include "Runtime/Camera/FlareManager.h"

#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const char* const kFlareShaderName = "Internal-Flare.shader";
const int kHideAndDontSave = 13;
const float kDirectionalRayLength = 10000.0f;

// Held by ID so that a destroyed material is made again on the next use.
PPtr<Material> gFlareMaterial;

// True when the physics scene has something between the camera and the flare.
bool IsOccluded(const Vector3f& from, const Vector3f& direction, float length, std::uint32_t layers)
{
    GameManager* physics = GetManagerPointerFromTable(ManagerTable::kPhysicsManager);
    // Without a physics manager nothing blocks the view. The negated comparison turns away a NaN
    // length as well as 0.
    if (!physics || !(length > 0.0f))
        return false;
    return physics->RaycastAny(Ray(from, direction), length, int(layers));
}
}  // namespace

FlareManager& FlareManager::Get()
{
    static FlareManager* manager = new FlareManager();
    // Repeated on each call so that a destroyed material comes back. GetMaterial must not call Get
    // in turn, or the two would recurse.
    GetMaterial();
    return *manager;
}

Material* FlareManager::GetMaterial()
{
    if (Material* material = gFlareMaterial.Resolve())
        return material;
    Shader* shader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetBuiltinResource(Shader::GetClassIDStatic(), kFlareShaderName, false));
    if (shader)
        gFlareMaterial = Material::CreateMaterial(shader, kHideAndDontSave);
    return gFlareMaterial.Resolve();
}

int FlareManager::AddFlare()
{
    for (std::size_t i = 0; i < m_Flares.size(); ++i)
    {
        // Handles must stay valid, so slots are marked unused and filled again instead of being
        // removed: with slots 0 to 2 taken and 1 deleted, the next flare gets 1. Its old fades are
        // cleared, or the new flare could start partly visible.
        if (m_Flares[i].used)
            continue;
        m_Flares[i].used = true;
        for (auto& camera : m_Fades)
            camera.second[i] = 0.0f;
        return int(i);
    }
    m_Flares.push_back(FlareEntry());
    for (auto& camera : m_Fades)
        camera.second.push_back(0.0f);
    return int(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int handle, Flare* flare, const Vector3f& positionOrDirection, bool directional,
                               float brightness, const ColorRGBAf& color, std::uint32_t layerMask,
                               std::uint32_t ignoreLayers)
{
    if (handle < 0 || std::size_t(handle) >= m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[std::size_t(handle)];
    entry.flare = flare ? flare->GetInstanceID() : 0;
    entry.position = positionOrDirection;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle >= 0 && std::size_t(handle) < m_Flares.size())
        m_Flares[std::size_t(handle)].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    m_Fades[&camera].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Fades.erase(&camera);
}

const std::vector<float>* FlareManager::GetFades(Camera& camera) const
{
    std::map<Camera*, std::vector<float>>::const_iterator found = m_Fades.find(&camera);
    return found != m_Fades.end() ? &found->second : nullptr;
}

void FlareManager::UpdateFades(Camera& camera, float deltaTime)
{
    std::map<Camera*, std::vector<float>>::iterator found = m_Fades.find(&camera);
    if (found == m_Fades.end())
        return;
    std::vector<float>& fades = found->second;
    // At 0.1 seconds a frame a fade rises by 0.3 and falls by 0.15: from 0 it goes to 0.3, 0.6,
    // 0.9 and then stops at 1. A frame of 0 seconds changes nothing.
    const float speed = 3.0f * deltaTime;
    const float fadeOutSpeed = speed * 0.5f;
    const float farPlane = camera.GetFar();
    const Transform* transform = camera.QueryComponent<Transform>();
    const Vector3f eye = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    for (std::size_t i = 0; i < m_Flares.size() && i < fades.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        // A flare whose own layer is among those it ignores is passed over: layer 1 has the bit 2,
        // and 2 & ~6 is 0.
        if (!entry.used || (entry.layerMask & ~entry.ignoreLayers) == 0)
            continue;
        // On screen means in front of the camera too: a source behind it projects into the view
        // mirrored, and its quads would be drawn from behind the eye.
        float target = 1.0f;
        Vector3f towards;
        float length;
        if (entry.directional)
        {
            // The source lies against the stored direction, so a point one step that way from the
            // eye stands in for it. It has no real distance and is not tested against the far
            // plane.
            const Vector3f v = camera.WorldToViewportPoint(eye - entry.position);
            towards = -entry.position;
            length = kDirectionalRayLength;
            if (!(v.z > 0.0f) || !(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f))
                target = 0.0f;
        }
        else
        {
            const Vector3f v = camera.WorldToViewportPoint(entry.position);
            towards = entry.position - eye;
            length = Magnitude(towards);
            if (!(v.z > 0.0f && v.z < farPlane) || !(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f))
                target = 0.0f;
        }
        if (target > 0.0f)
        {
            const float norm = Magnitude(towards);
            // The direction is normalized so that length counts in world units, and objects on
            // layers the flare ignores do not block it.
            if (norm > 0.0f && IsOccluded(eye, towards / norm, length, ~entry.ignoreLayers))
                target = 0.0f;
        }
        float& fade = fades[i];
        if (fade < target)
            fade = std::min(fade + speed, 1.0f);
        else if (fade > target)
            fade = std::max(fade - fadeOutSpeed, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetMaterial();
    Camera* camera = RenderManager::GetCurrentCamera();
    if (!material || !camera || !material->GetShader())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    UpdateFades(*camera, time ? time->GetDeltaTime() : 0.0f);
    const std::vector<float>* fades = GetFades(*camera);
    if (!fades)
        return;

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved;
    // The quads are built in camera space, so the view becomes identity; saved puts the matrices
    // back when the function returns.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());

    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const float nearPlane = camera->GetNear();
    const ChannelAssigns* channels = nullptr;
    const Texture* bound = nullptr;
    for (std::size_t i = 0; i < m_Flares.size() && i < fades->size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        const float fade = (*fades)[i];
        Flare* flare = entry.used && fade > 0.0f ? ResolveFlare(entry.flare) : nullptr;
        if (!flare)
            continue;
        // A directional source of unit length is put at twice the near distance from the eye, 0.6
        // for a near plane of 0.3. Quad size follows depth, so being this close does not enlarge
        // it.
        const Vector3f p = entry.directional ? worldToCamera.MultiplyVector3(-entry.position * (2.0f * nearPlane))
                                             : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (!channels)
        {
            // The pass is applied once, for the first flare that draws, with its texture set
            // beforehand; later flares only switch the texture when it differs.
            SetBuiltinTexEnv("_FlareTexture", texture);
            channels = material->SetPassWithShader(0, material->GetShader(), 0);
            if (!channels)
                break;
        }
        if (texture && texture != bound)
        {
            device.SetTexture(0, texture->GetTextureID(), TextureDimension(texture->GetDimension()));
            bound = texture;
        }
        flare->Render(p, fade * entry.brightness, entry, *channels);
    }
}
