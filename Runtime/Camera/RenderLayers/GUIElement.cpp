/*
 * Tracks GUI elements by instance ID in one registry shared by the cameras, and draws them for a
 * camera that carries a GUILayer. Elements queue their arrival and departure; RenderGUILayer
 * applies the queue, resolves the IDs, sorts by depth and draws those the camera's culling mask
 * admits.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
GUIElementRegistry gRegistry;
}

GUIElementRegistry& GetGUIElementRegistry()
{
    return gRegistry;
}

void GUIElementRegistry::ApplyPending()
{
    // Changes are replayed in queue order, so the last one for an ID wins: add, remove, add leaves
    // it present once. The presence tests make repeated adds and removes harmless, and inserting
    // at the lower bound keeps the list sorted for the next search.
    for (const std::pair<bool, int>& change : m_Pending)
    {
        std::vector<int>::iterator at = std::lower_bound(m_Elements.begin(), m_Elements.end(), change.second);
        const bool present = at != m_Elements.end() && *at == change.second;
        if (change.first && !present)
            m_Elements.insert(at, change.second);
        else if (!change.first && present)
            m_Elements.erase(at);
    }
    m_Pending.clear();
}

void GUIElementRegistry::Clear()
{
    m_Elements.clear();
    m_Pending.clear();
}

void GUIElement::AddToManager()
{
    gRegistry.QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    gRegistry.QueueRemove(GetInstanceID());
}

void GUILayer::RenderGUILayer()
{
    Camera* camera = QueryComponent<Camera>();
    if (!camera)
        return;
    const uint32_t mask = camera->GetCullingMask();
    // Must come before the loops below, since it inserts into and erases from the vector they
    // walk.
    gRegistry.ApplyPending();

    struct Entry
    {
        float z;
        int id;
        GUIElement* element;
    };
    std::vector<Entry> entries;
    entries.reserve(gRegistry.GetElements().size());
    for (int id : gRegistry.GetElements())
    {
        // An element destroyed without its queued removal no longer resolves: skip it.
        GUIElement* element = PPtr<GUIElement>::FromInstanceID(id).Resolve();
        if (!element)
            continue;
        Transform* transform = element->QueryComponent<Transform>();
        entries.push_back(Entry{transform ? transform->GetLocalPosition().z : 0.0f, id, element});
    }
    // Back to front by local z; equal depths in instance-ID order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    for (const Entry& entry : entries)
    {
        const uint32_t layer = entry.element->GetGameObject().GetLayer();
        // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
        // Layer 5 needs mask bit 0x20.
        if (layer < 32 && (mask & (1u << layer)) != 0)
            entry.element->RenderGUIElement();
    }
}

Rectf GetCurrentCameraPixelRect()
{
    // Outside camera rendering there is no current camera, and the window rectangle stands in.
    if (Camera* camera = RenderManager::GetCurrentCamera())
        return camera->GetScreenViewportRect();
    return RenderManager::GetWindowRect();
}

void RenderCameraGUILayer(Camera& camera)
{
    GUILayer* layer = camera.QueryComponent<GUILayer>();
    // A disabled layer component remains on the camera's game object, so finding it is not enough
    // to draw.
    if (layer && layer->GetEnabled())
        layer->RenderGUILayer();
}

IMPLEMENT_CLASS(GUIElement)
IMPLEMENT_CLASS(GUILayer)
