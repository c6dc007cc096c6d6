#pragma once
// The packed form of a mesh's channels in a file: positions, UVs, normals and tangents quantised
// over their ranges, skin weights in 31sts, indices and sign bits in the fewest bits that hold
// them. A mesh fills one when it is written with compression on and rebuilds its channels from
// one when it is read; it exists only during that transfer.

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Mesh/PackedBitVector.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// Skin of one vertex, laid out as the mesh stores it: four weights, then four bone indices.
struct PackedSkinInfluence
{
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t boneIndex[4] = {0, 0, 0, 0};
};

// The channels the packed form carries, as the mesh holds them (a mesh moves its arrays in and
// out). Colours and collision data are not packed.
struct MeshChannels
{
    std::vector<std::uint8_t> indexBuffer;
    bool use16BitIndices = true;
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<PackedSkinInfluence> skin;
    std::vector<Matrix4x4f> bindPoses;
};

class CompressedMesh
{
public:
    // Levels 1 to 3 keep 20-bit positions, 16-bit UVs (widened by their range) and 8-bit normal
    // and tangent components; other levels keep no float bits. The instance ID is the context of
    // the one error (UV1 without UV0, whose UVs are dropped).
    static void Compress(CompressedMesh& target, const MeshChannels& source, int level, int instanceID = 0);
    // Rebuilds the packed channels into the target: index buffer, positions, UVs, bind poses (only
    // when packed ones are present), normals, tangents and skin; UV1 stays as it was unless UVs
    // for both sets are packed. A vector that does not hold its items, or channels whose counts
    // disagree with the vertex count, leave their channel empty, and the answer is false; every
    // read stays inside the packed data.
    static bool Decompress(const CompressedMesh& source, MeshChannels& target);

    const PackedBitVectorFloat& GetVertices() const { return m_Vertices; }
    const PackedBitVectorFloat& GetUV() const { return m_UV; }
    const PackedBitVectorFloat& GetNormals() const { return m_Normals; }
    const PackedBitVectorFloat& GetTangents() const { return m_Tangents; }
    const PackedBitVectorInt& GetWeights() const { return m_Weights; }
    const PackedBitVectorInt& GetNormalSigns() const { return m_NormalSigns; }
    const PackedBitVectorInt& GetTangentSigns() const { return m_TangentSigns; }
    const PackedBitVectorInt& GetBoneIndices() const { return m_BoneIndices; }
    const PackedBitVectorInt& GetTriangles() const { return m_Triangles; }

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_BindPoses;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_BoneIndices;
    PackedBitVectorInt m_Triangles;
};
