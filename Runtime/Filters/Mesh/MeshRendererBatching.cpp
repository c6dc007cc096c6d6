// Drawing several mesh renderers of one pass together. Renderers that draw sub-meshes of one
// combined mesh (a static batch) are drawn from that mesh's buffer with one shared index list;
// runs of small meshes with the same available channels, topology and transform kind are written
// into one dynamic vertex buffer chunk in world space; everything else is drawn one by one.

#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/DynamicBatcher.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/BatchedVertices.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"

namespace
{
// Limits of one dynamic batch: channel count x vertices of each mesh, and indices of the run.
const unsigned kMaxBatchedChannelVertices = 900;
const unsigned kMaxBatchedIndices = 900;

// The shared index list of a static batch holds at most this many bytes of 16-bit indices.
const unsigned kStaticBatchIndexBytes = 0x18000;

struct RunCandidate
{
    Mesh* mesh = nullptr;
    const SubMesh* subMesh = nullptr;
    unsigned subMeshIndex = 0;
    VBO* vbo = nullptr;
    bool hasVBO = false;
    std::uint32_t missing = ~0u;
    int staticBatch = 0;
};

RunCandidate Candidate(const MeshBatchEntry& entry, std::uint32_t channels)
{
    RunCandidate c;
    MeshRenderer& renderer = *entry.renderer;
    Mesh* mesh = renderer.GetMeshUsedForRendering();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return c;
    c.mesh = mesh;
    c.subMeshIndex = entry.subsetIndex < 0 ? 0u : std::min(unsigned(entry.subsetIndex), mesh->GetSubMeshCount() - 1);
    c.subMesh = &mesh->GetSubMesh(c.subMeshIndex);
    std::uint32_t missing = 0;
    c.vbo = mesh->GetSharedVBO(channels, missing);
    c.hasVBO = c.vbo != nullptr;
    c.missing = c.hasVBO ? missing : ~0u;
    c.staticBatch = renderer.GetStaticBatchIndex();
    return c;
}

bool Batchable(const RunCandidate& c, unsigned channelCount)
{
    return c.hasVBO && c.missing == 0 && c.subMesh->indexCount > 0 &&
           channelCount * c.subMesh->vertexCount <= kMaxBatchedChannelVertices;
}

// One sub-mesh's vertices, in world space, with only the wanted channels, tightly packed in
// channel order, read from the mesh's interleaved device copy. Normals and tangents are not
// renormalized: the batch draws with normalization. A copy that cannot be read gives zeros.
std::uint8_t* WriteVertices(std::uint8_t* out, VBO& vbo, const SubMesh& subMesh, const Matrix4x4f& matrix,
                            std::uint32_t channels, int outStride)
{
    VertexBufferData stream;
    if (!vbo.MapVertexStreamForReading(stream) || stream.channelData[0] == nullptr)
    {
        if (vbo.IsVertexStreamMapped())
            vbo.UnmapVertexStream();
        const std::size_t bytes = std::size_t(subMesh.vertexCount) * std::size_t(outStride);
        std::memset(out, 0, bytes);
        return out + bytes;
    }
    out = WriteBatchedVertices(out, stream, subMesh.firstVertex, subMesh.vertexCount, matrix, channels);
    vbo.UnmapVertexStream();
    return out;
}

// The sub-mesh's indices as 16-bit values relative to its first vertex (its vertex range spans
// its indices, so they fit the batch's 900-vertex runs).
void SubMeshIndices(const Mesh& mesh, unsigned subMeshIndex, std::vector<std::uint16_t>& out)
{
    const SubMesh& subMesh = mesh.GetSubMesh(subMeshIndex);
    out.resize(subMesh.indexCount);
    const std::uint8_t* raw = mesh.GetSubMeshIndices(subMeshIndex);
    for (unsigned i = 0; i < subMesh.indexCount; ++i)
    {
        std::uint32_t index = 0;
        if (mesh.Uses16BitIndices())
        {
            std::uint16_t value;
            std::memcpy(&value, raw + 2 * i, 2);
            index = value;
        }
        else
            std::memcpy(&index, raw + 4 * i, 4);
        out[i] = std::uint16_t(index - subMesh.firstVertex);
    }
}

// The end of the static batch that starts at entry first: following entries drawing sub-meshes of
// the same combined mesh, through the same buffer, with the same topology, transform kind and
// missing channels, as long as their indices fit the shared list.
int StaticRunEnd(const MeshBatchEntry* entries, int count, const RunCandidate* candidates, int first)
{
    const RunCandidate& head = candidates[first];
    if (head.mesh == nullptr || !head.hasVBO)
        return first + 1;
    std::uint64_t indices = std::uint64_t(head.subMesh->indexCount) + 1;
    int end = first + 1;
    for (; end < count; ++end)
    {
        const RunCandidate& next = candidates[end];
        if (next.mesh == nullptr || !next.hasVBO)
            break;
        indices += std::uint64_t(next.subMesh->indexCount) + 3;
        if (2 * indices >= kStaticBatchIndexBytes || next.staticBatch != head.staticBatch ||
            next.subMesh->isTriStrip != head.subMesh->isTriStrip || next.vbo != head.vbo ||
            entries[end].transformType != entries[first].transformType || next.missing != head.missing)
            break;
    }
    return end;
}

// Draws the run's sub-meshes of the combined mesh with one indexed draw from its buffer.
void DrawStaticBatch(const MeshBatchEntry* entries, int count, const RunCandidate* candidates,
                     const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    const RunCandidate& head = candidates[0];
    const Mesh& mesh = *head.mesh;
    const std::int64_t start = GetGfxTicks();
    static std::vector<std::uint16_t> batchIndices, subMeshIndices;
    batchIndices.clear();
    unsigned firstVertex = ~0u, endVertex = 0, triangles = 0, vertices = 0;
    for (int i = 0; i < count; ++i)
    {
        const SubMesh& subMesh = *candidates[i].subMesh;
        SubMeshIndices(mesh, candidates[i].subMeshIndex, subMeshIndices);
        // The buffer holds the combined mesh's vertices: indices keep their own numbering.
        AppendSubMeshIndices(batchIndices, subMesh, subMeshIndices.data(), int(subMesh.firstVertex));
        firstVertex = std::min(firstVertex, subMesh.firstVertex);
        endVertex = std::max(endVertex, subMesh.firstVertex + subMesh.vertexCount);
        triangles += subMesh.triangleCount;
        vertices += subMesh.vertexCount;
    }
    const std::int64_t ticks = GetGfxTicks() - start;
    const MeshBatchEntry& last = entries[count - 1];
    SetupObjectMatrix(last.matrix, last.transformType);
    const bool strip = head.subMesh->isTriStrip != 0;
    const unsigned used = unsigned(batchIndices.size());
    head.vbo->DrawCustomIndexed(channels, batchIndices.data(), used, strip, triangles, firstVertex, endVertex,
                                vertices, head.missing);
    const int primitives = strip ? std::max(int(used) - 2, 0) : int(used) / 3;
    device.GetFrameStats().AddBatch(count, primitives, int(vertices), ticks);
}

bool DrawDynamicBatch(const MeshBatchEntry* entries, int count, const RunCandidate* candidates,
                      const ChannelAssigns& channels, unsigned vertices, unsigned indices)
{
    GfxDevice& device = GetGfxDevice();
    const std::uint32_t mask = channels.GetSourceMap();
    const bool strip = candidates[0].subMesh->isTriStrip != 0;
    const std::int64_t start = GetGfxTicks();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertexArea = nullptr;
    void* indexArea = nullptr;
    if (!vbo.GetChunk(mask, vertices, indices,
                      strip ? DynamicVBO::kDrawIndexedTriangleStrip : DynamicVBO::kDrawIndexedTriangles, &vertexArea,
                      &indexArea))
        return false;
    std::uint8_t* vertexCursor = static_cast<std::uint8_t*>(vertexArea);
    const int stride = GetChannelMaskStride(mask);
    static std::vector<std::uint16_t> batchIndices, subMeshIndices;
    batchIndices.clear();
    int written = 0;
    unsigned triangles = 0;
    for (int i = 0; i < count; ++i)
    {
        const RunCandidate& c = candidates[i];
        SubMeshIndices(*c.mesh, c.subMeshIndex, subMeshIndices);
        AppendSubMeshIndices(batchIndices, *c.subMesh, subMeshIndices.data(), written);
        vertexCursor = WriteVertices(vertexCursor, *c.vbo, *c.subMesh, entries[i].matrix, mask, stride);
        written += int(c.subMesh->vertexCount);
        triangles += c.subMesh->triangleCount;
    }
    std::memcpy(indexArea, batchIndices.data(), batchIndices.size() * sizeof(std::uint16_t));
    vbo.ReleaseChunk(unsigned(written), unsigned(batchIndices.size()));
    const std::int64_t ticks = GetGfxTicks() - start;

    // The vertices are in world space: draw with the identity, and since the matrices' uniform
    // scales went into the normals, have them normalized.
    int type = entries[count - 1].transformType;
    if (type & ScaleUniform)
        type = (type & ~ScaleUniform) | ScaleNonUniform;
    SetupObjectMatrix(Matrix4x4f::identity, type);
    vbo.DrawChunk(channels, triangles);
    const int used = int(batchIndices.size());
    const int primitives = strip ? std::max(used - 2, 0) : used / 3;
    device.GetFrameStats().AddBatch(count, primitives, written, ticks);
    return true;
}
}  // namespace

