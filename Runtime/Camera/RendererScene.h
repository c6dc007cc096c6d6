#pragma once
// The renderers that cameras may draw: every enabled, visible renderer on an active game object
// joins when the pending updates are drained and leaves at once when it stops qualifying.
// Renderers named by the level's visibility data sit in a static list, indexed by the data's
// object indices; all others are dynamic. Culling tests static renderers only when the camera's
// visibility cell lists them, and dynamic ones against the cell's view of their bounds.
// Visibility is tracked per frame: a renderer culled by no camera for a whole frame hears
// "OnBecameInvisible" at the start of the next.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Utilities/IntrusiveList.h"

class PVSData;
class Renderer;
struct Plane;
struct Vector3f;

class RendererScene
{
public:
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    // The renderer's box is recomputed when culling or sorting next reads it.
    void UpdateRendererBounds(Renderer& renderer);
    int GetRendererCount() const { return int(m_Dynamic.Size() + m_Static.Size()); }

    // Moves the registered renderers among the objects to the static list at their index; missing
    // or unregistered ones leave empty slots, and renderers registered later stay dynamic. The
    // owner (the level's scene) is the only one that can clear them again.
    void RebuildStaticNodes(const void* owner, const std::vector<PPtr<Renderer>>& objects);
    // Returns every static renderer to the end of the dynamic list.
    void ClearStaticNodes(const void* owner);
    const IntrusiveList& GetStaticRenderers() const { return m_Static; }
    const IntrusiveList& GetDynamicRenderers() const { return m_Dynamic; }
    // Null for an empty slot or an index out of range.
    Renderer* GetStaticRenderer(int index) const;

    // Reports every renderer in the culling mask whose bounds meet the planes. With visibility
    // data and the position inside one of its cells, only the static renderers the cell lists are
    // tested, and dynamic renderers must also be visible from the cell.
    typedef void (*VisibleCallback)(Renderer& renderer, void* data);
    void Cull(const Vector3f& position, const Plane planes[6], std::uint32_t cullingMask, const PVSData* pvs,
              VisibleCallback visible, void* data) const;

    // The intermediate renderers of the list that pass the tests dynamic renderers pass, in order.
    void CullIntermediateRenderers(const IntermediateRenderers& list, const Vector3f& position, const Plane planes[6],
                                   std::uint32_t cullingMask, const PVSData* pvs,
                                   std::vector<IntermediateRenderer*>& visible) const;
    // The intermediate renderers every camera draws; emptied at the end of every frame.
    IntermediateRenderers& GetIntermediateRenderers() { return m_Intermediate; }

    // Frame steps: renderers not seen since the last frame become invisible; frames are counted.
    void BeginFrame();
    int GetFrame() const { return m_Frame; }

private:
    IntrusiveList m_Dynamic;
    IntrusiveList m_Static;
    std::vector<Renderer*> m_StaticNodes;
    IntermediateRenderers m_Intermediate;
    const void* m_StaticOwner = nullptr;
    int m_Frame = 1;
};

RendererScene& GetRendererScene();
