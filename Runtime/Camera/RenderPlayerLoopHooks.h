#pragma once
// What the player loop asks of the rendering pipeline each frame (the scene's frame steps,
// pending renderer updates, particle emitters, the cameras), and the window rectangle that the
// screen manager hands to the render manager. Until the rendering pipeline installs its own, the
// default hooks only keep the last window rectangle; tests install recording versions.

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Math/Rect.h"

class RenderTexture;

class RenderPlayerLoopHooks
{
public:
    virtual ~RenderPlayerLoopHooks() {}

    // The scene's per-frame step over its pending work, with the 16-bit render frame stamp.
    virtual void SceneBeginFrame(short renderFrameStamp) {}
    // Every particle emitter, with the time manager's delta time.
    virtual void UpdateAllParticleEmitters() {}
    // Drains the renderers waiting for a transform and bounds update.
    virtual void ProcessPendingRendererUpdates() {}
    virtual void RenderOffscreenCameras() {}
    virtual void RenderCameras() {}
    // Runs and clears the scene's end-of-frame callbacks.
    virtual void SceneEndFrame() {}
    // After a replacing level load: the particle random generators restart from their seeds, so
    // every level starts its particle effects from the same sequence.
    virtual void ReseedParticleRandomGenerators() {}

    // The render manager's window rectangle and viewport; every camera recomputes its aspect.
    // The current viewport becomes the whole window.
    virtual void SetWindowRect(const Rectf& window, const Rectf& viewport)
    {
        m_Window = window;
        m_Viewport = viewport;
        SetCurrentViewport(RoundToPixelRect(window), nullptr);
    }
    const Rectf& GetWindowRect() const { return m_Window; }
    const Rectf& GetViewportRect() const { return m_Viewport; }

    // The pixel rectangle of the camera being rendered in the target it finally draws to (null: the
    // back buffer, the rectangle then in the screen's own frame); the whole window between camera
    // renders. Making that target current again restores it as the viewport, so what draws there
    // after the camera's scene (its image filters' last blit, the GUI) stays in the camera's place.
    void SetCurrentViewport(const RectInt& viewport, const RenderTexture* target)
    {
        m_CurrentViewport = viewport;
        m_CurrentViewportTarget = target;
    }
    const RectInt& GetCurrentViewport() const { return m_CurrentViewport; }
    const RenderTexture* GetCurrentViewportTarget() const { return m_CurrentViewportTarget; }

private:
    Rectf m_Window;
    Rectf m_Viewport;
    RectInt m_CurrentViewport;
    const RenderTexture* m_CurrentViewportTarget = nullptr;
};

RenderPlayerLoopHooks& GetRenderPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetRenderPlayerLoopHooks(RenderPlayerLoopHooks* hooks);
