// Cooking into the kit's byte form and reading it back. The reader trusts nothing in the bytes: the
// header's counts must match its payload length, the payload must all be there, every vertex must
// be finite and every index inside the vertices; it reads in bounded chunks, so a header that
// claims a huge mesh costs no more memory than the bytes actually present.

#include "Platform/PhysicsKit/KitMesh.h"

#include "Platform/PhysicsKit/PhysicsKitStream.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace PhysicsKit
{
namespace
{
// State behind the two cook calls; ReadCookedMesh takes its output as an argument and works
// without InitCooking.
std::atomic<OutputStream*> gCookingOutput{nullptr};
std::atomic<bool> gCookingReady{false};

// The stride counts bytes, so the step is taken on a char pointer: index 3 at stride 16 lies at
// byte 48. Widening to size_t first keeps a large product from wrapping at 32 bits where size_t is
// wider.
const float* PointAt(const MeshCookingDesc& desc, std::uint32_t i)
{
    return reinterpret_cast<const float*>(static_cast<const char*>(desc.points) + std::size_t(i) * desc.pointStrideBytes);
}

const std::uint32_t* TriangleAt(const MeshCookingDesc& desc, std::uint32_t i)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(desc.triangles) +
                                                  std::size_t(i) * desc.triangleStrideBytes);
}

bool PointsAreValid(const MeshCookingDesc& desc)
{
    // A vertex is three 4-byte floats, so a stride under 12 would make neighbours overlap. The
    // count limit is tested before the loop and so bounds its work.
    if (desc.points == nullptr || desc.pointStrideBytes < 12 || desc.numVertices > kMaxCookedVertices)
        return false;
    for (std::uint32_t i = 0; i < desc.numVertices; ++i)
    {
        const float* p = PointAt(desc, i);
        if (!IsWithin(Vec3{p[0], p[1], p[2]}, kMaxPosition))
            return false;
    }
    return true;
}

bool TrianglesAreValid(const MeshCookingDesc& desc)
{
    if (desc.triangles == nullptr || desc.triangleStrideBytes < 12 || desc.numTriangles > kMaxCookedTriangles)
        return false;
    for (std::uint32_t i = 0; i < desc.numTriangles; ++i)
    {
        const std::uint32_t* t = TriangleAt(desc, i);
        if (t[0] >= desc.numVertices || t[1] >= desc.numVertices || t[2] >= desc.numVertices)
            return false;
    }
    return true;
}

// The layout is seven dwords (magic, version, kind, flags, payload length, vertex count, triangle
// count), then packed vertices, then indices. ReadCookedMesh relies on this order, so the two must
// change together.
void WriteCooked(Stream& stream, CookedMeshKind kind, std::uint32_t flags, const std::vector<float>& vertices,
                 const std::vector<std::uint32_t>& indices)
{
    const std::uint32_t vertexCount = std::uint32_t(vertices.size() / 3);
    const std::uint32_t triangleCount = std::uint32_t(indices.size() / 3);
    stream.StoreDword(kCookedMeshMagic).StoreDword(kCookedMeshVersion).StoreDword(kind).StoreDword(flags);
    // A vertex and a triangle take 12 bytes each: 8 vertices and 12 triangles give 12 * 20 = 240.
    stream.StoreDword(12 * (vertexCount + triangleCount)).StoreDword(vertexCount).StoreDword(triangleCount);
    if (!vertices.empty())
        stream.StoreBuffer(vertices.data(), std::uint32_t(vertices.size() * sizeof(float)));
    if (!indices.empty())
        stream.StoreBuffer(indices.data(), std::uint32_t(indices.size() * sizeof(std::uint32_t)));
}

bool CookingRefused(const char* call, const char* problem)
{
    ReportRefusal(gCookingOutput.load(), call, problem);
    return false;
}

// Reads count values of T in chunks, so that memory follows the bytes present, not the claim.
template <class T>
bool ReadArray(Stream& stream, std::uint32_t count, std::vector<T>& out)
{
    const std::uint32_t kChunk = 16384;
    out.clear();
    for (std::uint32_t done = 0; done < count;)
    {
        // The last chunk takes only what is left: 40000 values are read as 16384, 16384 and 7232.
        const std::uint32_t n = std::min(kChunk, count - done);
        out.resize(std::size_t(done) + n);
        stream.ReadBuffer(out.data() + done, n * std::uint32_t(sizeof(T)));
        // Tested before the vector grows again. On failure out already includes the chunk that was
        // not fully read, so callers must discard it.
        if (stream.HasFailed())
            return false;
        done += n;
    }
    return true;
}
} // namespace

bool TriangleMeshDesc::IsValid() const
{
    return numVertices >= 3 && numTriangles >= 1 && PointsAreValid(*this) && TrianglesAreValid(*this);
}

bool ConvexMeshDesc::IsValid() const
{
    if (numVertices < 3 || !PointsAreValid(*this))
        return false;
    // Without hull computation the triangles are the hull's faces.
    return (flags & kMeshComputeConvex) != 0 || (numTriangles >= 1 && TrianglesAreValid(*this));
}

bool InitCooking(Allocator*, OutputStream* output)
{
    // Output first, flag second: a cook call that sees this flag finds the output already in
    // place. CloseCooking goes the other way round.
    gCookingOutput.store(output);
    gCookingReady.store(true);
    return true;
}

