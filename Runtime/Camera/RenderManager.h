#pragma once
// RenderManager: the global manager that keeps the enabled cameras in depth order (equal depths
// in the order they were added), those drawing into a texture apart, and renders them every frame
// through the player loop's rendering hooks, which it installs. It passes the window rectangle on
// to the cameras, keeps the callbacks the render loops run between queues and the behaviours that
// hear "OnRenderObject".

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Camera;
class Matrix4x4f;

// Something drawn between render queues (halos draw at queue 3000).
class RenderQueueCallback
{
public:
    virtual ~RenderQueueCallback() {}
    virtual void RenderQueue() = 0;
};

class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager, 30)
public:
    explicit RenderManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}

    static void InitializeClass();
    static void CleanupClass();

    typedef std::pair<int, RenderQueueCallback*> QueueCallbackEntry;
    typedef std::vector<QueueCallbackEntry> QueueCallbacks;

    static void AddCamera(Camera& camera);
    static void RemoveCamera(Camera& camera);
    static const std::vector<Camera*>& GetOnscreenCameras();
    // Cameras whose target texture is a render target.
    static const std::vector<Camera*>& GetOffscreenCameras();
    // Off-screen cameras first, then the on-screen ones.
    static void RenderCameras();
    static void RenderOffscreenCameras();
    static void RenderOnscreenCameras();
    // The camera being culled or rendered; null between camera renders. Tests may set it.
    static Camera* GetCurrentCamera();
    static void SetCurrentCamera(Camera* camera);

    // Ascending queues; equal queues keep the order they were added.
    static void AddQueueCallback(RenderQueueCallback& callback, int queue);
    static void RemoveQueueCallback(RenderQueueCallback& callback);
    static const QueueCallbacks& GetQueueCallbacks();

    // Script behaviours that define "OnRenderObject" link themselves here while enabled.
    static IntrusiveList& GetOnRenderObjectList();
    // Each linked behaviour hears "OnRenderObject" once, in link order.
    static void InvokeOnRenderObject();
    // The window size cameras without a target texture draw into.
    static const Rectf& GetWindowRect();
    // Renders a frame's work so far (the nesting of renders from script messages).
    static int GetRenderNesting();
};

DECLARE_REGISTER_CLASS(RenderManager);

// Loads an object's world matrix into the device together with the normal handling its scale
// needs (transform type bits: 2 uniform scale rescales normals, 4 non-uniform normalizes them,
// 8 mirroring flips the front face). The device rescales a uniformly scaled object's normals by the
// fourth component of "vemta_Scale", taken from the matrix.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);
// 1 over the uniform scale a drawn matrix carries; 1 when it carries none or a non-uniform one.
float GetDrawnInverseScale(const Matrix4x4f& matrix, int transformType);
