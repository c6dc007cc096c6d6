/*
 * Each registered renderer hangs in one of two intrusive lists by its own node, and a static one
 * also has a slot in a table indexed by the visibility data's object index. Joining computes the
 * bounds and appends to the dynamic list; a rebuild then moves the named renderers across, so they
 * must already be registered. Culling walks the lists, or the cell's indices through the table,
 * and hands what passes to a callback. BeginFrame advances the counter that last-seen frames are
 * compared with.
 */
#include "Runtime/Camera/RendererScene.h"

#include <vector>

#include "Runtime/Camera/PVSData.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"

namespace
{
Renderer* Owner(const IntrusiveListNode* node)
{
    return static_cast<const ListNode<Renderer>*>(node)->GetOwner();
}

bool PassesLayerAndFrustum(Renderer& renderer, const Plane planes[6], std::uint32_t cullingMask)
{
    // The & 31 keeps the shift in range for a 32-bit value: layer 8 tests bit 0x100. Testing the
    // layer first also spares a masked-out renderer the refresh of a stale box.
    if ((cullingMask & (1u << (renderer.GetLayer() & 31))) == 0)
        return false;
    return IntersectAABBPlaneBounds(renderer.GetCachedWorldAABB(), planes);
}

// Index lists this short stay on the stack.
const int kStackIndices = 2000 / sizeof(int);
}  // namespace

void RendererScene::AddRenderer(Renderer& renderer)
{
    renderer.m_WorldAABBStale = false;
    renderer.GetWorldAABB(renderer.m_WorldAABB);
    m_Dynamic.PushBack(renderer.m_SceneNode);
}

void RendererScene::RemoveRenderer(Renderer& renderer)
{
    renderer.m_SceneNode.RemoveFromList();
    if (renderer.m_StaticIndex >= 0)
    {
        // The slot is emptied, not erased, because erasing would shift later renderers off the
        // object indices the data uses. With its index back at -1 the renderer can rejoin as a
        // dynamic one.
        m_StaticNodes[size_t(renderer.m_StaticIndex)] = nullptr;
        renderer.m_StaticIndex = -1;
    }
}

void RendererScene::UpdateRendererBounds(Renderer& renderer)
{
    renderer.m_WorldAABBStale = true;
}

void RendererScene::RebuildStaticNodes(const void* owner, const std::vector<PPtr<Renderer>>& objects)
{
    // Passing the current owner makes the clear go through even when another scene built the list.
    // It also resets the old indices, which the duplicate test below depends on.
    ClearStaticNodes(m_StaticOwner);
    m_StaticOwner = owner;
    m_StaticNodes.assign(objects.size(), nullptr);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        Renderer* renderer = objects[i].Resolve();
        // A renderer named twice keeps its first index.
        if (renderer == nullptr || !renderer->IsInScene() || renderer->m_StaticIndex >= 0)
            continue;
        m_Static.PushBack(renderer->m_SceneNode);
        renderer->m_StaticIndex = int(i);
        m_StaticNodes[i] = renderer;
    }
}

void RendererScene::ClearStaticNodes(const void* owner)
{
    // A scene that goes away after another has taken over the static list must not undo the newer
    // one's work.
    if (owner != m_StaticOwner)
        return;
    // Indices are reset while the nodes are still in the static list; once appended, nothing
    // separates them from the other dynamic renderers.
    for (IntrusiveListNode* n = m_Static.Begin(); n != m_Static.End(); n = n->GetNext())
        Owner(n)->m_StaticIndex = -1;
    m_Dynamic.AppendList(m_Static);
    m_StaticNodes.clear();
    m_StaticOwner = nullptr;
}

Renderer* RendererScene::GetStaticRenderer(int index) const
{
    if (index < 0 || index >= int(m_StaticNodes.size()))
        return nullptr;
    return m_StaticNodes[size_t(index)];
}

