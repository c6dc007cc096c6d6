/*
 * Packs a mesh's channels into bit vectors and rebuilds them. Compress flattens each channel into
 * a list of floats or integers, drops what can be derived again (the z of normals and tangents,
 * the last share of a skin weight) and keeps sign bits beside it. Decompress unpacks positions
 * first, because their count is the measure for the UVs, normals, tangents and skin that follow.
 * It checks counts before it indexes, and a channel that fails is left empty while the others are
 * still rebuilt. The two directions share the item order and the weight scale, so a change to one
 * needs the same change in the other.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The steps of one vertex add up to this, and DecompressSkin finds the end of a vertex by it, so a
// different value would misread weights already packed.
const std::uint32_t kWeightSteps = 31;
// A vector of zero-bit items holds no data to bound its count by: such counts are believed up to
// this many items, or, for the per-vertex channels, up to four items per vertex (the vertices'
// count is bounded by their data whenever the positions differ at all).
const std::uint32_t kMaxItemsWithoutData = 1u << 20;

// Zero bits for a level outside 1 to 3: the items are still counted but carry no data of their
// own.
int FloatBits(int bits, int level)
{
    return level >= 1 && level <= 3 ? bits : 0;
}

// The first components of each vector, one after another.
template <class Vector>
void PackComponents(PackedBitVectorFloat& target, const std::vector<Vector>& source, int components, int bits,
                    bool adjust)
{
    // Components are read by indexing from x, so the vector type must hold them contiguously.
    // Asking for 2 drops the z of a normal, or the z and w of a tangent, whose signs Compress
    // packs separately.
    std::vector<float> values;
    values.reserve(source.size() * components);
    for (const Vector& v : source)
    {
        for (int c = 0; c < components; ++c)
            values.push_back((&v.x)[c]);
    }
    target.PackFloats(values.data(), static_cast<int>(values.size()), bits, adjust);
}

template <class Index>
void PackIndices(PackedBitVectorInt& target, const std::vector<std::uint8_t>& indexBuffer)
{
    // The division drops the bytes of a partial last index: 7 bytes of 16-bit indices give 3.
    // Copying with memcpy avoids reading the byte buffer through a wider type.
    std::vector<Index> indices(indexBuffer.size() / sizeof(Index));
    if (!indices.empty())
        std::memcpy(indices.data(), indexBuffer.data(), indices.size() * sizeof(Index));
    target.PackInts(indices.data(), static_cast<int>(indices.size()));
}

// A weight in 31sts, truncated; weights outside [0, 1] saturate (NaN counts as 0).
std::uint32_t WeightSteps(float weight)
{
    const float scaled = weight * static_cast<float>(kWeightSteps);
    // Written as a negated comparison so that NaN, for which each comparison is false, also lands
    // here.
    if (!(scaled > 0.0f))
        return 0;
    // The upper bound is tested before the cast, since converting a float too large for the
    // integer type is undefined. A weight of 0.5 gives 15.5 and is stored as 15.
    return scaled >= static_cast<float>(kWeightSteps) ? kWeightSteps : static_cast<std::uint32_t>(scaled);
}

float StepsToWeight(std::uint32_t steps)
{
    return static_cast<float>(static_cast<double>(steps) / kWeightSteps);
}

template <class Vector>
bool HoldsItsItems(const Vector& vector, size_t vertexCount)
{
    // With no vertex count the limit is 1048576 items; 300000 vertices raise it to 1200000. The
    // product is taken in 64 bits so that it cannot wrap.
    const std::uint64_t limit = std::max<std::uint64_t>(kMaxItemsWithoutData, 4 * std::uint64_t(vertexCount));
    return vector.IsValid() && (vector.GetBitSize() != 0 || vector.GetNumItems() <= limit);
}

bool UnpackAllFloats(const PackedBitVectorFloat& vector, std::vector<float>& out, size_t vertexCount = 0)
{
    // Checked before the resize, since the stored item count alone sets the size of the
    // allocation.
    if (!HoldsItsItems(vector, vertexCount))
        return false;
    out.resize(vector.GetNumItems());
    return vector.UnpackFloats(out.data());
}

bool UnpackAllInts(const PackedBitVectorInt& vector, std::vector<std::uint32_t>& out, size_t vertexCount = 0)
{
    if (!HoldsItsItems(vector, vertexCount))
        return false;
    out.resize(vector.GetNumItems());
    return vector.UnpackInts(out.data());
}

// x and y from the items, z from unit length (or, when x and y are already longer than a unit,
// z = 0 and the vector rescaled), z negative when its sign bit is clear.
Vector3f RebuildUnitVector(float x, float y, bool zPositive)
{
    // For x = 0.6 and y = 0, s is 0.64 and z becomes 0.8. For x = y = 0.8, s is -0.28, which has
    // no real root, so the vector is scaled to about (0.707, 0.707, 0).
    const float s = 1.0f - x * x - y * y;
    Vector3f v(x, y, 0.0f);
    if (s >= 0.0f)
        v.z = std::sqrt(s);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        v = Vector3f(x / length, y / length, 0.0f);
    }
    if (!zPositive)
        v.z = -v.z;
    return v;
}

void CompressSkin(const std::vector<PackedSkinInfluence>& skin, std::vector<std::uint32_t>& weights,
                  std::vector<std::uint32_t>& bones)
{
    for (const PackedSkinInfluence& influence : skin)
    {
        // The highest slot with a nonzero weight. A zero weight below it is still stored, so the
        // later bones keep their slots.
        const int last = influence.weight[3] != 0.0f ? 3
                         : influence.weight[2] != 0.0f ? 2
                         : influence.weight[1] != 0.0f ? 1
                                                       : 0;
        std::uint32_t sum = 0;
        int j = 0;
        // Slot 0 is stored even when its weight is zero, so weights.back() below belongs to this
        // vertex. The loop ends early once the sum reaches 31, the same point at which
        // DecompressSkin closes the vertex.
        for (; j < 3 && j <= last && sum <= kWeightSteps - 1; ++j)
        {
            const std::uint32_t steps = WeightSteps(influence.weight[j]);
            weights.push_back(steps);
            bones.push_back(static_cast<std::uint32_t>(influence.boneIndex[j]));
            sum += steps;
        }
        // The stored weights of a vertex add up to 31: either the last one takes what is missing,
        // or a fourth bone is stored whose weight is implied.
        if (sum <= kWeightSteps - 1)
        {
            // Weights 0.5 and 0.5 give 15 and 15, and the second is raised to 16. Weights 0.4,
            // 0.3, 0.2 and 0.1 give 12, 9 and 6; only the fourth bone index is added, and its
            // weight is the missing 4.
            if (j <= 2)
                weights.back() += kWeightSteps - sum;
            else
                bones.push_back(static_cast<std::uint32_t>(influence.boneIndex[3]));
        }
    }
}

// False when the weights name more vertices or more bones than there are.
bool DecompressSkin(const std::vector<std::uint32_t>& weights, const std::vector<std::uint32_t>& bones,
                    std::vector<PackedSkinInfluence>& skin)
{
    // The packed lists hold no count per vertex. Boundaries come from the running sum and the
    // slot, and bones advance separately because a vertex can have one more bone than weights.
    size_t vertex = 0, bone = 0;
    int slot = 0;
    std::uint32_t sum = 0;
    for (std::uint32_t steps : weights)
    {
        if (vertex >= skin.size() || bone >= bones.size())
            return false;
        PackedSkinInfluence& influence = skin[vertex];
        influence.weight[slot] = StepsToWeight(steps);
        influence.boneIndex[slot] = static_cast<std::int32_t>(bones[bone++]);
        sum += steps;
        ++slot;
        // Reached by steps 24 and 7 after two slots, for example; the unused slots are zeroed and
        // the vertex is closed.
        if (sum >= kWeightSteps)
        {
            for (; slot < 4; ++slot)
            {
                influence.weight[slot] = 0.0f;
                influence.boneIndex[slot] = 0;
            }
        }
        else if (slot == 3)
        {
            // Three weights short of 31 mean a fourth bone without a weight entry: after 12, 9 and
            // 6 it gets 4/31. This takes a second bone in the same pass, so the bounds are checked
            // again.
            if (bone >= bones.size())
                return false;
            influence.weight[3] = StepsToWeight(kWeightSteps - sum);
            influence.boneIndex[3] = static_cast<std::int32_t>(bones[bone++]);
            slot = 4;
        }
        if (slot == 4)
        {
            ++vertex;
            slot = 0;
            sum = 0;
        }
    }
    return true;
}
}  // namespace

void CompressedMesh::Compress(CompressedMesh& target, const MeshChannels& source, int level, int instanceID)
{
    // Starting from an empty object leaves a channel missing in the source with zero items, which
    // Decompress takes as not packed.
    target = CompressedMesh();
    PackComponents(target.m_Vertices, source.vertices, 3, FloatBits(20, level), false);

    // The index buffer at its own width; a trailing partial index is not one.
    if (source.use16BitIndices)
        PackIndices<std::uint16_t>(target.m_Triangles, source.indexBuffer);
    else
        PackIndices<std::uint32_t>(target.m_Triangles, source.indexBuffer);

    if (!source.uv0.empty())
    {
        // The second set follows the whole first set instead of alternating per vertex, so with
        // 100 vertices uv1 starts at item 200. Decompress relies on this order.
        std::vector<Vector2f> both(source.uv0);
        both.insert(both.end(), source.uv1.begin(), source.uv1.end());
        PackComponents(target.m_UV, both, 2, FloatBits(16, level), true);
    }
    else if (!source.uv1.empty())
    {
        DebugStringToFile("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                          "will be dropped.",
                          0, VEMTA_FILE_IDENTIFIER, __LINE__, kLogModeError, instanceID);
    }

    if (!source.normals.empty())
    {
        PackComponents(target.m_Normals, source.normals, 2, FloatBits(8, level), false);
        std::vector<std::uint32_t> signs;
        // The sign is all that remains of z; RebuildUnitVector takes its size from unit length, so
        // normals are expected to be normalized.
        for (const Vector3f& normal : source.normals)
            signs.push_back(normal.z > 0.0f ? 1 : 0);
        target.m_NormalSigns.PackInts(signs.data(), static_cast<int>(signs.size()));
    }

    if (!source.tangents.empty())
    {
        PackComponents(target.m_Tangents, source.tangents, 2, FloatBits(8, level), false);
        std::vector<std::uint32_t> signs;
        for (const Vector4f& tangent : source.tangents)
        {
            // Two signs per tangent, z and then w. Only the sign of w survives, and it comes back
            // as 1 or -1.
            signs.push_back(tangent.z > 0.0f ? 1 : 0);
            signs.push_back(tangent.w > 0.0f ? 1 : 0);
        }
        target.m_TangentSigns.PackInts(signs.data(), static_cast<int>(signs.size()));
    }

    if (!source.skin.empty())
    {
        std::vector<std::uint32_t> weights, bones;
        CompressSkin(source.skin, weights, bones);
        target.m_Weights.PackInts(weights.data(), static_cast<int>(weights.size()));
        target.m_BoneIndices.PackInts(bones.data(), static_cast<int>(bones.size()));
    }
}

bool CompressedMesh::Decompress(const CompressedMesh& source, MeshChannels& target)
{
    // Turns false on the first failure but does not stop the work, so the remaining channels are
    // still rebuilt.
    bool whole = true;

    std::vector<std::uint32_t> indices;
    target.indexBuffer.clear();
    if (UnpackAllInts(source.m_Triangles, indices))
    {
        // The width comes from the target, not from the packed data, so the caller must set
        // use16BitIndices before this call.
        const size_t width = target.use16BitIndices ? 2 : 4;
        target.indexBuffer.resize(indices.size() * width);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            if (width == 2)
            {
                const std::uint16_t index = static_cast<std::uint16_t>(indices[i]);
                std::memcpy(&target.indexBuffer[i * 2], &index, 2);
            }
            else
                std::memcpy(&target.indexBuffer[i * 4], &indices[i], 4);
        }
    }
    else
        whole = false;

    std::vector<float> items;
    target.vertices.clear();
    if (UnpackAllFloats(source.m_Vertices, items))
    {
        target.vertices.resize(items.size() / 3);
        for (size_t i = 0; i < target.vertices.size(); ++i)
            target.vertices[i] = Vector3f(items[3 * i], items[3 * i + 1], items[3 * i + 2]);
    }
    else
        whole = false;
    // Taken after the positions are unpacked; if they failed, n is 0 and packed normals or
    // tangents are then refused for their counts.
    const size_t n = target.vertices.size();

    // With no packed items the target's UVs are left as they were, not cleared; normals, tangents,
    // bind poses and skin follow the same rule.
    if (source.m_UV.GetNumItems() != 0)
    {
        target.uv0.clear();
        // At least 2n items are needed for uv0, while uv1 is filled only at exactly 4n. With 100
        // vertices, 300 items rebuild uv0 alone.
        if (source.m_UV.GetNumItems() >= 2 * n && UnpackAllFloats(source.m_UV, items, n))
        {
            target.uv0.resize(n);
            for (size_t i = 0; i < n; ++i)
                target.uv0[i] = Vector2f(items[2 * i], items[2 * i + 1]);
            if (items.size() == 4 * n)
            {
                target.uv1.resize(n);
                for (size_t i = 0; i < n; ++i)
                    target.uv1[i] = Vector2f(items[2 * n + 2 * i], items[2 * n + 2 * i + 1]);
            }
        }
        else
            whole = false;
    }

    // Compress packs no bind poses, so this applies only to an object whose m_BindPoses was filled
    // by a transfer.
    if (source.m_BindPoses.GetNumItems() != 0)
    {
        target.bindPoses.clear();
        if (UnpackAllFloats(source.m_BindPoses, items))
        {
            target.bindPoses.resize(items.size() / 16);
            for (size_t i = 0; i < target.bindPoses.size(); ++i)
                target.bindPoses[i] = Matrix4x4f(&items[16 * i]);
        }
        else
            whole = false;
    }

    std::vector<std::uint32_t> signs;
    if (source.m_Normals.GetNumItems() != 0)
    {
        target.normals.clear();
        // The counts are compared before anything is unpacked, which keeps the indexing by vertex
        // in the loop below within both lists.
        if (source.m_Normals.GetNumItems() == 2 * n && source.m_NormalSigns.GetNumItems() == n &&
            UnpackAllFloats(source.m_Normals, items, n) && UnpackAllInts(source.m_NormalSigns, signs, n))
        {
            target.normals.resize(n);
            for (size_t i = 0; i < n; ++i)
                target.normals[i] = RebuildUnitVector(items[2 * i], items[2 * i + 1], signs[i] != 0);
        }
        else
            whole = false;
    }

    if (source.m_Tangents.GetNumItems() != 0)
    {
        target.tangents.clear();
        if (source.m_Tangents.GetNumItems() == 2 * n && source.m_TangentSigns.GetNumItems() == 2 * n &&
            UnpackAllFloats(source.m_Tangents, items, n) && UnpackAllInts(source.m_TangentSigns, signs, n))
        {
            target.tangents.resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                // The signs lie in pairs: vertex 5 reads item 10 for z and item 11 for w.
                const Vector3f v = RebuildUnitVector(items[2 * i], items[2 * i + 1], signs[2 * i] != 0);
                target.tangents[i] = Vector4f(v.x, v.y, v.z, signs[2 * i + 1] != 0 ? 1.0f : -1.0f);
            }
        }
        else
            whole = false;
    }

    if (source.m_Weights.GetNumItems() != 0)
    {
        std::vector<std::uint32_t> weights, bones;
        // One zeroed influence per vertex; its size is also the bound DecompressSkin checks
        // against.
        target.skin.assign(n, PackedSkinInfluence());
        if (!UnpackAllInts(source.m_Weights, weights, n) || !UnpackAllInts(source.m_BoneIndices, bones, n) ||
            !DecompressSkin(weights, bones, target.skin))
        {
            // DecompressSkin may have filled some vertices before it failed, so the partial skin
            // is dropped whole.
            target.skin.clear();
            whole = false;
        }
    }
    return whole;
}

// One body serves reading and writing, so the order and names here define the stored layout. The
// order differs from that of the member declarations; reordering these calls would break data
// already written.
template <class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_BindPoses, "m_BindPoses");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs an explicit instantiation here, or linking fails.
template void CompressedMesh::Transfer(TypeTreeTransfer&);
template void CompressedMesh::Transfer(BinaryWriteTransfer&);
template void CompressedMesh::Transfer(BinaryReadTransfer&);
template void CompressedMesh::Transfer(PPtrRemapTransfer&);
