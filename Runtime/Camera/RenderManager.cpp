/*
 * Turns the player loop's frame steps into camera renders. State sits in file-level variables
 * shared by static functions, so it belongs to the process and not to a RenderManager instance.
 * InitializeClass() installs the hooks object, and from then on the loop's RenderCameras() call
 * reaches RenderList() twice, for the off-screen cameras and then the on-screen ones. Cameras and
 * callbacks are held as plain pointers, so whoever registers one has to unregister it before it
 * dies. The two functions at the end prepare the device for one object's matrix and need no
 * camera.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTargetHooks.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
// A camera is in at most one of these two lists, and each is sorted by ascending depth.
std::vector<Camera*> gCameras;
std::vector<Camera*> gOffscreenCameras;
Camera* gCurrentCamera = nullptr;
RenderManager::QueueCallbacks gQueueCallbacks;
IntrusiveList gOnRenderObject;
// Above zero while a camera list is being walked; a render started by a script inside another one
// raises it to 2.
int gRenderNesting = 0;

// Takes the live list by reference and walks a copy. A camera added meanwhile waits for the next
// walk, and one that moves to the other list is skipped here.
void RenderList(const std::vector<Camera*>& list)
{
    // A camera may be removed or added while another renders (scripts run inside); each camera
    // of this frame's list renders once if it is still there.
    const std::vector<Camera*> cameras = list;
    ++gRenderNesting;
    for (Camera* camera : cameras)
    {
        // Searches the live list, not the copy: the pointer may belong to a destroyed camera and
        // must not be dereferenced until it is found there.
        if (std::find(list.begin(), list.end(), camera) == list.end())
            continue;
        gCurrentCamera = camera;
        camera->Render();
    }
    // Between camera renders there is no rendering camera: GUI drawn later uses the window.
    gCurrentCamera = nullptr;
    RenderPlayerLoopHooks& hooks = GetRenderPlayerLoopHooks();
    hooks.SetCurrentViewport(RoundToPixelRect(hooks.GetWindowRect()), nullptr);
    --gRenderNesting;
}

class RenderManagerLoopHooks : public RenderPlayerLoopHooks
{
public:
    void SceneBeginFrame(short) override { GetRendererScene().BeginFrame(); }
    void UpdateAllParticleEmitters() override { ParticleEmitter::UpdateAllEmitters(); }
    // The leading :: selects the free function; without it the call would find this override and
    // recurse without end.
    void ReseedParticleRandomGenerators() override { ::ReseedParticleRandomGenerators(); }
    void ProcessPendingRendererUpdates() override { Renderer::ProcessPendingUpdates(); }
    void RenderCameras() override { RenderManager::RenderCameras(); }
    void SceneEndFrame() override
    {
        // The scene's intermediate renderers live for one frame; no camera may keep them.
        for (const std::vector<Camera*>* list : {&gCameras, &gOffscreenCameras})
            for (Camera* camera : *list)
                camera->ForgetVisibleIntermediateRenderers();
        GetRendererScene().GetIntermediateRenderers().Clear(0);
    }
    void SetWindowRect(const Rectf& window, const Rectf& viewport) override
    {
        // The base stores the new rectangles first, so a camera that reads the window rectangle
        // while updating its aspect gets the new size.
        RenderPlayerLoopHooks::SetWindowRect(window, viewport);
        for (Camera* camera : gCameras)
            camera->UpdateAspect();
        for (Camera* camera : gOffscreenCameras)
            camera->UpdateAspect();
    }
};

RenderManagerLoopHooks gHooks;
}  // namespace

void RenderManager::InitializeClass()
{
    // The window rectangle may have been set before the class started.
    const RenderPlayerLoopHooks& previous = GetRenderPlayerLoopHooks();
    // The qualified call skips the override above, so the rectangles are copied from the hooks in
    // use without touching the cameras.
    gHooks.RenderPlayerLoopHooks::SetWindowRect(previous.GetWindowRect(), previous.GetViewportRect());
    SetRenderPlayerLoopHooks(&gHooks);
}

void RenderManager::CleanupClass()
{
    // If other hooks have been installed since, they stay in place.
    if (&GetRenderPlayerLoopHooks() == &gHooks)
    {
        // The window rectangle outlives the hooks.
        const Rectf window = gHooks.GetWindowRect(), viewport = gHooks.GetViewportRect();
        // The rectangles were copied by value above because the next call goes to a different
        // object, the default hooks.
        SetRenderPlayerLoopHooks(nullptr);
        GetRenderPlayerLoopHooks().SetWindowRect(window, viewport);
    }
}

// Also serves to reposition a camera: it is taken out of both lists before being inserted, so
// calling this again after a change of depth or target moves it and does not list it twice.
void RenderManager::AddCamera(Camera& camera)
{
    gCameras.erase(std::remove(gCameras.begin(), gCameras.end(), &camera), gCameras.end());
    gOffscreenCameras.erase(std::remove(gOffscreenCameras.begin(), gOffscreenCameras.end(), &camera),
                            gOffscreenCameras.end());
    // The binary search below reads the depths as they are now, so the list has to be in order
    // already. With depths -1, 0, 0, 1 a new camera of depth 0 goes to position 3, behind its
    // equals.
    std::vector<Camera*>& list =
        GetCameraTargetHooks().IsRenderTarget(camera.GetTargetTexture().GetInstanceID()) ? gOffscreenCameras : gCameras;
    // After every camera of lower or equal depth.
    std::vector<Camera*>::iterator at = std::upper_bound(
        list.begin(), list.end(), &camera, [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });
    list.insert(at, &camera);
}

Camera* RenderManager::GetCurrentCamera()
{
    return gCurrentCamera;
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    gCurrentCamera = camera;
}

void RenderManager::RemoveCamera(Camera& camera)
{
    gCameras.erase(std::remove(gCameras.begin(), gCameras.end(), &camera), gCameras.end());
    gOffscreenCameras.erase(std::remove(gOffscreenCameras.begin(), gOffscreenCameras.end(), &camera),
                            gOffscreenCameras.end());
    // Keeps GetCurrentCamera() from returning a camera that is about to be destroyed.
    if (gCurrentCamera == &camera)
        gCurrentCamera = nullptr;
}

const std::vector<Camera*>& RenderManager::GetOffscreenCameras()
{
    return gOffscreenCameras;
}

void RenderManager::AddQueueCallback(RenderQueueCallback& callback, int queue)
{
    // Finds the first entry with a greater queue. With queues 1000, 3000 a callback for 3000 goes
    // last and one for 2000 goes between them.
    QueueCallbacks::iterator at = std::upper_bound(
        gQueueCallbacks.begin(), gQueueCallbacks.end(), queue,
        [](int key, const QueueCallbackEntry& entry) { return key < entry.first; });
    gQueueCallbacks.insert(at, QueueCallbackEntry(queue, &callback));
}

void RenderManager::RemoveQueueCallback(RenderQueueCallback& callback)
{
    // Drops every entry of this callback, since adding does not stop it from being registered for
    // several queues.
    gQueueCallbacks.erase(std::remove_if(gQueueCallbacks.begin(), gQueueCallbacks.end(),
                                         [&callback](const QueueCallbackEntry& e) { return e.second == &callback; }),
                          gQueueCallbacks.end());
}

const RenderManager::QueueCallbacks& RenderManager::GetQueueCallbacks()
{
    return gQueueCallbacks;
}

IntrusiveList& RenderManager::GetOnRenderObjectList()
{
    return gOnRenderObject;
}

void RenderManager::InvokeOnRenderObject()
{
    if (gOnRenderObject.IsEmpty())
        return;
    // Behaviours go back to the manager's list one at a time before their call, so one that
    // unlinks itself is simply gone and one linked during the walk waits for the next invocation.
    IntrusiveList pending;
    pending.Swap(gOnRenderObject);
    while (IntrusiveListNode* node = pending.GetFirst())
    {
        node->RemoveFromList();
        gOnRenderObject.PushBack(*node);
        // The cast relies on every node in this list being a ListNode of a MonoBehaviour. The node
        // is relinked before the call, so nothing touches it after a script may have destroyed its
        // owner.
        static_cast<ListNode<MonoBehaviour>*>(node)->GetOwner()->RenderObject();
    }
}

const std::vector<Camera*>& RenderManager::GetOnscreenCameras()
{
    return gCameras;
}

const Rectf& RenderManager::GetWindowRect()
{
    return GetRenderPlayerLoopHooks().GetWindowRect();
}

int RenderManager::GetRenderNesting()
{
    return gRenderNesting;
}

void RenderManager::RenderCameras()
{
    // Off-screen cameras go first so that the on-screen ones can show this frame's textures.
    RenderOffscreenCameras();
    RenderOnscreenCameras();
}

void RenderManager::RenderOffscreenCameras()
{
    RenderList(gOffscreenCameras);
}

void RenderManager::RenderOnscreenCameras()
{
    RenderList(gCameras);
}

IMPLEMENT_CLASS_HAS_INIT(RenderManager)

float GetDrawnInverseScale(const Matrix4x4f& matrix, int transformType)
{
    // The drawn matrix, not the transform, holds the scale: skinned renderers draw without it.
    if ((transformType & (ScaleUniform | ScaleNonUniform)) != ScaleUniform)
        return 1.0f;
    // The length of the first column is the scale along x, which stands for all axes as the scale
    // is uniform. A column of (0, 2, 0), rotated and doubled, gives 0.5; a zero column gives 1 and
    // avoids a division by zero.
    const float scale = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                                  matrix.Get(2, 0) * matrix.Get(2, 0));
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Once the name has been found its index is kept, so later objects skip the lookup.
    static int scaleIndex = -1;
    if (scaleIndex >= 0 || FindBuiltinVectorParam("vemta_Scale", &scaleIndex))
    {
        // Written for unscaled objects too, as 1, so the value of the object drawn before does not
        // linger.
        device.GetBuiltinParamValues().SetVector(scaleIndex, 0.0f, 0.0f, 0.0f,
                                                 GetDrawnInverseScale(matrix, transformType));
    }
    device.SetWorldMatrix(matrix.GetPtr());
    // The non-uniform bit wins over the uniform one: type 6 normalizes, type 2 rescales, and type
    // 10 rescales with the front face flipped.
    const NormalizationMode normals = (transformType & ScaleNonUniform) ? kNormalize
                                      : (transformType & ScaleUniform) ? kRescaleNormals
                                                                       : kNormalizationDisabled;
    device.SetNormalizationBackface(normals, (transformType & ScaleNegative) != 0);
}
