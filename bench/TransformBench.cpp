// World matrices of a 10,000-transform hierarchy (8 levels, four children per transform) after
// the root moved, against the same matrix products written as flat loops over plain arrays.
// Compare WorldMatrices_Transforms with WorldMatrices_FlatSameProducts for the cost of the
// object walk (same arithmetic); WorldMatrices_FlatParentReuse is the one-product-per-transform
// lower bound for reference.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Levels 0 to 6 hold 1 + 4 + 16 + 64 + 256 + 1024 + 4096 = 5,461 transforms, and the other 4,539
// are on level 7.
const int kTransformCount = 10000;
const int kChildrenPerTransform = 4;  // levels 0..6 full, level 7 partly: 8 levels in all

// Parallel arrays: index i means the same transform in each of them, and also in the world
// matrices and in m_Transforms.
struct Poses
{
    std::vector<Vector3f> position;
    std::vector<Quaternionf> rotation;
    std::vector<Vector3f> scale;
    std::vector<int> parent;  // -1 for the root; a parent always comes before its children
};

// Filled on the first call, with the parent list serving as the mark that this is done. The result
// is shared by the benchmarks, so those that move the root work on a copy.
const Poses& GetPoses()
{
    static Poses poses;
    if (!poses.parent.empty())
        return poses;
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < kTransformCount; ++i)
    {
        poses.position.push_back(Vector3f(value(engine), value(engine), value(engine)));
        // The last component is fixed at 1, so the length is never zero and normalizing is well
        // defined.
        poses.rotation.push_back(NormalizeQuaternion(Quaternionf(value(engine), value(engine), value(engine), 1.0f)));
        // A third of the levels unscaled, the rest uniform or not.
        const int kind = i % 3;
        poses.scale.push_back(kind == 0 ? Vector3f(1, 1, 1)
                                        : kind == 1 ? Vector3f(1.5f, 1.5f, 1.5f) : Vector3f(1.0f, 2.0f, 0.5f));
        // Transforms 1 to 4 get parent 0, 5 to 8 get parent 1, and 9,999 gets 2,499. The result is
        // smaller than i, which gives the order the flat loops depend on.
        poses.parent.push_back(i == 0 ? -1 : (i - 1) / kChildrenPerTransform);
    }
    return poses;
}

class TransformHierarchy
{
public:
    TransformHierarchy()
    {
        // The constructor runs again for each new hierarchy, but the classes are registered once
        // per process. That has to happen before the first transform is produced.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterClass_GameObject();
            RegisterClass_Component();
            RegisterClass_Transform();
            Object::InitializeClassRegistry();
        }
        const Poses& poses = GetPoses();
        for (int i = 0; i < kTransformCount; ++i)
        {
            Transform* t = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
            t->Reset();
            t->SetLocalTRS(poses.position[i], poses.rotation[i], poses.scale[i]);
            // The parent has a lower index, so it is already in the list.
            if (poses.parent[i] >= 0)
                t->SetParent(m_Transforms[poses.parent[i]], 0);
            m_Transforms.push_back(t);
        }
    }
    ~TransformHierarchy()
    {
        // Parents are deleted before their children. This relies on a deleted parent leaving its
        // children alive for their own turn.
        for (Transform* t : m_Transforms)
            Object::DestroyAndDelete(t);
    }

    std::vector<Transform*> m_Transforms;
};

// The mask lets the position run from 0 to 1.023 and start again: step 1,023 gives 1.023 and step
// 1,024 gives 0. Two successive steps always differ, so the root really moves each time.
Vector3f RootPosition(int step)
{
    return Vector3f(0.001f * static_cast<float>(step & 1023), 0.0f, 1.0f);
}

