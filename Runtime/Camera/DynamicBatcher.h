#pragma once
// Dynamic batching: the render loops hand every draw to a batcher, which collects consecutive
// draws of mesh renderers with the same pass set-up and draws them when the set-up changes or
// the loop ends: one entry through its renderer, several through MeshRenderer::RenderMultiple,
// which merges runs of small meshes into one dynamic vertex buffer chunk in world space.

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4.h"

class ChannelAssigns;
class Renderer;
struct SubMesh;

class DynamicBatcher
{
public:
    DynamicBatcher() { m_Entries.reserve(128); }

    // Queues a draw, first drawing what is queued when the channels differ. Renderers other than
    // mesh renderers, and every draw while a texture unit generates coordinates from positions
    // (merged vertices are in world space), are drawn at once.
    void Add(Renderer& renderer, int subsetIndex, const ChannelAssigns* channels, const Matrix4x4f& matrix,
             int transformType);
    void Flush();
    int GetQueuedCount() const { return int(m_Entries.size()); }

private:
    std::vector<MeshBatchEntry> m_Entries;
    const ChannelAssigns* m_Channels = nullptr;
};

// Appends a sub-mesh's indices, each plus rebase; a strip following indices already in the buffer
// is joined by repeating the last index and its own first one, and a strip of odd length is padded
// with its last index so the next strip keeps its winding. Returns the sub-mesh's vertex count.
int AppendSubMeshIndices(std::vector<std::uint16_t>& buffer, const SubMesh& subMesh, const std::uint16_t* indices,
                         int rebase = 0);
