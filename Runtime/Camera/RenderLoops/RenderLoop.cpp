/*
 * Turns visible renderers into records with sort keys and drives a camera's drawing from them.
 * DoRenderLoop calls Prepare first, since BuildLists computes its keys from the camera state
 * copied there, and then normally draws the opaque list, the skybox and the transparent list.
 * SetQueueRange comes before each list's loop, so that the callback walk starts over and runs only
 * callbacks from that list's range start upwards. The vertex-lit loop calls back into this walk as
 * it passes from queue to queue.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

void RenderLoop::Prepare(bool skipQueueCallbacks)
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    const Transform* transform = m_Camera.QueryComponent<Transform>();
    m_CameraPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    m_Orthographic = m_Camera.GetOrthographic();
    m_SkipQueueCallbacks = skipQueueCallbacks;
    m_Opaque.clear();
    m_Transparent.clear();
}

void RenderLoop::BuildLists(const std::vector<Renderer*>& visible)
{
    for (Renderer* renderer : visible)
    {
        if (renderer == nullptr || !renderer->IsInScene())
            continue;
        const Vector3f centre = renderer->GetCachedWorldAABB().GetCenter();
        // Both forms grow towards the viewer. View-space z is negative in front of the camera, and
        // the squared distance is negated, so centres 3 and 5 units away give -9 and -25 and the
        // first counts as nearer.
        const float nearSortKey =
            m_Orthographic ? m_WorldToCamera.MultiplyPoint3(centre).z : -SqrMagnitude(centre - m_CameraPosition);
        const int staticBatchKey = renderer->GetStaticBatchIndex();
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = renderer->GetMaterial(i).Resolve();
            if (material == nullptr)
                material = Material::GetDefault();
            // With no default material either, the slot gets no record, so the sorting and drawing
            // code can rely on a non-null material.
            if (material == nullptr)
                continue;
            const RenderObjectRecord record = {material, material->GetRenderQueue(), renderer->GetSubsetIndex(i),
                                               i, staticBatchKey, nearSortKey, renderer, material->GetShader()};
            (record.queue <= kLastOpaqueQueue ? m_Opaque : m_Transparent).push_back(record);
        }
    }
}

int GetRendererDrawMatrix(const Renderer& renderer, Matrix4x4f& matrix)
{
    const Transform& transform = renderer.GetRenderTransform();
    Matrix4x4f cached;
    // Only the type is wanted from this call; its matrix is dropped. The type is returned
    // unchanged, so it still reports non-uniform scale when the matrix chosen below leaves the
    // scale out.
    const int type = transform.GetLocalToWorldMatrixAndType(cached);
    if (renderer.GetRendererType() == kRendererMesh && (type & ScaleNonUniform) != 0)
        matrix = transform.GetLocalToWorldMatrixNoScale();
    else
        matrix = renderer.GetWorldMatrix();
    return type;
}

void RenderLoop::SetQueueRange(int start, int end)
{
    m_QueueStart = start;
    m_QueueEnd = end;
    m_NextCallback = 0;
}

void RenderLoop::RunQueueCallbacksUpTo(int queue)
{
    if (m_SkipQueueCallbacks)
        return;
    const RenderManager::QueueCallbacks& callbacks = RenderManager::GetQueueCallbacks();
    // Callbacks below the range belong to the previous list's run: they are not run twice.
    while (m_NextCallback < callbacks.size() && callbacks[m_NextCallback].first <= queue)
    {
        // The index moves on before the range test, so a callback below the range counts as
        // visited without being run.
        const RenderManager::QueueCallbackEntry& entry = callbacks[m_NextCallback++];
        if (entry.first >= m_QueueStart)
            entry.second->RenderQueue();
    }
}

void RenderLoop::RunRemainingQueueCallbacks()
{
    if (m_SkipQueueCallbacks)
        return;
    const RenderManager::QueueCallbacks& callbacks = RenderManager::GetQueueCallbacks();
    // The end is exclusive: with the range 0 to 2501, a callback at 2501 is left for the
    // transparent run, whose start admits it.
    while (m_NextCallback < callbacks.size() && callbacks[m_NextCallback].first < m_QueueEnd)
    {
        const RenderManager::QueueCallbackEntry& entry = callbacks[m_NextCallback++];
        if (entry.first >= m_QueueStart)
            entry.second->RenderQueue();
    }
}

void DoRenderLoop(Camera& camera, RenderLoop& loop, int renderingPath, const std::vector<Renderer*>& visible,
                  bool skipQueueCallbacks)
{
    loop.Prepare(skipQueueCallbacks);
    loop.BuildLists(visible);
    loop.SetQueueRange(0, kTransparentQueueStart);
    if (renderingPath == 2)
    {
        // This path logs an error and draws no opaque objects, but still draws the skybox and the
        // transparent objects.
        ErrorString("Pre-pass rendering loop should never happen on this platform!");
        camera.RenderSkybox();
        loop.SetQueueRange(kTransparentQueueStart, kQueueRangeEnd);
        RunVertexLitLoop(loop, loop.GetTransparent(), false);
        return;
    }
    const bool forward = renderingPath == 1;
    if (forward)
        RunForwardShaderLoop(loop, loop.GetOpaque(), true, false);
    else
        RunVertexLitLoop(loop, loop.GetOpaque(), true);
    camera.RenderSkybox();
    loop.SetQueueRange(kTransparentQueueStart, kQueueRangeEnd);
    if (forward)
        RunForwardShaderLoop(loop, loop.GetTransparent(), false, false);
    else
        RunVertexLitLoop(loop, loop.GetTransparent(), false);
}