void RendererScene::Cull(const Vector3f& position, const Plane planes[6], std::uint32_t cullingMask,
                         const PVSData* pvs, VisibleCallback visible, void* data) const
{
    // A negative cell means no data or a position outside the cells, and both fall back to testing
    // every static renderer.
    const int cell = pvs != nullptr ? pvs->FindCell(position) : -1;
    if (cell < 0)
    {
        for (IntrusiveListNode* n = m_Static.Begin(); n != m_Static.End(); n = n->GetNext())
            if (PassesLayerAndFrustum(*Owner(n), planes, cullingMask))
                visible(*Owner(n), data);
    }
    else
    {
        // The cell's list stands in for the bounds test of static renderers.
        const int count = pvs->GetVisibleCount(cell);
        int onStack[kStackIndices];
        std::vector<int> onHeap;
        int* indices = onStack;
        // With a four-byte int the stack array holds 500 indices, so a count of 501 goes to the
        // heap. GetVisibleObjects is told no capacity, so the buffer has to fit the count
        // beforehand.
        if (count > kStackIndices)
        {
            onHeap.resize(size_t(count));
            indices = onHeap.data();
        }
        pvs->GetVisibleObjects(cell, indices);
        for (int i = 0; i < count; ++i)
        {
            Renderer* renderer = GetStaticRenderer(indices[i]);
            // Slots are null for objects that were missing, unregistered or repeated at the
            // rebuild, or removed since.
            if (renderer != nullptr && PassesLayerAndFrustum(*renderer, planes, cullingMask))
                visible(*renderer, data);
        }
    }
    for (IntrusiveListNode* n = m_Dynamic.Begin(); n != m_Dynamic.End(); n = n->GetNext())
    {
        Renderer& renderer = *Owner(n);
        if (!PassesLayerAndFrustum(renderer, planes, cullingMask))
            continue;
        if (cell >= 0)
        {
            const AABB& bounds = renderer.GetCachedWorldAABB();
            // The test takes minimum and maximum corners: a centre of 5 and an extent of 2 along
            // an axis become 3 and 7.
            if (!pvs->IsAABBVisible(cell, bounds.GetCenter() - bounds.GetExtent(), bounds.GetCenter() + bounds.GetExtent()))
                continue;
        }
        visible(renderer, data);
    }
}

void RendererScene::CullIntermediateRenderers(const IntermediateRenderers& list, const Vector3f& position,
                                              const Plane planes[6], std::uint32_t cullingMask, const PVSData* pvs,
                                              std::vector<IntermediateRenderer*>& visible) const
{
    const int cell = pvs != nullptr && list.Size() != 0 ? pvs->FindCell(position) : -1;
    for (std::size_t i = 0; i < list.Size(); ++i)
    {
        IntermediateRenderer* renderer = list.Get(i);
        if (renderer == nullptr || (cullingMask & (1u << (renderer->GetLayer() & 31))) == 0)
            continue;
        const AABB& bounds = renderer->GetWorldAABB();
        if (!IntersectAABBPlaneBounds(bounds, planes))
            continue;
        if (cell >= 0 &&
            !pvs->IsAABBVisible(cell, bounds.GetCenter() - bounds.GetExtent(), bounds.GetCenter() + bounds.GetExtent()))
            continue;
        // Results are appended, so whatever the caller already had in the vector stays in front.
        visible.push_back(renderer);
    }
}

void RendererScene::BeginFrame()
{
    ++m_Frame;
    // Collected first: the messages may change the lists.
    std::vector<Renderer*> unseen;
    for (const IntrusiveList* list : {&m_Static, &m_Dynamic})
        for (IntrusiveListNode* n = list->Begin(); n != list->End(); n = n->GetNext())
        {
            Renderer* renderer = Owner(n);
            // A renderer last seen in frame 2 is kept when frame 3 begins (2 < 2 fails) and
            // dropped when frame 4 begins (2 < 3), after one whole frame unseen.
            if (renderer->IsVisibleInScene() && renderer->GetLastSeenFrame() < m_Frame - 1)
                unseen.push_back(renderer);
        }
    for (Renderer* renderer : unseen)
    {
        // The flag drops before the message, so a handler asking about visibility already gets
        // false.
        renderer->m_VisibleInScene = false;
        renderer->RendererBecameInvisible();
    }
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
