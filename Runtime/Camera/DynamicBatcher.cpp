/*
 * Draws queue up in m_Entries under a single m_Channels, so one batch holds only entries that
 * share a pass set-up. Flush turns the queue into draw calls and empties it. Add leaves the last
 * batch pending, so the end of a loop needs a Flush of its own.
 */
#include "Runtime/Camera/DynamicBatcher.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"

void DynamicBatcher::Add(Renderer& renderer, int subsetIndex, const ChannelAssigns* channels,
                         const Matrix4x4f& matrix, int transformType)
{
    if (channels != m_Channels)
        Flush();
    m_Channels = channels;
    if (channels == nullptr)
        return;
    if (renderer.GetRendererType() != kRendererMesh || GetGfxDevice().IsPositionRequiredForTexGen())
    {
        // What is queued draws first: transparent objects depend on the order.
        Flush();
        // Flush has just cleared m_Channels; left null, the next draw with the same channels would
        // count as a change of set-up.
        m_Channels = channels;
        SetupObjectMatrix(matrix, transformType);
        renderer.Render(subsetIndex, *channels);
        return;
    }
    m_Entries.push_back(MeshBatchEntry{matrix, static_cast<MeshRenderer*>(&renderer), subsetIndex, transformType});
}

void DynamicBatcher::Flush()
{
    if (m_Entries.size() == 1)
    {
        const MeshBatchEntry& entry = m_Entries[0];
        SetupObjectMatrix(entry.matrix, entry.transformType);
        entry.renderer->Render(entry.subsetIndex, *m_Channels);
    }
    else if (m_Entries.size() > 1)
        MeshRenderer::RenderMultiple(m_Entries.data(), int(m_Entries.size()), *m_Channels);
    m_Entries.clear();
    m_Channels = nullptr;
}

int AppendSubMeshIndices(std::vector<std::uint16_t>& buffer, const SubMesh& subMesh, const std::uint16_t* indices,
                         int rebase)
{
    const bool strip = subMesh.isTriStrip != 0;
    const unsigned count = subMesh.indexCount;
    // Strip 0 1 2 3 followed by 4 5 6 7 becomes 0 1 2 3 3 4 4 5 6 7; the triangles across the join
    // repeat an index and have no area.
    if (strip && !buffer.empty() && count > 0)
    {
        buffer.push_back(buffer.back());
        buffer.push_back(std::uint16_t(indices[0] + rebase));
    }
    for (unsigned i = 0; i < count; ++i)
        buffer.push_back(std::uint16_t(indices[i] + rebase));
    if (strip && (count & 1) != 0)
        buffer.push_back(buffer.back());
    return int(subMesh.vertexCount);
}
