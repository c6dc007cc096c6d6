#include "Runtime/Camera/RenderManager.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"

namespace
{
std::vector<Camera*> gCameras;
int gRenderNesting = 0;
Camera* gCurrentCamera = nullptr;

class RenderManagerLoopHooks : public RenderPlayerLoopHooks
{
public:
    void SceneBeginFrame(short) override { GetRendererScene().BeginFrame(); }
    void ProcessPendingRendererUpdates() override { Renderer::ProcessPendingUpdates(); }
    void RenderCameras() override { RenderManager::RenderCameras(); }
    void SetWindowRect(const Rectf& window, const Rectf& viewport) override
    {
        RenderPlayerLoopHooks::SetWindowRect(window, viewport);
        for (Camera* camera : gCameras)
            camera->UpdateAspect();
    }
};

RenderManagerLoopHooks gHooks;
}  // namespace

void RenderManager::InitializeClass()
{
    // The window rectangle may have been set before the class started.
    const RenderPlayerLoopHooks& previous = GetRenderPlayerLoopHooks();
    gHooks.RenderPlayerLoopHooks::SetWindowRect(previous.GetWindowRect(), previous.GetViewportRect());
    SetRenderPlayerLoopHooks(&gHooks);
}

void RenderManager::CleanupClass()
{
    if (&GetRenderPlayerLoopHooks() == &gHooks)
    {
        // The window rectangle outlives the hooks.
        const Rectf window = gHooks.GetWindowRect(), viewport = gHooks.GetViewportRect();
        SetRenderPlayerLoopHooks(nullptr);
        GetRenderPlayerLoopHooks().SetWindowRect(window, viewport);
    }
}

void RenderManager::AddCamera(Camera& camera)
{
    RemoveCamera(camera);
    // After every camera of lower or equal depth.
    std::vector<Camera*>::iterator at = std::upper_bound(
        gCameras.begin(), gCameras.end(), &camera, [](const Camera* a, const Camera* b) { return a->GetDepth() < b->GetDepth(); });
    gCameras.insert(at, &camera);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    if (gCurrentCamera == &camera)
        gCurrentCamera = nullptr;
    gCameras.erase(std::remove(gCameras.begin(), gCameras.end(), &camera), gCameras.end());
}

const std::vector<Camera*>& RenderManager::GetOnscreenCameras()
{
    return gCameras;
}

const Rectf& RenderManager::GetWindowRect()
{
    return GetRenderPlayerLoopHooks().GetWindowRect();
}

Camera* RenderManager::GetCurrentCamera()
{
    return gCurrentCamera;
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    gCurrentCamera = camera;
}

int RenderManager::GetRenderNesting()
{
    return gRenderNesting;
}

void RenderManager::RenderCameras()
{
    // A camera may be removed or added while another renders (scripts run inside); each camera
    // of this frame's list renders once if it is still there.
    const std::vector<Camera*> cameras = gCameras;
    ++gRenderNesting;
    for (Camera* camera : cameras)
        if (std::find(gCameras.begin(), gCameras.end(), camera) != gCameras.end())
        {
            gCurrentCamera = camera;
            camera->Render();
        }
    gCurrentCamera = nullptr;
    --gRenderNesting;
}

IMPLEMENT_CLASS_HAS_INIT(RenderManager)