void MeshRenderer::RenderMultiple(const MeshBatchEntry* entries, int count, const ChannelAssigns& channels)
{
    const std::uint32_t mask = channels.GetSourceMap();
    const unsigned channelCount = unsigned(std::bitset<32>(mask).count());
    const BuildSettings* settings = GetBuildSettingsPtr();
    const bool batching = settings == nullptr || settings->GetEnableDynamicBatching();
    static std::vector<RunCandidate> candidates;
    candidates.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        candidates[size_t(i)] = Candidate(entries[i], mask);

    int i = 0;
    while (i < count)
    {
        const RunCandidate& first = candidates[size_t(i)];
        int end = i + 1;
        unsigned vertices = 0, indices = 0;
        if (first.staticBatch != 0)
        {
            end = StaticRunEnd(entries, count, candidates.data(), i);
            if (end - i >= 2)
            {
                DrawStaticBatch(entries + i, end - i, &candidates[size_t(i)], channels);
                i = end;
                continue;
            }
        }
        else if (batching && (mask & kChannelMaskVertex) != 0 && first.mesh != nullptr && Batchable(first, channelCount))
        {
            vertices = first.subMesh->vertexCount;
            indices = first.subMesh->indexCount + 1;
            while (end < count)
            {
                const RunCandidate& next = candidates[size_t(end)];
                if (next.mesh == nullptr || !Batchable(next, channelCount) || next.staticBatch != 0 ||
                    indices + next.subMesh->indexCount + 3 > kMaxBatchedIndices ||
                    next.subMesh->isTriStrip != first.subMesh->isTriStrip ||
                    entries[end].transformType != entries[i].transformType)
                    break;
                vertices += next.subMesh->vertexCount;
                indices += next.subMesh->indexCount + 3;
                ++end;
            }
        }
        if (end - i >= 2 && DrawDynamicBatch(entries + i, end - i, &candidates[size_t(i)], channels, vertices, indices))
        {
            i = end;
            continue;
        }
        for (; i < end; ++i)
        {
            if (candidates[size_t(i)].mesh == nullptr || !candidates[size_t(i)].hasVBO)
                continue;
            SetupObjectMatrix(entries[i].matrix, entries[i].transformType);
            entries[i].renderer->Render(entries[i].subsetIndex, channels);
        }
    }
}
