#pragma once
// RenderManager: the global manager that keeps the enabled cameras in depth order (equal depths
// in the order they were added) and renders them every frame through the player loop's
// rendering hooks, which it installs. It also passes the window rectangle on to the cameras.

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Rect.h"

class Camera;

class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager, 30)
public:
    explicit RenderManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}

    static void InitializeClass();
    static void CleanupClass();

    static void AddCamera(Camera& camera);
    static void RemoveCamera(Camera& camera);
    static const std::vector<Camera*>& GetOnscreenCameras();
    static void RenderCameras();
    // The camera rendering now (null between camera renders); tests may set it.
    static Camera* GetCurrentCamera();
    static void SetCurrentCamera(Camera* camera);
    // The window size cameras without a target texture draw into.
    static const Rectf& GetWindowRect();
    // Renders a frame's work so far (the nesting of renders from script messages).
    static int GetRenderNesting();
};

DECLARE_REGISTER_CLASS(RenderManager);
