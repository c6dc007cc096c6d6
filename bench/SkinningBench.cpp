// CPU skinning of 10,000 vertices (position, normal, uv0: 32 bytes) with four bones each: the
// deformation as the skinned renderer runs it (vector routine, no bounds) against the plain loop.
// "ratio" on the *_Ratio line is vector time over plain time, both measured in the same run.

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
const int kVertexCount = 10000;
const int kBoneCount = 32;

// The info member holds raw pointers into the vectors beside it. Resizing a vector would leave
// them dangling, and a copied scene would still work on the buffers of the first.
struct SkinScene
{
    // Eight floats make one 32-byte vertex, so each buffer holds 80,000 floats.
    std::vector<float> source, destination;
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bones, bindPoses;
    SkinMeshInfo info;

    SkinScene() : source(8 * kVertexCount), destination(8 * kVertexCount), influences(kVertexCount),
                  bones(kBoneCount), bindPoses(kBoneCount)
    {
        // The fixed seed gives each scene built in a run the same data, so both routines deform
        // equal input.
        std::mt19937 engine(9);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int> bone(0, kBoneCount - 1);
        for (float& f : source)
            f = value(engine);
        for (BoneInfluence& in : influences)
            for (int k = 0; k < 4; ++k)
            {
                // Four weights of 0.25 add up to 1. The bones are drawn independently, so a vertex
                // may name one bone more than once.
                in.weight[k] = 0.25f;
                in.boneIndex[k] = bone(engine);
            }
        for (int i = 0; i < kBoneCount; ++i)
        {
            bones[size_t(i)].SetTR(Vector3f(value(engine), value(engine), value(engine)),
                                   AxisAngleToQuaternion(Vector3f(0, 1, 0), value(engine)));
            bindPoses[size_t(i)].SetTranslate(Vector3f(value(engine), 0, 0));
        }
        info.boneMatrices = bones.data();
        info.bindPoses = bindPoses.data();
        info.boneCount = kBoneCount;
        info.bonesPerVertex = 4;
        info.influences = influences.data();
        info.source = source.data();
        info.destination = destination.data();
        // Position fills bytes 0 to 11, the normal 12 to 23 and the uv 24 to 31. Only the last 8
        // bytes are copied undeformed; offsets, copy size and stride must change together.
        info.sourceStride = info.destinationStride = 32;
        info.normalOffset = 12;
        info.copyOffset = 24;
        info.copySize = 8;
        info.hasNormals = true;
        info.vertexCount = kVertexCount;
    }

    void Vector() { DeformSkinnedMesh(info); }

    // Builds the matrix for each bone first and then runs the loop over the vertices, so the
    // palette's allocation and products count towards the plain time.
    void Plain()
    {
        std::vector<Matrix4x4f> skin(kBoneCount);
        MultiplyMatrixArrayWithBase4x4_NEON(info.baseMatrix.m_Data, bones[0].m_Data, bindPoses[0].m_Data, skin[0].m_Data,
                                            kBoneCount);
        // The change goes into a copy, because the palette dies with this call and the shared info
        // must not keep a pointer to it.
        SkinMeshInfo plain = info;
        plain.skinMatrices = skin.data();
        SkinVerticesPortable(plain, nullptr);
    }
};

// Returns the time of all the repeats together, not of one. The two calls after each run make the
// compiler treat the output as read, so it can't drop the writes.
double Seconds(SkinScene& scene, void (SkinScene::*run)(), int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
    {
        (scene.*run)();
        benchmark::DoNotOptimize(scene.destination.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

static void BM_DeformSkinnedMesh_Vector(benchmark::State& state)
{
    SkinScene scene;
    for (auto _ : state)
    {
        scene.Vector();
        benchmark::DoNotOptimize(scene.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_DeformSkinnedMesh_Vector);

static void BM_DeformSkinnedMesh_Plain(benchmark::State& state)
{
    SkinScene scene;
    for (auto _ : state)
    {
        scene.Plain();
        benchmark::DoNotOptimize(scene.destination.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_DeformSkinnedMesh_Plain);

// Alternating rounds of both, so that machine load falls on each alike; the fastest round of each
// side counts, since load on a shared machine only ever adds time.
static void BM_DeformSkinnedMesh_Ratio(benchmark::State& state)
{
    SkinScene scene;
    double vector = 1e9, plain = 1e9;
    for (auto _ : state)
    {
        // Both sides run 20 deformations a round, so the totals divide directly: 0.004 s against
        // 0.010 s gives 0.4, and a value below 1 means that the vector routine is faster.
        vector = std::min(vector, Seconds(scene, &SkinScene::Vector, 20));
        plain = std::min(plain, Seconds(scene, &SkinScene::Plain, 20));
    }
    state.counters["ratio"] = vector / plain;
}
BENCHMARK(BM_DeformSkinnedMesh_Ratio)->Iterations(20)->Unit(benchmark::kMillisecond);
