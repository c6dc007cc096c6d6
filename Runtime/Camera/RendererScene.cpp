#include "Runtime/Camera/RendererScene.h"

#include <vector>

#include "Runtime/Camera/Renderer.h"

void RendererScene::AddRenderer(Renderer& renderer)
{
    renderer.GetWorldAABB(renderer.m_WorldAABB);
    m_Renderers.PushBack(renderer.m_SceneNode);
}

void RendererScene::RemoveRenderer(Renderer& renderer)
{
    renderer.m_SceneNode.RemoveFromList();
}

void RendererScene::UpdateRendererBounds(Renderer& renderer)
{
    renderer.GetWorldAABB(renderer.m_WorldAABB);
}

void RendererScene::BeginFrame()
{
    ++m_Frame;
    // Collected first: the messages may change the list.
    std::vector<Renderer*> unseen;
    for (IntrusiveListNode* n = m_Renderers.Begin(); n != m_Renderers.End(); n = n->GetNext())
    {
        Renderer* renderer = static_cast<ListNode<Renderer>*>(n)->GetOwner();
        if (renderer->IsVisibleInScene() && renderer->GetLastSeenFrame() < m_Frame - 1)
            unseen.push_back(renderer);
    }
    for (Renderer* renderer : unseen)
    {
        renderer->m_VisibleInScene = false;
        renderer->RendererBecameInvisible();
    }
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
