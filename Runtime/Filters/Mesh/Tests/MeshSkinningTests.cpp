/*
 * Checks DeformSkinnedMesh against a slow reference computed in double precision. BentStrip
 * supplies the pose, vertices and weights, and its Expected method gives the reference result.
 * SkinJob packs the same strip into an interleaved byte stream for a chosen set of channels and
 * fills the SkinMeshInfo that describes it. The tests build the strip first, then the job, run the
 * function and compare the destination bytes. The job keeps pointers into the strip, so the strip
 * must outlive it.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
typedef unsigned char Byte;
// Destination buffers are filled with this value before a run, so a byte that still holds it
// afterwards counts as not written.
const Byte kGuard = 0xCD;

// A strip of ten vertices along x in pairs, bone 0 at the origin and bone 1 at x = 1 turned
// 90 degrees about z; weights move from bone 0 to bone 1 along the strip.
struct BentStrip
{
    // Two vertices share each x, so the five pairs stand at x = 0, 0.5, 1, 1.5 and 2.
    enum { kVertices = 10 };
    Matrix4x4f base, bones[2], bindPoses[2];
    Vector3f positions[kVertices];
    Vector3f normals[kVertices];
    BoneInfluence skin[kVertices];

    BentStrip()
    {
        // Only base, bones[1] and bindPoses[1] are set here; bone 0 and its bind pose keep the
        // matrix type's default value.
        base.SetTR(Vector3f(0.5f, -1.0f, 2.0f), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
        bones[1].SetTR(Vector3f(1, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
        // Undoes the bone's own offset, so the turn happens about x = 1. The point (2, 0, 0)
        // becomes (1, 0, 0), turns to (0, 1, 0) and ends at (1, 1, 0) before the base matrix
        // applies.
        bindPoses[1].SetTranslate(Vector3f(-1, 0, 0));
        for (int i = 0; i < kVertices; ++i)
        {
            const float x = 0.5f * float(i / 2);
            positions[i] = Vector3f(x, i % 2 ? 0.25f : -0.25f, 0.1f * float(i));
            normals[i] = Vector3f(0, 0.6f, 0.8f);
            // Gives 0, 0.25, 0.5, 0.75 and 1 along the five pairs, so both pure and mixed vertices
            // are covered.
            const float w1 = std::fmin(1.0f, x / 2.0f);
            skin[i].weight[0] = 1.0f - w1;
            skin[i].weight[1] = w1;
            skin[i].boneIndex[0] = 0;
            skin[i].boneIndex[1] = 1;
        }
    }

    // Base x Bone x BindPose per bone, blended and applied in double precision.
    Vector3f Expected(int vertex, int bonesPerVertex, bool direction, const Vector3f& v) const
    {
        // Matrices are flat arrays stored by column: row r of column c is element 4 * c + r, which
        // puts the translation in elements 12 to 14.
        double s[2][16];
        for (int k = 0; k < 2; ++k)
        {
            double boneBind[16];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                {
                    boneBind[4 * c + r] = 0;
                    for (int j = 0; j < 4; ++j)
                        boneBind[4 * c + r] += double(bones[k][4 * j + r]) * double(bindPoses[k][4 * c + j]);
                }
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                {
                    s[k][4 * c + r] = 0;
                    for (int j = 0; j < 4; ++j)
                        s[k][4 * c + r] += double(base[4 * j + r]) * boneBind[4 * c + j];
                }
        }
        // With one bone per vertex the job passes only boneIndex[0], which is 0 throughout the
        // strip, so bone 0 counts in full and the weights are ignored.
        double w[2] = {1.0, 0.0};
        if (bonesPerVertex != 1)
        {
            // Two-bone weights come divided by their sum; these already sum to 1.
            w[0] = skin[vertex].weight[0];
            w[1] = skin[vertex].weight[1];
        }
        double out[3];
        for (int r = 0; r < 3; ++r)
        {
            out[r] = 0;
            // A direction leaves out the translation column. The result is not normalised, so
            // blended normals and tangents come out shorter than 1 where the two bones disagree,
            // and the tested function has to match that.
            for (int k = 0; k < 2; ++k)
                out[r] += w[k] * (s[k][r] * v.x + s[k][4 + r] * v.y + s[k][8 + r] * v.z + (direction ? 0.0 : s[k][12 + r]));
        }
        return Vector3f(float(out[0]), float(out[1]), float(out[2]));
    }
};

// A vertex stream in channel order (position, normal, colour, uv0, uv1, tangent) and a job over it,
// laid out as the skinned renderer lays out its private copy.
struct SkinJob
{
    // The info below points into these three vectors and into the strip. A copied job would still
    // point at the buffers of the one it was copied from.
    std::vector<Byte> source, destination;
    std::vector<std::int32_t> oneBone;
    std::vector<BoneInfluence2> twoBones;
    SkinMeshInfo info;

    SkinJob(const BentStrip& strip, std::uint32_t channels, int bonesPerVertex)
    {
        // Bytes per channel; the position in this list is also the channel's bit number in the
        // mask.
        const int sizes[6] = {12, 12, 4, 8, 8, 16};
        int stride = 0, normalOffset = 0, tangentOffset = 0;
        // Offsets are noted before the channel's size is added, and even when the channel is
        // absent. Position, normal and uv0 give a stride of 32 with the normal at 12; without a
        // normal, normalOffset is still 12, the end of the position, which the copy range below
        // relies on.
        for (int c = 0; c < 6; ++c)
        {
            if (c == 1)
                normalOffset = stride;
            if (c == 5)
                tangentOffset = stride;
            if (channels & (1u << c))
                stride += sizes[c];
        }
        source.assign(size_t(stride * BentStrip::kVertices), 0);
        // The 32 extra bytes hold the guard value, so a write past the last vertex can be seen.
        destination.assign(source.size() + 32, kGuard);
        for (int v = 0; v < BentStrip::kVertices; ++v)
        {
            Byte* p = &source[size_t(v * stride)];
            std::memcpy(p, &strip.positions[v], 12);
            if (channels & kChannelMaskNormal)
                std::memcpy(p + normalOffset, &strip.normals[v], 12);
            // Fills the bytes that are to be copied unchanged with a pattern that depends on
            // vertex and byte offset, so that data copied from the wrong place shows up. It stops
            // at the tangent, which is written below.
            for (int b = (channels & kChannelMaskNormal) ? normalOffset + 12 : 12; b < stride; ++b)
                if (!(channels & kChannelMaskTangent) || b < tangentOffset)
                    p[b] = Byte(v * 7 + b);
            if (channels & kChannelMaskTangent)
            {
                // The direction has length 1, and the fourth number has to come through skinning
                // untouched.
                const float tangent[4] = {0.8f, 0, -0.6f, -1.0f};
                std::memcpy(p + tangentOffset, tangent, 16);
            }
        }
        for (const BoneInfluence& in : strip.skin)
        {
            oneBone.push_back(in.boneIndex[0]);
            twoBones.push_back(BoneInfluence2{{in.weight[0], in.weight[1]}, {in.boneIndex[0], in.boneIndex[1]}});
        }
        info.baseMatrix = strip.base;
        info.boneMatrices = strip.bones;
        info.bindPoses = strip.bindPoses;
        info.boneCount = 2;
        info.bonesPerVertex = bonesPerVertex;
        // The type behind this untyped pointer follows bonesPerVertex: plain indices for 1,
        // BoneInfluence2 for 2, and the strip's four-bone records otherwise.
        info.influences = bonesPerVertex == 1   ? static_cast<const void*>(oneBone.data())
                          : bonesPerVertex == 2 ? static_cast<const void*>(twoBones.data())
                                                : static_cast<const void*>(strip.skin);
        info.source = source.data();
        info.destination = destination.data();
        info.sourceStride = info.destinationStride = stride;
        info.vertexCount = BentStrip::kVertices;
        info.normalOffset = normalOffset;
        info.tangentOffset = tangentOffset;
        // The copied range starts as everything after the position and is then narrowed by the
        // transformed channels. Position, normal, uv0 and tangent make a stride of 48: the range
        // goes from offset 12, size 36, to offset 24, size 24, and at last to size 8, just the uv.
        info.copyOffset = normalOffset;
        info.copySize = stride - normalOffset;
        if (channels & kChannelMaskNormal)
        {
            info.hasNormals = true;
            info.copyOffset += 12;
            info.copySize -= 12;
        }
        // The tangent is the last channel, so leaving it out shortens the range without moving its
        // start.
        if (channels & kChannelMaskTangent)
        {
            info.hasTangents = true;
            info.copySize -= 16;
        }
    }

    Vector3f Read(int vertex, int offset) const
    {
        Vector3f v;
        std::memcpy(&v, &destination[size_t(vertex * info.destinationStride + offset)], 12);
        return v;
    }
};

bool Near(const Vector3f& a, const Vector3f& b, float epsilon)
{
    // A NaN in either vector makes a comparison false, so it counts as a mismatch.
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
}
}  // namespace

// Runs seven layouts with three bone counts, each with and without a bounds output, 42 jobs in
// all, because the function's work depends on all three choices.
TEST(DeformSkinnedMesh, BentStripMatchesDoublePrecisionOnEveryLayoutAndPath)
{
    const BentStrip strip;
    const std::uint32_t layouts[] = {
        kChannelMaskVertex,
        kChannelMaskVertex | kChannelMaskUV0,
        kChannelMaskVertex | kChannelMaskNormal | kChannelMaskUV0,
        kChannelMaskVertex | kChannelMaskNormal | kChannelMaskUV0 | kChannelMaskUV1,
        kChannelMaskVertex | kChannelMaskNormal | kChannelMaskColor | kChannelMaskUV0,
        kChannelMaskVertex | kChannelMaskNormal | kChannelMaskUV0 | kChannelMaskTangent,
        kChannelMaskVertex | kChannelMaskUV0 | kChannelMaskTangent,
    };
    for (std::uint32_t channels : layouts)
        for (int bones : {1, 2, 4})
            for (bool withBounds : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "channels " << channels << " bones " << bones << " bounds " << withBounds);
                SkinJob job(strip, channels, bones);
                // Starts as a point well away from the deformed strip, so bounds that were never
                // written fail the comparison.
                AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
                if (withBounds)
                    job.info.boundsOutput = &bounds;
                DeformSkinnedMesh(job.info);
                MinMaxAABB expectedBox;
                for (int v = 0; v < BentStrip::kVertices; ++v)
                {
                    const Vector3f position = strip.Expected(v, bones, false, strip.positions[v]);
                    expectedBox.Encapsulate(position);
                    EXPECT_TRUE(Near(position, job.Read(v, 0), 1e-4f)) << "vertex " << v;
                    if (job.info.hasNormals)
                    {
                        EXPECT_TRUE(Near(strip.Expected(v, bones, true, strip.normals[v]), job.Read(v, job.info.normalOffset), 1e-4f));
                    }
                    // Source and destination have the same stride, so one index finds the copied
                    // bytes in both.
                    const size_t first = size_t(v * job.info.sourceStride + job.info.copyOffset);
                    EXPECT_EQ(0, std::memcmp(&job.source[first], &job.destination[first], size_t(job.info.copySize)));
                    if (job.info.hasNormals && job.info.hasTangents)
                    {
                        const Vector3f tangent = strip.Expected(v, bones, true, Vector3f(0.8f, 0, -0.6f));
                        EXPECT_TRUE(Near(tangent, job.Read(v, job.info.tangentOffset), 1e-4f));
                        // Subtracting copyOffset steps back to the start of the vertex; 12 bytes
                        // into the tangent lies its fourth number, which must match bit for bit.
                        EXPECT_EQ(0, std::memcmp(&job.source[first - job.info.copyOffset + size_t(job.info.tangentOffset) + 12],
                                                 &job.destination[first - job.info.copyOffset + size_t(job.info.tangentOffset) + 12], 4));
                    }
                    else if (channels & kChannelMaskTangent)
                    {
                        // A tangent without a normal is neither transformed nor written.
                        EXPECT_EQ(kGuard, job.destination[size_t(v * job.info.destinationStride + job.info.tangentOffset)]);
                    }
                }
                // The first byte after the last vertex must still hold the guard value.
                EXPECT_EQ(kGuard, job.destination[job.source.size()]);
                if (withBounds)
                {
                    EXPECT_TRUE(Near(expectedBox.ToAABB().GetCenter(), bounds.GetCenter(), 1e-4f));
                    EXPECT_TRUE(Near(expectedBox.ToAABB().GetExtent(), bounds.GetExtent(), 1e-4f));
                }
            }
}

TEST(DeformSkinnedMesh, UnsupportedBonesPerVertexAndEmptyJobsWriteNothing)
{
    const BentStrip strip;
    for (int bones : {0, 3, 5})
    {
        // The job is built with a supported count so that its influence pointer is valid, and only
        // then is the count replaced by the unsupported one.
        SkinJob job(strip, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskUV0, bones == 3 ? 4 : 1);
        job.info.bonesPerVertex = bones;
        DeformSkinnedMesh(job.info);
        EXPECT_EQ(std::vector<Byte>(job.destination.size(), kGuard), job.destination) << bones;
    }
    SkinJob empty(strip, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskUV0, 4);
    empty.info.vertexCount = 0;
    DeformSkinnedMesh(empty.info);
    EXPECT_EQ(std::vector<Byte>(empty.destination.size(), kGuard), empty.destination);
}

TEST(DeformSkinnedMesh, WeightsAreUsedAsSuppliedAndScaledNormalsKeepTheirLength)
{
    // One bone that scales by 2; two-bone weights 0.25 + 0.25 are not renormalised.
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    const Matrix4x4f bones[1] = {scale};
    const float vertex[8] = {1, 0, 0, 0, 0, 1, 0.5f, 0.5f};
    const BoneInfluence2 influence = {{0.25f, 0.25f}, {0, 0}};
    float out[8];
    // The base matrix and bind poses are left at their defaults; the expected numbers below hold
    // only if these change nothing.
    SkinMeshInfo info;
    info.boneMatrices = bones;
    info.boneCount = 1;
    info.bonesPerVertex = 2;
    info.influences = &influence;
    info.source = vertex;
    info.destination = out;
    // Eight floats per vertex: position at byte 0, normal at 12 and a uv at 24, which is copied.
    info.sourceStride = info.destinationStride = 32;
    info.normalOffset = 12;
    info.copyOffset = 24;
    info.copySize = 8;
    info.hasNormals = true;
    info.vertexCount = 1;
    DeformSkinnedMesh(info);
    // Both influences name bone 0, so x is 0.25 x 2 + 0.25 x 2 = 1. Rescaling the weights to a sum
    // of 1 would give 2.
    EXPECT_FLOAT_EQ(1.0f, out[0]);  // 0.5 x scale 2
    EXPECT_FLOAT_EQ(1.0f, out[5]);
    // The same job with a bare bone index has an implied weight of 1, so position and normal both
    // come out doubled; a normalised normal would be 1.
    info.bonesPerVertex = 1;
    const std::int32_t index = 0;
    info.influences = &index;
    DeformSkinnedMesh(info);
    EXPECT_FLOAT_EQ(2.0f, out[0]);
    EXPECT_FLOAT_EQ(2.0f, out[5]);
}
