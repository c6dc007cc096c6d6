/*
 * Implements the camera: its lens and viewport settings, the matrices derived from them, culling,
 * and the sequence that draws one view. Setters mark cached matrices dirty and the getters rebuild
 * them on demand, so matrices should be read through the getters. A render has two stages: Cull
 * fills the visible lists, and RenderCulled draws from them, preparing depth textures, setting
 * target and matrices, running the render loop, image filters and GUI layer, then releasing its
 * temporary resources. Scripts run during both stages and may move, disable or destroy things, so
 * several checks are repeated on purpose.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Camera/CameraTargetHooks.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// The renderer of that ID when it still exists and is in the scene; else null.
Renderer* FindRendererInScene(int instanceID)
{
    // The cast also turns down an ID whose object is not a renderer.
    Renderer* renderer = dynamic_cast<Renderer*>(FindLoadedObject(instanceID));
    return renderer != nullptr && renderer->IsInScene() ? renderer : nullptr;
}

float Finite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Clear flags as stored by older data: depth only, solid colour, don't clear, else skybox.
std::uint32_t UpgradeClearFlags(std::uint32_t flags)
{
    // Values 1 to 4 are kept as they are; a value matching none of the cases, such as 7, ends up
    // as skybox.
    if (flags >= 1 && flags <= 4)
        return flags;
    if (flags == 0x100)
        return Camera::kDepthOnly;
    if (flags == 0x4000 || flags == 0x4100)
        return Camera::kSolidColor;
    if (flags == 0)
        return Camera::kDontClear;
    return Camera::kSkybox;
}
}  // namespace

// A point is inside when its clip w plus or minus clip x, y or z is not negative, so each plane is
// row 3 plus or minus one of the first three rows. The normals point inwards, in the order left,
// right, bottom, top, near, far. With the identity matrix plane 0 gets normal (1, 0, 0) and
// distance 1, which keeps x >= -1.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    auto row = [&m](int r, float out[4]) {
        for (int c = 0; c < 4; ++c)
            out[c] = m.Get(r, c);
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    const float* rows[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i)
        for (int sign = 0; sign < 2; ++sign)
        {
            const float s = sign == 0 ? 1.0f : -1.0f;
            Vector3f normal(r3[0] + s * rows[i][0], r3[1] + s * rows[i][1], r3[2] + s * rows[i][2]);
            float distance = r3[3] + s * rows[i][3];
            const float length = Magnitude(normal);
            // Distance is scaled together with the normal so that plane tests give real distances.
            // A zero normal is left alone rather than divided by zero.
            if (length > 0.0f)
            {
                normal = normal / length;
                distance /= length;
            }
            planes[i * 2 + sign] = Plane(normal, distance);
        }
}


Camera::Camera(BaseAllocator* allocator)
    : Behaviour(allocator),
      m_ClearFlags(kSkybox),
      m_NearClip(0.3f),
      m_FarClip(1000.0f),
      m_FieldOfView(60.0f),
      m_Orthographic(false),
      m_OrthographicSize(100.0f),
      m_Depth(0.0f),
      m_CullingMask(0xffffffffu),
      m_RenderingPath(-1),
      m_Aspect(1.0f),
      m_DirtyWorldToCamera(true),
      m_DirtyProjection(true),
      m_DirtyWorldToClip(true),
      m_Culling(false),
      m_RenderLoop(new RenderLoop(*this))
{
    m_Visible.reserve(200);
}

Camera::~Camera()
{
    // The manager drops the camera before the render loop, which was built with a reference to it,
    // is deleted.
    RenderManager::RemoveCamera(*this);
    delete m_RenderLoop;
}

void Camera::InitializeClass()
{
    // The handler casts its receiver without a check, so it must stay registered under Camera's
    // own class ID.
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnTransformChanged, &OnTransformChangedMessage,
                                       kIntParameterClass);
}

// The order of the calls and the name strings, some with spaces, make up the stored format, so
// neither can change without affecting existing data. The aspect and the matrices are not stored;
// Awake has them derived again.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    // The flag before this takes a single byte, so the stream is padded before the next float.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
}

// Writes the fields directly instead of through the setters, hence the SetDirty at the end to
// invalidate the matrices.
void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kSkybox;
    m_BackGroundColor = ColorRGBAf(49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 100.0f;
    m_Orthographic = false;
    m_Depth = 0.0f;
    m_Aspect = 1.0f;
    m_RenderingPath = -1;
    SetDirty();
}

// The near plane is corrected first because the far plane's limit depends on it: near 5 and far 1
// gives far 5.01. An orthographic camera may keep a near plane at or below zero. The rendering
// path is clamped to -1..2.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::max(-1, std::min(2, m_RenderingPath));
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    // A non-finite depth would break the cameras' order.
    m_Depth = Finite(m_Depth, 0.0f);
}

void Camera::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Loaded data can change the depth or the target, by which the manager files its cameras, so a
    // camera already added is added again.
    if ((awakeMode & 1) == 0 && IsAddedToManager())
        RenderManager::AddCamera(*this);
    SetDirty();
    UpdateAspect();
    m_ClearFlags = UpgradeClearFlags(m_ClearFlags);
}

void Camera::AddToManager()
{
    RenderManager::AddCamera(*this);
    UpdateAspect();
}

void Camera::RemoveFromManager()
{
    RenderManager::RemoveCamera(*this);
}

void Camera::SetDirty()
{
    // The inverse view matrix has no part here, because GetWorldToCameraMatrix marks it stale
    // whenever it rebuilds the view.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::OnTransformChanged()
{
    // Moving the camera leaves the projection valid: that depends on the lens values and the
    // aspect alone.
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    UpdateAspect();
}

void Camera::SetDepth(float depth)
{
    // The cameras' order needs comparable depths.
    if (!std::isfinite(depth))
    {
        // The old depth stays in force here, whereas CheckConsistency replaces a non-finite loaded
        // depth with 0.
        ErrorStringObject("Camera depth must be a finite number", GetInstanceID());
        return;
    }
    m_Depth = depth;
    // Re-sorted in place: a camera that changes its depth while it renders stays the current one.
    if (IsAddedToManager())
        RenderManager::AddCamera(*this);
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetNear(float distance)
{
    // Stored as given: the range rules live in CheckConsistency and in IsValidToRender, which
    // stops a render with unusable planes.
    m_NearClip = distance;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFar(float distance)
{
    m_FarClip = distance;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

// The view space looks down negative z while the transform looks down positive z, so z is flipped:
// a point 5 units ahead ends up at z = -5. Scale is left out so that a scaled object does not
// distort the view. Without a transform the camera sits at the origin.
const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_DirtyWorldToCamera)
    {
        m_DirtyWorldToCamera = false;
        m_DirtyCameraToWorld = true;
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Transform* transform = QueryComponent<Transform>();
        m_WorldToCamera = transform ? MultiplyMatrices4x4(flip, transform->GetWorldToLocalMatrixNoScale()) : flip;
    }
    return m_WorldToCamera;
}

const Matrix4x4f& Camera::GetCameraToWorldMatrix()
{
    // This call has to come before the flag test, because rebuilding the view is what sets
    // m_DirtyCameraToWorld.
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    if (m_DirtyCameraToWorld)
    {
        m_DirtyCameraToWorld = false;
        InvertMatrix4x4Full(worldToCamera, m_CameraToWorld);
    }
    return m_CameraToWorld;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_DirtyProjection)
    {
        m_DirtyProjection = false;
        GetProjectionMatrixWithNear(m_NearClip, m_Projection);
    }
    return m_Projection;
}

// Writes to out and leaves the cache alone, so a caller can try another near plane. The
// orthographic size is half the height: size 100 with aspect 1.5 spans -150..150 by -100..100.
void Camera::GetProjectionMatrixWithNear(float nearPlane, Matrix4x4f& out)
{
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                     m_OrthographicSize, nearPlane, m_FarClip);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, m_FarClip);
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    // The product needs a flag of its own: reading the view or the projection alone clears that
    // matrix's flag while the product is still old.
    if (m_DirtyWorldToClip || m_DirtyWorldToCamera || m_DirtyProjection)
    {
        m_WorldToClip = MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix());
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClip;
}

void Camera::UpdateAspect()
{
    const Rectf rect = GetScreenViewportRect();
    // An empty rectangle gives aspect 1 instead of a division by zero. The aspect goes into the
    // projection, so both dependent matrices are marked.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

// Scales the normalized rectangle by the target's size, or the window's when there is no target
// size, and clips it. In an 800 by 600 window, (0.5, 0, 1, 1) becomes (400, 0, 800, 600) and is
// cut to a width of 400, so the aspect follows the visible part.
Rectf Camera::GetScreenViewportRect() const
{
    const Rectf& window = RenderManager::GetWindowRect();
    float w = window.width, h = window.height;
    int targetWidth = 0, targetHeight = 0;
    if (GetCameraTargetHooks().GetTargetSize(m_TargetTexture.GetInstanceID(), targetWidth, targetHeight))
    {
        w = float(targetWidth);
        h = float(targetHeight);
    }
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf rect(v.x * w, v.y * h, v.width * w, v.height * h);
    rect.Intersect(Rectf(0, 0, w, h));
    return rect;
}

Rectf Camera::GetOrientedScreenViewportRect() const
{
    const Rectf rect = GetScreenViewportRect();
    // Screen orientation applies to the window; a render target keeps its rectangle unrotated.
    if (GetCameraTargetHooks().IsRenderTarget(m_TargetTexture.GetInstanceID()))
        return rect;
    const Rectf& window = RenderManager::GetWindowRect();
    return OrientScreenRect(rect, window.width, window.height);
}

Rectf Camera::GetCameraRect() const
{
    // While image filters have the camera draw into their temporary texture, that whole texture is
    // the drawing area, not the camera's part of the window.
    if (m_CurrentTarget != nullptr)
        return Rectf(0.0f, 0.0f, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
    return GetOrientedScreenViewportRect();
}

// Undoes the viewport's offset and scale. z passes through unchanged, so it stays a distance from
// the camera.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect();
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

namespace
{
// Uses the same rounding as the render, so projected points line up with the pixels actually
// drawn.
Rectf PixelRectAsFloat(const Rectf& rect)
{
    const RectInt r = RoundToPixelRect(rect);
    return Rectf(float(r.x), float(r.y), float(r.width), float(r.height));
}
}  // namespace

// p.z is the wanted distance in front of the camera. When the point cannot be unprojected the
// result is (0, 0, 0), with no other sign of failure.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& p)
{
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    Vector3f out;
    CameraUnProject(p, GetCameraToWorldMatrix(), clipToWorld, PixelRectAsFloat(GetScreenViewportRect()), out);
    return out;
}

// ok is optional and turns false when the projection has no usable w, in which case the result is
// (0, 0, 0).
Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    Vector3f out;
    const bool projected =
        CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), PixelRectAsFloat(GetScreenViewportRect()), out);
    if (ok)
        *ok = projected;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

// The comparisons are phrased so that NaN fails them: !(NaN > 1e-5f) is true and returns false.
// The rectangle may hang over the edge of the target but has to touch it.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > 1e-5f) || !(v.height > 1e-5f))
        return false;
    if (!(v.x <= 1.0f) || !(v.x + v.width >= 0.0f) || !(v.y <= 1.0f) || !(v.y + v.height >= 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip) || !std::isfinite(m_FarClip) || !std::isfinite(m_NearClip))
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f && std::isfinite(m_OrthographicSize);
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f && std::isfinite(m_FieldOfView);
}

void Camera::Clear(std::uint32_t clearFlags, const RectInt& pixels, const ColorRGBAf& color, bool hasSkybox)
{
    std::uint32_t bits = kGfxClearAll;
    // A skybox will paint over the colour, so depth and stencil are enough. With the skybox flag
    // but no skybox material, the background colour is cleared as well.
    if ((clearFlags == kSkybox && hasSkybox) || clearFlags == kDepthOnly)
        bits = kGfxClearDepth | kGfxClearStencil;
    else if (clearFlags == kDontClear)
        return;
    GfxDevice& device = GetGfxDevice();
    // The clear stays inside the camera's rectangle.
    device.EnableScissor(true);
    const RectInt scissor = ToDeviceViewportRect(pixels);
    device.SetScissorRect(scissor.x, scissor.y, scissor.width, scissor.height);
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    device.Clear(bits, rgba, 1.0f, 0);
    device.EnableScissor(false);
}

void Camera::Cull()
{
    // Scripts called below can ask this camera to render again, which would refill the lists while
    // they are being walked.
    if (m_Culling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible", GetInstanceID());
        return;
    }
    m_Visible.clear();
    m_VisibleIntermediate.clear();
    // Tested after the lists are emptied and before m_Culling is set: an invalid camera keeps no
    // old results, and this return cannot leave the guard raised.
    if (!IsValidToRender())
        return;
    m_Culling = true;
    MessageData none;
    // Sent before the planes are extracted, so a script that moves the camera or changes its lens
    // here affects this very cull.
    SendMessageToGameObject(kOnPreCull, none);
    Plane planes[6];
    ExtractProjectionPlanes(GetWorldToClipMatrix(), planes);
    RendererScene& scene = GetRendererScene();
    Scene* level = GetScene();
    const PVSData* pvs = level != nullptr ? level->PrepareCull() : nullptr;
    Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    scene.Cull(position, planes, m_CullingMask, pvs,
               [](Renderer& renderer, void* data) { static_cast<std::vector<Renderer*>*>(data)->push_back(&renderer); },
               &m_Visible);
    // Renderers queued for the whole scene and those queued for this camera alone are culled into
    // the same list.
    scene.CullIntermediateRenderers(scene.GetIntermediateRenderers(), position, planes, m_CullingMask, pvs,
                                    m_VisibleIntermediate);
    scene.CullIntermediateRenderers(m_IntermediateRenderers, position, planes, m_CullingMask, pvs,
                                    m_VisibleIntermediate);
    // Scripts run from here on ("OnBecameVisible", "OnWillRenderObject") and may disable or
    // destroy any renderer: once one has run, each renderer is found again by its ID, and only one
    // still in the scene is marked visible, told it will render or kept for drawing.
    std::vector<int> ids;
    // Taken while the pointers are still good. ids[i] belongs to m_Visible[i] until the list is
    // rebuilt at the end.
    ids.reserve(m_Visible.size());
    for (Renderer* renderer : m_Visible)
        ids.push_back(renderer->GetInstanceID());
    bool scriptsRan = false;
    // As long as no script has run, the culled pointers are valid and the lookup by ID is skipped.
    auto find = [&](size_t i) { return scriptsRan ? FindRendererInScene(ids[i]) : m_Visible[i]; };
    const int frame = scene.GetFrame();
    for (size_t i = 0; i < ids.size(); ++i)
        if (Renderer* renderer = find(i))
        {
            // Raised before the call, because marking a renderer that was not visible so far can
            // run its script. If all were visible already, the flag stays down.
            scriptsRan |= !renderer->IsVisibleInScene();
            renderer->MarkSeen(frame);
        }
    // Receivers are gathered first and told afterwards. In the sending loop each one is looked up
    // by ID, since an earlier receiver may have destroyed it.
    std::vector<int> withMessages;
    for (size_t i = 0; i < ids.size(); ++i)
        if (Renderer* renderer = find(i))
        {
            GameObject* go = renderer->GetGameObjectPtr();
            if (go != nullptr && go->WillHandleMessage(kOnWillRenderObject))
                withMessages.push_back(ids[i]);
        }
    for (int id : withMessages)
        if (Renderer* renderer = FindRendererInScene(id))
        {
            scriptsRan = true;
            MessageData data;
            renderer->SendMessageToGameObject(kOnWillRenderObject, data);
        }
    // Rebuilt from the IDs in the same order, so that no pointer to a destroyed renderer reaches
    // the drawing code.
    if (scriptsRan)
    {
        m_Visible.clear();
        for (int id : ids)
            if (Renderer* renderer = FindRendererInScene(id))
                m_Visible.push_back(renderer);
    }
    m_Culling = false;
}

void Camera::Render()
{
    Cull();
    // Checked after culling because the scripts run there may have disabled the camera.
    if (GetEnabled())
        RenderCulled(kRenderSetTarget);
}

// Draws what the last Cull left in the visible lists, so Cull has to come first. A shader passed
// in takes precedence over the stored replacement, and also turns off the render messages, image
// filters and GUI layer.
void Camera::RenderCulled(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    if (!IsValidToRender())
        return;
    const RectInt pixels = RoundToPixelRect(GetScreenViewportRect());
    // A valid normalized rectangle can still round to no pixels at all, for example a width of
    // 0.0001 in an 800-pixel window.
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    const bool isExplicit = replacementShader != nullptr;
    std::string tag = replacementTag;
    if (!isExplicit)
    {
        // If the stored shader is unset or no longer resolves, this gives null and the camera
        // renders normally.
        replacementShader = m_ReplacementShader.Resolve();
        tag = m_ReplacementTag;
    }
    RenderManager::SetCurrentCamera(this);
    UpdateVelocity();
    // Must precede SetupRender: drawing the depth textures changes the active target, and the call
    // below sets the camera's own target again.
    UpdateDepthTextures();
    SetupRender(renderFlags | (isExplicit ? 0 : kRenderPrepareImageFilters));
    // Last registered first before the render, registration order after it.
    const std::vector<CameraRenderable*> layers = m_RenderLayers;
    // Layers are left out under a replacement shader, whether it was passed in or stored.
    if (replacementShader == nullptr)
        for (size_t i = layers.size(); i-- > 0;)
            layers[i]->BeforeCameraRender(*this);
    DoRender(isExplicit, replacementShader, tag);
    CameraTargetHooks& targets = GetCameraTargetHooks();
    // 0 stands for the screen, used when the target texture is not a usable render target.
    const int finalTarget = targets.IsRenderTarget(m_TargetTexture.GetInstanceID()) ? m_TargetTexture.GetInstanceID() : 0;
    // Asked again because scripts run during DoRender may have disabled the camera; the flag lets
    // a caller finish the render regardless.
    if ((renderFlags & kRenderEvenIfDisabled) != 0 || GetEnabled())
    {
        if (replacementShader == nullptr)
        {
            for (CameraRenderable* layer : m_RenderLayers)
                layer->AfterCameraRender(*this);
            RenderManager::InvokeOnRenderObject();
        }
        if (!isExplicit && m_ImageFilters.GetTemporaryTarget() != nullptr)
        {
            GrabBackBufferForImageFilters();
            m_ImageFilters.DoRender(PPtr<RenderTexture>::FromInstanceID(finalTarget).Resolve(), true);
            // Cleared before GetCameraRect is called, which would otherwise return the size of the
            // filters' temporary texture.
            m_CurrentTarget = nullptr;
            targets.SetActiveTarget(finalTarget, GetTargetCubeFace());
            // The GUI layer draws over the camera's own rectangle of its target.
            SetViewportFromRect(GetCameraRect());
        }
        else
        {
            m_CurrentTarget = nullptr;
            targets.SetActiveTarget(finalTarget, GetTargetCubeFace());
        }
        if (!isExplicit)
            RenderCameraGUILayer(*this);
    }
    else
    {
        m_CurrentTarget = nullptr;
        targets.SetActiveTarget(finalTarget, GetTargetCubeFace());
    }
    // A render that never reached its filters (a disabled camera) gives its target back.
    m_ImageFilters.ReleaseTemporaryTarget();
    // Intermediate renderers live for one render.
    ClearIntermediateRenderers(0);
    // Kept until now so that image filters can still sample the depth textures.
    ReleaseDepthTextures();
}

void Camera::ClearIntermediateRenderers(std::size_t startIndex)
{
    // The visible list may hold any of them.
    m_VisibleIntermediate.clear();
    // Removes the renderers from startIndex on, while the visible list above is emptied whole
    // because it does not record which entries they are.
    m_IntermediateRenderers.Clear(startIndex);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    // Used by later calls of RenderCulled that are given no shader. Passing null returns the
    // camera to normal rendering.
    m_ReplacementShader = PPtr<Shader>(shader);
    m_ReplacementTag = tag;
}

void Camera::UpdateDepthTextures()
{
    static const int softParticles = GetOrCreateShaderKeyword("SOFTPARTICLES_ON");
    // The keyword is global, so it is switched off before the early returns; otherwise a previous
    // camera's setting would carry over to this one.
    DisableShaderKeyword(softParticles);
    const int mode = m_DepthTextureMode;
    if (mode == 0 || !RenderTexture::IsEnabled() || gGraphicsCaps.shaderCaps < 20 ||
        !gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        return;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetCurrent().softParticles && (mode & kDepthTexture) != 0)
        EnableShaderKeyword(softParticles);
    if (!IsValidToRender())
        return;
    // Gives null for a shader that is missing or unsupported, upon which RenderDepthTexture
    // returns without making a texture.
    auto findShader = [](const char* name) -> Shader* {
        const ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        return shader != nullptr && shader->IsSupported() ? shader : nullptr;
    };
    // The colour is cleared to 1, the farthest depth, for pixels that no renderer covers.
    if ((mode & kDepthTexture) != 0)
        RenderDepthTexture(m_DepthTexture, kRTFormatDepth, findShader("Hidden/Camera-DepthTexture"),
                           ColorRGBAf(1, 1, 1, 1), "_CameraDepthTexture");
    if ((mode & kDepthNormalsTexture) != 0)
        RenderDepthTexture(m_DepthNormalsTexture, kRTFormatARGB32, findShader("Hidden/Camera-DepthNormalTexture"),
                           ColorRGBAf(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
}

// Draws the culled renderers with the given shader into a pooled texture and publishes it under
// propertyName. slot refers to the camera's own member, so the texture stays held until
// ReleaseDepthTextures.
void Camera::RenderDepthTexture(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                                const char* propertyName)
{
    if (shader == nullptr)
        return;
    RenderBufferManager& pool = GetRenderBufferManager();
    // A texture left from an earlier render goes back to the pool before the slot is overwritten,
    // or it would stay taken.
    if (slot != nullptr)
        pool.ReleaseTempBuffer(slot);
    slot = pool.GetTempBuffer(-1, -1, kDepthFormat16, colorFormat, false, false);
    if (slot == nullptr)
        return;
    RenderTexture::SetActive(slot, -1, 0);
    GfxDevice& device = GetGfxDevice();
    const float rgba[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device.Clear(kGfxClearAll, rgba, 1.0f, 0);
    // Flags 0 set the matrices and shader globals but leave the active target alone, so drawing
    // still goes to slot.
    SetupRender(0);
    RenderWithReplacementShader(m_Visible, *shader, "RenderType");
    device.SetNormalizationBackface(NormalizationMode(0), false);
    slot->SetGlobalShaderProperty(propertyName);
}

void Camera::ReleaseDepthTextures()
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // Walks the addresses of the members so that each can be set to null after its release, which
    // prevents a second release.
    for (RenderTexture** slot : {&m_DepthTexture, &m_DepthNormalsTexture})
        if (*slot != nullptr)
        {
            pool.ReleaseTempBuffer(*slot);
            *slot = nullptr;
        }
}

// A camera that clears neither to skybox nor to a colour builds on the picture already there, so
// it has to draw over the back buffer instead of into a separate texture.
bool Camera::RendersToBackBuffer() const
{
    if (GetCameraTargetHooks().IsRenderTarget(m_TargetTexture.GetInstanceID()))
        return false;
    // No device here offers a multisampled back buffer, so anti-aliasing never forces it.
    return m_ClearFlags != kSkybox && m_ClearFlags != kSolidColor;
}

void Camera::GrabBackBufferForImageFilters()
{
    RenderTexture* target = m_ImageFilters.GetTemporaryTarget();
    // The copy is needed when the camera drew straight to the back buffer; in the other case the
    // filters' texture already holds the picture.
    if (!target || !m_ImageFilters.HasImageFilters() || !RendersToBackBuffer())
        return;
    // The camera's rectangle where the device holds it.
    const RectInt pixels = ToDeviceViewportRect(RoundToPixelRect(GetOrientedScreenViewportRect()));
    target->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
}

// Points the device at this camera: target, viewport, matrices and shader globals. It runs once
// for each depth texture and again for the main render, with flags choosing the parts that differ.
void Camera::SetupRender(int renderFlags)
{
    // Has to come first, since the temporary target read below is set up by this call.
    if ((renderFlags & kRenderPrepareImageFilters) != 0)
        m_ImageFilters.Prepare(false);
    CameraTargetHooks& targets = GetCameraTargetHooks();
    const int ownTarget = targets.IsRenderTarget(m_TargetTexture.GetInstanceID()) ? m_TargetTexture.GetInstanceID() : 0;
    m_CurrentTarget = RendersToBackBuffer() ? nullptr : m_ImageFilters.GetTemporaryTarget();
    GetRenderPlayerLoopHooks().SetCurrentViewport(RoundToPixelRect(GetOrientedScreenViewportRect()),
                                                  PPtr<RenderTexture>::FromInstanceID(ownTarget).Resolve());
    if ((renderFlags & kRenderSetTarget) != 0)
    {
        if (m_CurrentTarget != nullptr)
            RenderTexture::SetActive(m_CurrentTarget, -1, 0);
        else
            targets.SetActiveTarget(ownTarget, m_TargetCubeFace);
        // The rectangle depends on m_CurrentTarget, so it is taken after that has been chosen.
        SetViewportFromRect(GetCameraRect());
    }
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetupShaderGlobals();
}

// Clears and draws between the pre-render and post-render messages. It expects SetupRender to have
// set the target and matrices already.
void Camera::DoRender(bool skipMessages, Shader* replacementShader, const std::string& replacementTag)
{
    if (!IsValidToRender())
        return;
    MessageData none;
    if (!skipMessages)
        SendMessageToGameObject(kOnPreRender, none);
    // A replacement shader draws no skybox, so a camera with the skybox flag then clears to its
    // background colour.
    const bool hasSkybox = replacementShader == nullptr && GetSkyboxMaterial() != nullptr;
    Clear(m_ClearFlags, RoundToPixelRect(GetCameraRect()), m_BackGroundColor, hasSkybox);
    if (replacementShader != nullptr)
        RenderWithReplacementShader(m_Visible, *replacementShader, replacementTag);
    else
        DoRenderLoop(*this, *m_RenderLoop, GetRenderingPath(), m_Visible, false);
    GetGfxDevice().SetNormalizationBackface(NormalizationMode(0), false);
    if (!skipMessages)
        SendMessageToGameObject(kOnPostRender, none);
}

// Fills the built-in shader values from the camera, its transform and the clock. A name the
// device's parameter table does not know is skipped without an error.
void Camera::SetupShaderGlobals()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    auto vector = [&values](const char* name, float x, float y, float z, float w) {
        int index = -1;
        if (FindBuiltinVectorParam(name, &index))
            values.SetVector(index, x, y, z, w);
    };
    auto matrix = [&values](const char* name, const Matrix4x4f& m) {
        int index = -1;
        if (!FindBuiltinMatrixParam(name, &index))
            return;
        float* target = values.GetMatrix(index);
        for (int i = 0; i < 16; ++i)
            target[i] = m[i];
    };
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    vector("_WorldSpaceCameraPos", position.x, position.y, position.z, 0);
    Matrix4x4f cameraToWorld = Matrix4x4f::identity;
    if (transform != nullptr)
    {
        // These two follow the transform, with z pointing forward; they lack the z flip of
        // GetWorldToCameraMatrix.
        matrix("_WorldToCamera", transform->GetWorldToLocalMatrixNoScale());
        cameraToWorld = transform->GetLocalToWorldMatrixNoScale();
        matrix("_CameraToWorld", cameraToWorld);
    }

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetCurTime()) : 0.0f;
    const float pi = 3.14159265358979f;
    // At t = 10 this is (0.5, 10, 20, 30).
    vector("_Time", t * 0.05f, t, 2 * t, 3 * t);
    vector("_SinTime", std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t));
    vector("_CosTime", std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t));
    vector("_PiTime", std::fmod(t, pi), std::fmod(2 * t, pi), std::fmod(3 * t, pi), std::fmod(4 * t, pi));

    const float n = m_NearClip, f = m_FarClip;
    vector("_ProjectionParams", 1.0f, n, f, 1.0f / f);
    const Rectf rect = GetScreenViewportRect();
    // The last two are one plus the size of a pixel: a width of 800 gives 1.00125.
    vector("_ScreenParams", rect.width, rect.height, 1.0f + 1.0f / rect.width, 1.0f + 1.0f / rect.height);
    const float q = f / n;
    // With these, 1 / (x * depth + y) is depth as a fraction of the far distance. For n = 0.3 and
    // f = 1000, x is about -3332.33 and y 3333.33: depth 1 gives 1 and depth 0 gives 0.0003, which
    // is n / f. The subtraction is done in double to limit rounding.
    vector("_ZBufferParams", float(1.0 - double(q)), q, float((1.0 - double(q)) / double(f)), float(double(q) / double(f)));

    Matrix4x4f reflection = cameraToWorld;
    // Elements 12 to 14 hold the translation; dropping them leaves the rotation, which is then
    // mirrored in y.
    reflection[12] = reflection[13] = reflection[14] = 0.0f;
    reflection.Scale(Vector3f(1, -1, 1));
    ShaderForm::GetGlobalProperties()->SetMatrix(FastPropertyName("_Reflection"), reflection);
}

Material* Camera::GetSkyboxMaterial() const
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial().Resolve() : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kSkybox)
        return;
    // The global qualifier picks the free function; without it the name would find this member.
    if (Material* material = GetSkyboxMaterial())
        ::RenderSkybox(material, *this);
}

void Camera::AddRenderLayer(CameraRenderable& layer)
{
    // Adding a layer twice has no effect, so it is called once per render.
    if (std::find(m_RenderLayers.begin(), m_RenderLayers.end(), &layer) == m_RenderLayers.end())
        m_RenderLayers.push_back(&layer);
}

void Camera::RemoveRenderLayer(CameraRenderable& layer)
{
    m_RenderLayers.erase(std::remove(m_RenderLayers.begin(), m_RenderLayers.end(), &layer), m_RenderLayers.end());
}

void Camera::SetTargetTexture(PPtr<Object> texture)
{
    m_TargetTexture = texture;
    // The manager keeps on-screen and off-screen cameras apart, and a new target can move the
    // camera between them. A camera in neither list is not added by this.
    if (RenderManager::GetOnscreenCameras().end() !=
            std::find(RenderManager::GetOnscreenCameras().begin(), RenderManager::GetOnscreenCameras().end(), this) ||
        RenderManager::GetOffscreenCameras().end() !=
            std::find(RenderManager::GetOffscreenCameras().begin(), RenderManager::GetOffscreenCameras().end(), this))
        RenderManager::AddCamera(*this);
    UpdateAspect();
}

// Forward (and deferred, which falls back to it) needs shader programs; else vertex lit.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    // -1 defers to the player settings, or to 1 when there are none.
    if (path == -1)
    {
        const PlayerSettings* player = GetPlayerSettingsPtr();
        path = player != nullptr ? player->renderingPath : 1;
    }
    if (path == 1 || path == 2)
        return gGraphicsCaps.shaderCaps >= 20 && gGraphicsCaps.es20Flag1 ? 1 : 0;
    return path;
}

// Velocity is the movement since the last render over the frame time: 0.5 units in 0.02 seconds
// gives 25. It is zero on the first render, which has no earlier position, and when the frame time
// is close to zero.
void Camera::UpdateVelocity()
{
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f position = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time ? time->GetDeltaTime() : 0.0f;
    m_Velocity = m_HasRendered && deltaTime > 1e-5f ? (position - m_LastRenderPosition) / deltaTime : Vector3f(0, 0, 0);
    m_LastRenderPosition = position;
    m_HasRendered = true;
}

// Transforms a point by a column-major matrix and divides by w. With w near zero there is no
// finite result, so out becomes (0, 0, 0) and the return value is false.
bool PerspectiveMultiplyPoint3(const Matrix4x4f& m, const Vector3f& in, Vector3f& out)
{
    const float w = m[3] * in.x + m[7] * in.y + m[11] * in.z + m[15];
    if (std::fabs(w) > 1e-7f)
    {
        const float inv = 1.0f / w;
        out = Vector3f((m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12]) * inv,
                       (m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13]) * inv,
                       (m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14]) * inv);
        return true;
    }
    out = Vector3f(0, 0, 0);
    return false;
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const Rectf& vp, Vector3f& out)
{
    Vector3f clip;
    if (!PerspectiveMultiplyPoint3(worldToClip, p, clip))
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Vector3f camPos = cameraToWorld.GetPosition();
    const Vector3f axis(cameraToWorld[8], cameraToWorld[9], cameraToWorld[10]);
    // Clip -1..1 is mapped onto the viewport: clip x 0 with x = 100 and width 400 gives 300. z is
    // the distance along the viewing direction, not a depth value; the axis points backwards,
    // hence the minus, and a point behind the camera gets a negative z.
    out = Vector3f(vp.x + (clip.x + 1.0f) * vp.width * 0.5f, vp.y + (clip.y + 1.0f) * vp.height * 0.5f,
                   -Dot(axis, p - camPos));
    return true;
}

bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const Rectf& vp, Vector3f& out)
{
    // Any depth in front of the camera would do to fix the line through the pixel; the point found
    // at 0.95 is moved to the wanted distance below.
    const Vector3f ndc((p.x - vp.x) * 2.0f / vp.width - 1.0f, (p.y - vp.y) * 2.0f / vp.height - 1.0f, 0.95f);
    Vector3f world;
    if (!PerspectiveMultiplyPoint3(clipToWorld, ndc, world))
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const Vector3f camPos = cameraToWorld.GetPosition();
    const Vector3f axis(cameraToWorld[8], cameraToWorld[9], cameraToWorld[10]);
    const float t = -Dot(axis, world - camPos);
    // t divides below, so a point level with the camera is refused.
    if (std::fabs(t) < 1e-6f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    // An orthographic matrix has (0, 0, 0, 1) as its last row; anything else is treated as
    // perspective.
    const bool perspective = clipToWorld[3] != 0.0f || clipToWorld[7] != 0.0f || clipToWorld[11] != 0.0f ||
                             clipToWorld[15] != 1.0f;
    // In perspective the point slides along the ray from the camera: t = 20 and p.z = 5 give a
    // quarter of the way. In orthographic view the rays are parallel, so it moves 15 units back
    // along the axis instead.
    out = perspective ? camPos + (world - camPos) * (p.z / t) : world + axis * (t - p.z);
    return true;
}

IMPLEMENT_CLASS_HAS_INIT(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)
