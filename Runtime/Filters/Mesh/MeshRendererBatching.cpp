// Drawing several mesh renderers of one pass together: runs of small meshes with the same
// available channels, topology and transform kind are written into one dynamic vertex buffer
// chunk in world space and drawn with one call; everything else is drawn one by one.

#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Camera/DynamicBatcher.h"
#include "Runtime/Camera/RenderManager.h"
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

struct RunCandidate
{
    Mesh* mesh = nullptr;
    const SubMesh* subMesh = nullptr;
    unsigned subMeshIndex = 0;
    bool hasVBO = false;
    std::uint32_t missing = ~0u;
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
    c.hasVBO = mesh->GetSharedVBO(channels, missing) != nullptr;
    c.missing = c.hasVBO ? missing : ~0u;
    return c;
}

bool Batchable(const RunCandidate& c, unsigned channelCount)
{
    return c.hasVBO && c.missing == 0 && c.subMesh->indexCount > 0 &&
           channelCount * c.subMesh->vertexCount <= kMaxBatchedChannelVertices;
}

template <class T>
std::uint8_t* Put(std::uint8_t* out, const T& value)
{
    std::memcpy(out, &value, sizeof(T));
    return out + sizeof(T);
}

// One sub-mesh's vertices, in world space, with only the wanted channels, tightly packed in
// channel order. Normals and tangents are not renormalized: the batch draws with normalization.
std::uint8_t* WriteVertices(std::uint8_t* out, const Mesh& mesh, const SubMesh& subMesh, const Matrix4x4f& matrix,
                            std::uint32_t channels)
{
    const unsigned end = subMesh.firstVertex + subMesh.vertexCount;
    for (unsigned v = subMesh.firstVertex; v < end; ++v)
    {
        if (channels & kChannelMaskVertex)
            out = Put(out, matrix.MultiplyPoint3(mesh.m_Vertices[v]));
        if (channels & kChannelMaskNormal)
            out = Put(out, matrix.MultiplyVector3(mesh.m_Normals[v]));
        if (channels & kChannelMaskColor)
            out = Put(out, mesh.m_Colors[v]);
        if (channels & kChannelMaskUV0)
            out = Put(out, mesh.m_UV[v]);
        if (channels & kChannelMaskUV1)
            out = Put(out, mesh.m_UV1[v]);
        if (channels & kChannelMaskTangent)
        {
            const Vector4f& t = mesh.m_Tangents[v];
            const Vector3f xyz = matrix.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            out = Put(out, Vector4f(xyz.x, xyz.y, xyz.z, t.w));
        }
    }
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
    static std::vector<std::uint16_t> batchIndices, subMeshIndices;
    batchIndices.clear();
    int written = 0;
    unsigned triangles = 0;
    for (int i = 0; i < count; ++i)
    {
        const RunCandidate& c = candidates[i];
        SubMeshIndices(*c.mesh, c.subMeshIndex, subMeshIndices);
        AppendSubMeshIndices(batchIndices, *c.subMesh, subMeshIndices.data(), written);
        vertexCursor = WriteVertices(vertexCursor, *c.mesh, *c.subMesh, entries[i].matrix, mask);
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
        if (batching && first.mesh != nullptr && entries[i].renderer->GetStaticBatchIndex() == 0 &&
            Batchable(first, channelCount))
        {
            vertices = first.subMesh->vertexCount;
            indices = first.subMesh->indexCount + 1;
            while (end < count)
            {
                const RunCandidate& next = candidates[size_t(end)];
                if (next.mesh == nullptr || !Batchable(next, channelCount) ||
                    entries[end].renderer->GetStaticBatchIndex() != 0 ||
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
