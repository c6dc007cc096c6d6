#pragma once
// Per-vertex skinning routines: each vertex is moved by the weighted sum of one, two or four skin
// matrices (chosen by the vertex's bone indices) and written, packed, to the destination. The
// vertex layout is fixed per routine: position, normal when present, 2 or 4 words copied unchanged,
// tangent when present. They read the vertices from first up to end (exclusive; an empty range
// writes nothing) and write exactly one destination vertex of the same size per source vertex.

#include <cstddef>

// skinMatrices: the array of 16-float column-major skin matrices the bone indices select.
// influences: per vertex an int32 bone index (one bone); weight0, weight1, index0, index1 (two
// bones); or four weights then four indices (four bones).
typedef void (*SkinVerticesFunction)(const float* skinMatrices, const void* source, const void* sourceEnd,
                                     const void* influences, void* destination);

#define VEMTA_DECLARE_SKIN_VERTICES(NAME)                                                                   \
    void NAME(const float* skinMatrices, const void* source, const void* sourceEnd, const void* influences, \
              void* destination);
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices_NoNormals_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices_NoNormals_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_NoNormals_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_NoNormals_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_Tangents_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices2Bones_Tangents_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_NoNormals_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_NoNormals_Copy4Ints_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_Tangents_NEON)
VEMTA_DECLARE_SKIN_VERTICES(s_SkinVertices4Bones_Tangents_Copy4Ints_NEON)
#undef VEMTA_DECLARE_SKIN_VERTICES

// Every routine above with its layout and its plain-code twin (same contract, scalar loop), for the
// skinning dispatch, tests and benchmarks.
struct SkinVerticesRoutine
{
    const char* name;
    int bones;          // 1, 2 or 4
    bool normals;
    bool tangents;
    int copiedWords;    // 2 or 4
    int vertexSize;     // bytes
    SkinVerticesFunction vector;
    SkinVerticesFunction plain;
};
enum { kSkinVerticesRoutineCount = 16 };
extern const SkinVerticesRoutine kSkinVerticesRoutines[kSkinVerticesRoutineCount];

// The routine for a layout, or null when none fits (one bone with tangents, other word counts).
const SkinVerticesRoutine* FindSkinVerticesRoutine(int bones, bool normals, bool tangents, int copiedWords);
