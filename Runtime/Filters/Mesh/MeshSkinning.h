#pragma once
// CPU skinning: one job record holds everything a deformation needs (bones, bind poses, the
// per-vertex influences, source and destination streams and their layout); DeformSkinnedMesh
// builds one skin matrix per bone, moves every vertex by the blend of its bones' matrices and,
// on request, returns the box of the deformed positions. Vector routines run when the layout
// fits them and no box is wanted; plain loops handle every other case.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

struct SkinMeshInfo
{
    Matrix4x4f baseMatrix;               // applied after every bone
    const Matrix4x4f* boneMatrices = nullptr;
    const Matrix4x4f* bindPoses = nullptr;  // null: identity for every bone
    int bonesPerVertex = 0;              // 1, 2 or 4; anything else deforms nothing
    const void* influences = nullptr;    // int32 index, BoneInfluence2 or BoneInfluence per vertex
    int boneCount = 0;
    const void* source = nullptr;
    void* destination = nullptr;
    int sourceStride = 0;
    int destinationStride = 0;
    int copyOffset = 0;                  // byte offset of the words copied unchanged
    int copySize = 0;                    // a multiple of 4
    int normalOffset = 0;
    int tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    bool destinationMapped = false;
    AABB* boundsOutput = nullptr;        // null: no box wanted
    int vertexCount = 0;
    const Matrix4x4f* skinMatrices = nullptr;  // set by DeformSkinnedMesh for the loops
    void* owner = nullptr;
};

// The influences' bone indices are trusted: every one must be below boneCount (the skinned
// renderer checks them before it makes a job).
void DeformSkinnedMesh(SkinMeshInfo info);

// Deforms every vertex with a vector routine when one fits the job's layout and `copiedWords`
// (2 or 4), using info.skinMatrices; false (nothing written) when none fits.
bool TrySkinVerticesNEON(const SkinMeshInfo& info, int copiedWords);

// The plain loops alone, whatever the layout, using info.skinMatrices; bounds grows by every
// deformed position when not null. For benchmarks and tests of the dispatch.
void SkinVerticesPortable(const SkinMeshInfo& info, MinMaxAABB* bounds);