void CloseCooking()
{
    gCookingReady.store(false);
    gCookingOutput.store(nullptr);
}

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    if (!gCookingReady.load())
        return false;
    if (!desc.IsValid())
        return CookingRefused("CookTriangleMesh", "invalid mesh (3 or more finite vertices, a triangle, indices in range)");
    // Drops any stride padding, leaving three tight floats per vertex as WriteCooked expects.
    std::vector<float> vertices(std::size_t(desc.numVertices) * 3);
    for (std::uint32_t i = 0; i < desc.numVertices; ++i)
        std::copy(PointAt(desc, i), PointAt(desc, i) + 3, vertices.begin() + std::size_t(i) * 3);
    // Swapping the last two indices reverses the winding: triangle 0, 1, 2 is stored as 0, 2, 1.
    // The header still carries the flag, although the stored indices are already flipped.
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    std::vector<std::uint32_t> indices(std::size_t(desc.numTriangles) * 3);
    for (std::uint32_t i = 0; i < desc.numTriangles; ++i)
    {
        const std::uint32_t* t = TriangleAt(desc, i);
        indices[i * 3] = t[0];
        indices[i * 3 + 1] = flip ? t[2] : t[1];
        indices[i * 3 + 2] = flip ? t[1] : t[2];
    }
    WriteCooked(stream, kCookedTriangleMesh, desc.flags, vertices, indices);
    // The stores are not checked one by one; the stream's state at the end decides, and by then
    // part of the mesh may have been written.
    return !stream.HasFailed();
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    if (!gCookingReady.load())
        return false;
    if (!desc.IsValid())
        return CookingRefused("CookConvexMesh", "invalid mesh (3 or more finite vertices, indices in range)");
    std::vector<float> points(std::size_t(desc.numVertices) * 3);
    for (std::uint32_t i = 0; i < desc.numVertices; ++i)
        std::copy(PointAt(desc, i), PointAt(desc, i) + 3, points.begin() + std::size_t(i) * 3);

    btConvexHullComputer hull;
    // The stride is in bytes. The two zeros are the shrink amount and its clamp, so the hull keeps
    // the full extent of the points.
    hull.compute(points.data(), 3 * sizeof(float), int(desc.numVertices), 0.0f, 0.0f);
    if (hull.vertices.size() < 3)
        return CookingRefused("CookConvexMesh", "the points have no hull (all on one line)");
    // The hull's own vertices replace the input points, since interior points drop out; the
    // indices below refer to this list, not to the descriptor's.
    std::vector<float> vertices;
    vertices.reserve(std::size_t(hull.vertices.size()) * 3);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        vertices.push_back(hull.vertices[i].x());
        vertices.push_back(hull.vertices[i].y());
        vertices.push_back(hull.vertices[i].z());
    }
    // Each face, a loop of edges, as a fan of triangles.
    std::vector<std::uint32_t> indices;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // The first edge stays fixed while edge and next walk the loop until next comes back to
        // it: five edges with sources a, b, c, d, e give abc, acd and ade.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        for (const btConvexHullComputer::Edge* next = edge->getNextEdgeOfFace(); next != first;
             edge = next, next = next->getNextEdgeOfFace())
        {
            indices.push_back(std::uint32_t(first->getSourceVertex()));
            indices.push_back(std::uint32_t(edge->getSourceVertex()));
            indices.push_back(std::uint32_t(next->getSourceVertex()));
        }
    }
    WriteCooked(stream, kCookedConvexMesh, desc.flags, vertices, indices);
    return !stream.HasFailed();
}

// The header is settled before any array is read, and the values are checked only once both arrays
// are in. Each failure makes one report under the caller's name for the call. After false, out may
// be partly filled and must not be used.
bool ReadCookedMesh(Stream& stream, CookedMeshKind kind, CookedMeshData& out, OutputStream* output, const char* call)
{
    std::uint32_t header[7];
    stream.ReadBuffer(header, sizeof(header));
    if (stream.HasFailed())
    {
        ReportRefusal(output, call, "the stream ends inside the cooked mesh's header");
        return false;
    }
    const std::uint32_t length = header[4], vertexCount = header[5], triangleCount = header[6];
    if (header[0] != kCookedMeshMagic)
    {
        ReportRefusal(output, call, "the stream does not hold a cooked mesh (wrong magic)");
        return false;
    }
    if (header[1] != kCookedMeshVersion)
    {
        ReportRefusal(output, call, "the cooked mesh has an unknown version");
        return false;
    }
    if (header[2] != kind)
    {
        ReportRefusal(output, call, "the cooked mesh is of another kind");
        return false;
    }
    // The sum is done in 64 bits so that large counts cannot wrap round and match a small length.
    if (vertexCount > kMaxCookedVertices || triangleCount > kMaxCookedTriangles ||
        std::uint64_t(length) != 12ull * (std::uint64_t(vertexCount) + triangleCount))
    {
        ReportRefusal(output, call, "the cooked mesh's counts do not match its length");
        return false;
    }
    // A convex mesh may come without triangles; a triangle mesh needs at least one.
    if (vertexCount < 3 || (kind == kCookedTriangleMesh && triangleCount < 1))
    {
        ReportRefusal(output, call, "the cooked mesh is too small");
        return false;
    }
    out.flags = header[3];
    // Vertices come first in the stream, and a failed vertex read skips the index read.
    if (!ReadArray(stream, vertexCount * 3, out.vertices) || !ReadArray(stream, triangleCount * 3, out.indices))
    {
        ReportRefusal(output, call, "the cooked mesh's counts run past the stream's bytes");
        return false;
    }
    for (float v : out.vertices)
    {
        if (!IsWithin(v, kMaxPosition))
        {
            ReportRefusal(output, call, "the cooked mesh has a vertex that is not finite or too large");
            return false;
        }
    }
    for (std::uint32_t index : out.indices)
    {
        // With 8 vertices the highest index allowed is 7, which keeps lookups through out.indices
        // inside out.vertices.
        if (index >= vertexCount)
        {
            ReportRefusal(output, call, "the cooked mesh has an index past its vertices");
            return false;
        }
    }
    return true;
}
} // namespace PhysicsKit