void WorldMatrices_Transforms(benchmark::State& state)
{
    TransformHierarchy hierarchy;
    std::vector<Matrix4x4f> world(kTransformCount);
    int step = 0;
    for (auto _ : state)
    {
        hierarchy.m_Transforms[0]->SetLocalPosition(RootPosition(++step));
        for (int i = 0; i < kTransformCount; ++i)
            hierarchy.m_Transforms[i]->GetLocalToWorldMatrixAndType(world[i]);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

// The level matrix as the transform builds it: the scale is left out when it is none.
void LevelMatrix(const Poses& poses, const std::vector<int>& types, int i, Matrix4x4f& m)
{
    if (types[i] == ScaleNone)
        m.SetTR(poses.position[i], poses.rotation[i]);
    else
        m.SetTRS(poses.position[i], poses.rotation[i], poses.scale[i]);
}

std::vector<int> LevelTypes(const Poses& poses)
{
    std::vector<int> types;
    // The test for no scale comes first, because (1, 1, 1) also has equal x and y. Comparing x and
    // y is enough for the three scales used in the poses; a scale such as (2, 2, 1) would be taken
    // for uniform.
    for (int i = 0; i < kTransformCount; ++i)
        types.push_back(poses.scale[i] == Vector3f(1, 1, 1) ? ScaleNone
                                                            : poses.scale[i].x == poses.scale[i].y ? ScaleUniform
                                                                                                   : ScaleNonUniform);
    return types;
}

void WorldMatrices_FlatSameProducts(benchmark::State& state)
{
    Poses poses = GetPoses();
    // Worked out once, since only the root's position changes in the loop.
    const std::vector<int> types = LevelTypes(poses);
    std::vector<Matrix4x4f> world(kTransformCount);
    int step = 0;
    for (auto _ : state)
    {
        poses.position[0] = RootPosition(++step);
        for (int i = 0; i < kTransformCount; ++i)
        {
            Matrix4x4f& m = world[i];
            LevelMatrix(poses, types, i, m);
            Matrix4x4f level;
            // Walks up to the root and multiplies each ancestor in from the left: transform 5 ends
            // as L0 * (L1 * L5). A transform on level n takes n products, which makes 62,721 per
            // iteration. The product is written over its right operand, so the multiply routine
            // must allow that.
            for (int a = poses.parent[i]; a >= 0; a = poses.parent[a])
            {
                LevelMatrix(poses, types, a, level);
                MultiplyMatrices4x4_NEON(level.m_Data, m.m_Data, m.m_Data);
            }
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

void WorldMatrices_FlatParentReuse(benchmark::State& state)
{
    Poses poses = GetPoses();
    const std::vector<int> types = LevelTypes(poses);
    std::vector<Matrix4x4f> world(kTransformCount);
    int step = 0;
    for (auto _ : state)
    {
        poses.position[0] = RootPosition(++step);
        Matrix4x4f level;
        // The index order matters: the parent's world matrix has to be from this iteration
        // already, or the child would be built on the previous root position. This takes 9,999
        // products, one for each transform but the root.
        for (int i = 0; i < kTransformCount; ++i)
        {
            LevelMatrix(poses, types, i, level);
            if (poses.parent[i] < 0)
                world[i] = level;
            else
                MultiplyMatrices4x4_NEON(world[poses.parent[i]].m_Data, level.m_Data, world[i].m_Data);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

// The cached case: nothing moved, every query is one copy.
void WorldMatrices_TransformsCached(benchmark::State& state)
{
    // The root is never moved here. The first iteration may still have to compute the matrices, a
    // cost which the average spreads over the later ones.
    TransformHierarchy hierarchy;
    std::vector<Matrix4x4f> world(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            hierarchy.m_Transforms[i]->GetLocalToWorldMatrixAndType(world[i]);
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    // Items are transforms and not matrix products, so the rates of the four benchmarks can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
}

BENCHMARK(WorldMatrices_Transforms)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldMatrices_FlatSameProducts)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldMatrices_FlatParentReuse)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldMatrices_TransformsCached)->Unit(benchmark::kMicrosecond);
