#pragma once
// GUIElement: the base of screen-space GUI components (textures and texts). Enabling, disabling
// and destroying elements only queue changes in the registry; a camera's GUILayer applies them
// when it draws, then draws the elements its culling mask sees, back to front by local z.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class Camera;

class GUIElement : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GUIElement, Behaviour, 133)
public:
    explicit GUIElement(BaseAllocator* allocator) : Behaviour(allocator) {}

    // Draws the element with the current camera set-up.
    virtual void RenderGUIElement() = 0;
    // The element's rectangle in pixels over the camera (null: the window rectangle).
    virtual Rectf GetScreenRect(Camera* camera) = 0;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

// The elements in play, by instance ID, and the changes not applied yet.
class GUIElementRegistry
{
public:
    void QueueAdd(int instanceID) { m_Pending.push_back(std::make_pair(true, instanceID)); }
    void QueueRemove(int instanceID) { m_Pending.push_back(std::make_pair(false, instanceID)); }
    // Applies the queued changes in order.
    void ApplyPending();
    const std::vector<int>& GetElements() const { return m_Elements; }
    std::size_t GetPendingCount() const { return m_Pending.size(); }
    void Clear();

private:
    std::vector<int> m_Elements;  // ascending
    std::vector<std::pair<bool, int>> m_Pending;
};

GUIElementRegistry& GetGUIElementRegistry();

class GUILayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(GUILayer, RenderLayer, 92)
public:
    explicit GUILayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
    // The GUI is drawn by RenderGUILayer after the camera's image filters, not around its loop.
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera&) override {}

    // Draws the GUI elements the layer's camera sees; after the camera's image filters.
    void RenderGUILayer();
};

// The pixel rectangle GUI elements draw over: the rendering camera's, else the window's.
Rectf GetCurrentCameraPixelRect();
// Renders the GUI layer of the camera's game object when it has an enabled one.
void RenderCameraGUILayer(Camera& camera);
