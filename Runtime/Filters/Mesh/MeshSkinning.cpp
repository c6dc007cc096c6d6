/*
 * Turns a skinning job into deformed vertices. DeformSkinnedMesh fills the skin matrices first,
 * since the vector path and the plain loops both read them through the job record. A job that
 * wants bounds goes straight to the loops; others try a vector routine and fall back when none
 * accepts the layout. The loops are templates, so the bone count and layout flags are resolved
 * once per job and not per vertex.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include <cstring>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/SkinVertices.h"

namespace
{
typedef unsigned char Byte;

// The per-vertex blend of kBones skin matrices, rows 0..2 only: the elements the outputs read.
template <int kBones>
struct BlendedMatrix
{
    // Four columns of three: m[0..2], m[3..5] and m[6..8] hold the linear part, m[9..11] the
    // translation.
    float m[12];

    // Only the first kBones entries of index are filled. Weights are used as given, without
    // normalizing, so a sum other than 1 also scales the vertex. For weights 0.75 and 0.25, each
    // element is 0.75 of the first bone's plus 0.25 of the second's.
    BlendedMatrix(const Matrix4x4f* skin, const void* influences, int vertex)
    {
        static const int kUsed[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
        std::int32_t index[4];
        float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        if (kBones == 1)
        {
            // One-bone influences are a bare array of bone indices without weights.
            std::memcpy(index, static_cast<const std::int32_t*>(influences) + vertex, 4);
        }
        else if (kBones == 2)
        {
            const BoneInfluence2& in = static_cast<const BoneInfluence2*>(influences)[vertex];
            std::memcpy(weight, in.weight, 8);
            std::memcpy(index, in.boneIndex, 8);
        }
        else
        {
            const BoneInfluence& in = static_cast<const BoneInfluence*>(influences)[vertex];
            std::memcpy(weight, in.weight, 16);
            std::memcpy(index, in.boneIndex, 16);
        }
        const float* s = skin[index[0]].m_Data;
        for (int e = 0; e < 12; ++e)
            m[e] = kBones == 1 ? s[kUsed[e]] : s[kUsed[e]] * weight[0];
        for (int k = 1; k < kBones; ++k)
        {
            s = skin[index[k]].m_Data;
            for (int e = 0; e < 12; ++e)
                m[e] += s[kUsed[e]] * weight[k];
        }
    }

    // Transforms a position, translation included. The memcpy lets p have any alignment.
    Vector3f Point(const Byte* p) const
    {
        float v[3];
        std::memcpy(v, p, 12);
        return Vector3f(m[0] * v[0] + m[3] * v[1] + m[6] * v[2] + m[9], m[1] * v[0] + m[4] * v[1] + m[7] * v[2] + m[10],
                        m[2] * v[0] + m[5] * v[1] + m[8] * v[2] + m[11]);
    }
    // Leaves the translation m[9..11] out, as directions must not move with the bone. The result
    // is not renormalized, so scale in the matrices changes its length.
    Vector3f Direction(const Byte* p) const
    {
        float v[3];
        std::memcpy(v, p, 12);
        return Vector3f(m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
                        m[2] * v[0] + m[5] * v[1] + m[8] * v[2]);
    }
};

// One plain loop per (bones, bounds, normals, tangents, fixed layout). The fixed layout is
// position, normal, then one two-float channel at 24; the general one reads every offset.
template <int kBones, bool kBounds, bool kNormals, bool kTangents, bool kFixed>
void SkinLoop(const SkinMeshInfo& info, MinMaxAABB* bounds)
{
    const Byte* src = static_cast<const Byte*>(info.source);
    Byte* dst = static_cast<Byte*>(info.destination);
    // The fixed layout ignores info.normalOffset, so a job with 8 copied bytes at 24 must keep its
    // normal at bytes 12 to 23.
    const int normalOffset = kFixed ? 12 : info.normalOffset;
    const int copyOffset = kFixed ? 24 : info.copyOffset;
    const int copySize = kFixed ? 8 : info.copySize;
    for (int v = 0; v < info.vertexCount; ++v, src += info.sourceStride, dst += info.destinationStride)
    {
        const BlendedMatrix<kBones> m(info.skinMatrices, info.influences, v);
        const Vector3f position = m.Point(src);
        std::memcpy(dst, &position, 12);
        if (kBounds)
            bounds->Encapsulate(position);
        if (kNormals)
        {
            const Vector3f normal = m.Direction(src + normalOffset);
            std::memcpy(dst + normalOffset, &normal, 12);
        }
        // The block keeps its offset in the destination vertex; a size of 0 copies nothing.
        if (copySize > 0)
            std::memcpy(dst + copyOffset, src + copyOffset, size_t(copySize));
        if (kNormals && kTangents)
        {
            const Vector3f tangent = m.Direction(src + info.tangentOffset);
            std::memcpy(dst + info.tangentOffset, &tangent, 12);
            // The tangent's fourth float is not part of the direction, so it passes through
            // unchanged.
            std::memcpy(dst + info.tangentOffset + 12, src + info.tangentOffset + 12, 4);
        }
    }
}

template <int kBones, bool kBounds>
void SkinWithBones(const SkinMeshInfo& info, MinMaxAABB* bounds)
{
    // Without normals, tangents are not deformed even when the job has them.
    if (!info.hasNormals)
    {
        SkinLoop<kBones, kBounds, false, false, false>(info, bounds);
        return;
    }
    const bool fixed = info.copyOffset == 24 && info.copySize == 8;
    if (info.hasTangents)
    {
        if (fixed)
            SkinLoop<kBones, kBounds, true, true, true>(info, bounds);
        else
            SkinLoop<kBones, kBounds, true, true, false>(info, bounds);
    }
    else if (fixed)
        SkinLoop<kBones, kBounds, true, false, true>(info, bounds);
    else
        SkinLoop<kBones, kBounds, true, false, false>(info, bounds);
}

template <bool kBounds>
void SkinPortable(const SkinMeshInfo& info, MinMaxAABB* bounds)
{
    switch (info.bonesPerVertex)
    {
        case 1: SkinWithBones<1, kBounds>(info, bounds); break;
        case 2: SkinWithBones<2, kBounds>(info, bounds); break;
        case 4: SkinWithBones<4, kBounds>(info, bounds); break;
        // Any other bone count writes no vertex and leaves the bounds as they were.
        default: break;
    }
}

// Must accept the same counts as the switch in SkinPortable.
bool IsSupportedBonesPerVertex(int bones)
{
    return bones == 1 || bones == 2 || bones == 4;
}
}  // namespace

bool TrySkinVerticesNEON(const SkinMeshInfo& info, int copiedWords)
{
    if (copiedWords != 2 && copiedWords != 4)
        return false;
    if (!info.hasNormals && info.hasTangents)
        return false;
    // The routine is chosen by bone count, channels and copied words. The copied words must follow
    // directly after the position (12) or after position and normal (12 + 12 = 24).
    const SkinVerticesRoutine* routine =
        FindSkinVerticesRoutine(info.bonesPerVertex, info.hasNormals, info.hasTangents, copiedWords);
    // The routines read and write tightly packed vertices of their own size.
    if (routine == nullptr || info.sourceStride != routine->vertexSize ||
        info.destinationStride != routine->vertexSize || info.copyOffset != (info.hasNormals ? 24 : 12))
        return false;
    // A fitting routine with no vertices counts as done, so the caller does not fall back.
    if (info.vertexCount <= 0)
        return true;
    const Byte* source = static_cast<const Byte*>(info.source);
    // The routine takes the end of the source instead of a count: 100 vertices of 32 bytes end
    // 3200 bytes on.
    routine->vector(info.skinMatrices->m_Data, source, source + size_t(info.sourceStride) * size_t(info.vertexCount),
                    info.influences, info.destination);
    return true;
}

void SkinVerticesPortable(const SkinMeshInfo& info, MinMaxAABB* bounds)
{
    if (bounds)
        SkinPortable<true>(info, bounds);
    else
        SkinPortable<false>(info, nullptr);
}

// Takes the job by value, so setting skinMatrices does not touch the caller's record.
void DeformSkinnedMesh(SkinMeshInfo info)
{
    if (!IsSupportedBonesPerVertex(info.bonesPerVertex) || info.boneCount < 1 || info.vertexCount <= 0)
    {
        // An unsupported bone count or an empty mesh gives a zero box; without bones the box is
        // left untouched.
        if (info.boneCount >= 1 && info.boundsOutput)
            *info.boundsOutput = AABB::zero;
        return;
    }
    // Must outlive the skinning calls below, which reach it through info.skinMatrices.
    std::vector<Matrix4x4f> skin(size_t(info.boneCount));
    if (info.bindPoses)
        MultiplyMatrixArrayWithBase4x4_NEON(info.baseMatrix.m_Data, info.boneMatrices->m_Data, info.bindPoses->m_Data,
                                            skin[0].m_Data, info.boneCount);
    else
        for (int i = 0; i < info.boneCount; ++i)
            MultiplyMatrices4x4_NEON(info.baseMatrix.m_Data, info.boneMatrices[i].m_Data, skin[size_t(i)].m_Data);
    info.skinMatrices = skin.data();

    if (info.boundsOutput)
    {
        MinMaxAABB box;
        // The vector routines return no box, so this case never tries them.
        SkinPortable<true>(info, &box);
        *info.boundsOutput = box.ToAABB();
        return;
    }
    // Copied bytes become words: 8 gives 2 and 16 gives 4. A size of 12 gives 3, which
    // TrySkinVerticesNEON refuses, leaving the job to the loops.
    const bool fixed = info.hasNormals && info.copyOffset == 24 && info.copySize == 8;
    if (TrySkinVerticesNEON(info, fixed ? 2 : info.copySize / 4))
        return;
    SkinPortable<false>(info, nullptr);
}
