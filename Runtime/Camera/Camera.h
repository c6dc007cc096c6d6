#pragma once
// Camera: turns its game object's transform into a view. It owns the serialized view settings,
// caches the world-to-camera, projection and world-to-clip matrices, converts between screen,
// viewport and world coordinates, and culls and renders the scene's renderers into its pixel
// rectangle in depth order with the other cameras (the render manager drives them).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Material;
class RenderLoop;
class Renderer;
class RenderTexture;
class Shader;

// What draws as part of a camera on the camera's own game object (flares, halos, the GUI).
class CameraRenderable
{
public:
    virtual ~CameraRenderable() {}
    virtual void BeforeCameraRender(Camera& camera) = 0;
    virtual void AfterCameraRender(Camera& camera) = 0;
};

class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour, 20)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ClearFlags
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };

    explicit Camera(BaseAllocator* allocator);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void Awake(int awakeMode) override;

    // Settings.
    std::uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(std::uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    std::uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float distance);
    float GetFar() const { return m_FarClip; }
    void SetFar(float distance);
    float GetAspect() const { return m_Aspect; }
    PPtr<Object> GetTargetTexture() const { return m_TargetTexture; }
    // Moves the camera between the on-screen and off-screen lists when it is registered.
    void SetTargetTexture(PPtr<Object> texture);
    int GetRenderingPath() const;
    // The face (0..5: +x, -x, +y, -y, +z, -z) drawn into when the target texture is a cube map.
    int GetTargetCubeFace() const { return m_TargetCubeFace; }
    void SetTargetCubeFace(int face) { m_TargetCubeFace = face; }

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    // The inverse of the world-to-camera matrix, kept until that matrix is worked out again: screen
    // and world conversions run for many points a frame with the camera standing still.
    const Matrix4x4f& GetCameraToWorldMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    void GetProjectionMatrixWithNear(float nearPlane, Matrix4x4f& out);
    void UpdateAspect();
    void SetDirty();
    void OnTransformChanged();

    // Rectangles (pixels, origin bottom left).
    Rectf GetScreenViewportRect() const;
    // The pixel rect in the screen's own frame, before the device turns it for the orientation;
    // the pixel rect itself when the camera draws into a render texture.
    Rectf GetOrientedScreenViewportRect() const;
    // Where the render in progress draws: the whole of a texture other than the camera's own
    // target (its image filters' temporary one), else the oriented pixel rect.
    Rectf GetCameraRect() const;

    // Conversions.
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p);
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);

    // Rendering.
    bool IsValidToRender() const;
    enum RenderFlags
    {
        kRenderEvenIfDisabled = 1,
        kRenderSetTarget = 2,
        kRenderPrepareImageFilters = 4
    };
    // Culls and draws the scene into the camera's rectangle.
    void Render();
    // Draws the last cull's renderers: clear, render layers, the render loop, "OnRenderObject".
    // An explicit replacement shader draws every renderer with it (see RenderWithReplacementShader)
    // and leaves out messages, render layers, the skybox, image filters and the GUI layer.
    void RenderCulled(int renderFlags, Shader* replacementShader = nullptr, const std::string& replacementTag = "");
    // The shader (and tag) the camera draws every renderer with instead of their own; null: none.
    void SetReplacementShader(Shader* shader, const std::string& tag);

    // Depth texture mode bits: 1 a depth texture, 2 a depth-and-normals texture, rendered before
    // the camera's own render (shader level 20 and up) and shared as global shader textures.
    enum { kDepthTexture = 1, kDepthNormalsTexture = 2 };
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    void UpdateDepthTextures();
    void ReleaseDepthTextures();
    // The depth textures of the render in progress; null outside a render or when not rendered.
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Clears the rectangle by the clear flags, inside a scissor.
    static void Clear(std::uint32_t clearFlags, const RectInt& pixels, const ColorRGBAf& color, bool hasSkybox);
    // The built-in camera values shaders read ("_ZBufferParams", "_Time", ...).
    void SetupShaderGlobals();
    // The render settings' skybox material; null when none.
    Material* GetSkyboxMaterial() const;
    // Between the opaque and transparent objects when the camera clears with the skybox.
    void RenderSkybox();
    void AddRenderLayer(CameraRenderable& layer);
    void RemoveRenderLayer(CameraRenderable& layer);
    // Fills the visible list from the scene's renderers (layers, frustum, "OnWillRenderObject").
    void Cull();
    // The renderers the last cull found, nearest first within the opaque queues.
    const std::vector<Renderer*>& GetVisibleRenderers() const { return m_Visible; }
    // One-frame renderers only this camera draws; dropped after each of its renders.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers(std::size_t startIndex);
    // The scene's and the camera's intermediate renderers the last cull found, until the render ends.
    const std::vector<IntermediateRenderer*>& GetVisibleIntermediateRenderers() const { return m_VisibleIntermediate; }
    void ForgetVisibleIntermediateRenderers() { m_VisibleIntermediate.clear(); }
    bool IsCulling() const { return m_Culling; }
    // World displacement since the previous render over that frame's delta time; 0 at the first
    // render and when the delta time is at most 1e-5.
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Image filters: scripts' post-processing of what the camera drew.
    void AddImageFilter(const ImageFilter& filter) { m_ImageFilters.AddImageFilter(filter); }
    void RemoveImageFilter(const ImageFilter& filter) { m_ImageFilters.RemoveImageFilter(filter); }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }
    // False with a target texture; true for depth-only and don't-clear cameras, which draw over what
    // the back buffer already holds (their filters then work on a copy grabbed from it).
    bool RendersToBackBuffer() const;
    void GrabBackBufferForImageFilters();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void UpdateVelocity();
    void SetupRender(int renderFlags);
    void DoRender(bool skipMessages, Shader* replacementShader, const std::string& replacementTag);
    void RenderDepthTexture(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                            const char* propertyName);

    std::uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    float m_NearClip;
    float m_FarClip;
    float m_FieldOfView;
    bool m_Orthographic;
    float m_OrthographicSize;
    float m_Depth;
    std::uint32_t m_CullingMask;
    std::int32_t m_RenderingPath;
    PPtr<Object> m_TargetTexture;
    float m_Aspect;

    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_CameraToWorld;
    bool m_DirtyWorldToCamera;
    bool m_DirtyCameraToWorld = true;
    bool m_DirtyProjection;
    bool m_DirtyWorldToClip;
    bool m_Culling;
    std::vector<Renderer*> m_Visible;
    IntermediateRenderers m_IntermediateRenderers;
    std::vector<IntermediateRenderer*> m_VisibleIntermediate;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_LastRenderPosition = Vector3f(0, 0, 0);
    bool m_HasRendered = false;
    std::vector<CameraRenderable*> m_RenderLayers;
    RenderLoop* m_RenderLoop;
    int m_TargetCubeFace = 0;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    int m_DepthTextureMode = 0;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    // The texture the render in progress draws into; null: the back buffer or the camera's own target.
    RenderTexture* m_CurrentTarget = nullptr;
    ImageFilters m_ImageFilters;
};

// Screen point of a world point (z: distance in front of the camera); false when it cannot be
// projected.
bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const Rectf& viewport, Vector3f& out);
bool CameraUnProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const Rectf& viewport, Vector3f& out);
bool PerspectiveMultiplyPoint3(const Matrix4x4f& m, const Vector3f& in, Vector3f& out);
// The plane rows of a clip matrix, normalised: left, right, bottom, top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6]);

DECLARE_REGISTER_CLASS(Camera);
