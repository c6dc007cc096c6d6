// Animation sampling: 500 Animation components, each playing a looping clip that moves and turns
// the 20 transforms of its hierarchy, through AnimationManager::Update, against a flat loop that
// evaluates the same segments from precomputed cubic coefficients and writes the same poses
// (Manager_ToFlatRatio alternates both in one run and reports "ratio"; target at most 2;
// Flat_SegmentsIntoTransforms writes the same poses into the transforms, to tell the object memory
// from the system's own work). And one
// float curve evaluated on a cache hit against bare Horner evaluation of the same cubic (ratio at
// most 1.3).

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/TimeManager.h"

#include <benchmark/benchmark.h>

#include "bench/BenchThreadTime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const int kComponents = 500;
const int kTransformsPerRig = 20;
const float kFrame = 1.0f / 60.0f;

void InitializeEngineOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    InitializeEngine();
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    for (int slot : {ManagerTable::kTimeManager, ManagerTable::kAnimationManager, ManagerTable::kNotificationManager})
    {
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

// Transform i of a rig is named "T<i>"; transform 0 is the root, the others form a chain below it.
std::string PathOf(int index)
{
    std::string path;
    for (int i = 1; i <= index; ++i)
        path += (i > 1 ? "/T" : "T") + std::to_string(i);
    return path;
}

// Four keys per curve over 4 s, looping: most frames sample inside the cached segment.
AnimationClip* MakeRigClip()
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
    clip->SetName("Rig");
    clip->SetWrapMode(kWrapLoop);
    for (int i = 0; i < kTransformsPerRig; ++i)
    {
        QuaternionCurve rotation;
        Vector3Curve position;
        rotation.path = position.path = PathOf(i);
        for (int k = 0; k < 4; ++k)
        {
            const float time = static_cast<float>(k);
            KeyframeTpl<Quaternionf> r = KeyframeTpl<Quaternionf>::At(
                time, AxisAngleToQuaternionSafe(Vector3f(0.3f, 1, 0.1f * i), 0.4f * k + 0.05f * i));
            r.inSlope = r.outSlope = Quaternionf(0.01f, 0.02f, 0.01f, 0.0f);
            rotation.curve.AddKey(r);
            KeyframeTpl<Vector3f> p = KeyframeTpl<Vector3f>::At(time, Vector3f(0.1f * k, 0.2f * i, 0.05f * k * i));
            p.inSlope = p.outSlope = Vector3f(0.1f, 0.0f, 0.05f);
            position.curve.AddKey(p);
        }
        clip->GetRotationCurves().push_back(rotation);
        clip->GetPositionCurves().push_back(position);
    }
    clip->Awake(1);
    return clip;
}

class Rigs
{
public:
    Rigs()
    {
        InitializeEngineOnce();
        m_Clip = MakeRigClip();
        for (int c = 0; c < kComponents; ++c)
        {
            GameObject& root = CreateGameObjectWithComponents("Rig", {"Transform", "Animation"});
            Transform* parent = root.QueryComponent<Transform>();
            for (int i = 1; i < kTransformsPerRig; ++i)
            {
                GameObject& child = CreateGameObjectWithComponents(("T" + std::to_string(i)).c_str(), {"Transform"});
                child.QueryComponent<Transform>()->SetParent(parent);
                parent = child.QueryComponent<Transform>();
            }
            Animation* animation = static_cast<Animation*>(root.QueryComponentByClassID(Animation::kClassID));
            animation->SetClips({PPtr<AnimationClip>(m_Clip)});
            animation->Play("Rig", Animation::kStopSameLayer);
            m_Roots.push_back(&root);
        }
    }
    ~Rigs()
    {
        for (GameObject* root : m_Roots)
            DestroyGameObjectHierarchy(*root);
        Object::DestroyAndDelete(m_Clip);
    }

    AnimationClip& Clip() { return *m_Clip; }
    const std::vector<GameObject*>& Roots() const { return m_Roots; }

private:
    AnimationClip* m_Clip;
    std::vector<GameObject*> m_Roots;
};

void Manager_Update(benchmark::State& state)
{
    Rigs rigs;
    AnimationManager& manager = *GetAnimationManagerPtr();
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        GetTimeManager().SetTime(time);
        manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(Manager_Update)->Unit(benchmark::kMicrosecond);

// The same segments as plain data: per curve the cubic coefficients of each of its 3 segments.
struct FlatSegment
{
    float start;
    float end;
    float rotation[4][4];  // coefficient c, component
    float position[4][3];
};

// Coefficients from the Hermite form (segments of 1 s), per curve and segment.
std::vector<FlatSegment> BuildSegments(AnimationClip& clip)
{
    std::vector<FlatSegment> segments(kTransformsPerRig * 3);
    for (int i = 0; i < kTransformsPerRig; ++i)
    {
        for (int s = 0; s < 3; ++s)
        {
            FlatSegment& segment = segments[i * 3 + s];
            segment.start = static_cast<float>(s);
            segment.end = static_cast<float>(s + 1);
            const KeyframeTpl<Quaternionf>& r0 = clip.GetRotationCurves()[i].curve.GetKey(s);
            const KeyframeTpl<Quaternionf>& r1 = clip.GetRotationCurves()[i].curve.GetKey(s + 1);
            for (int c = 0; c < 4; ++c)
            {
                const float v = r1.value[c] - r0.value[c], m0 = r0.outSlope[c], m1 = r1.inSlope[c];
                segment.rotation[0][c] = (m0 + m1) - v - v;
                segment.rotation[1][c] = v + v + v - m0 - m0 - m1;
                segment.rotation[2][c] = m0;
                segment.rotation[3][c] = r0.value[c];
            }
            const KeyframeTpl<Vector3f>& p0 = clip.GetPositionCurves()[i].curve.GetKey(s);
            const KeyframeTpl<Vector3f>& p1 = clip.GetPositionCurves()[i].curve.GetKey(s + 1);
            for (int c = 0; c < 3; ++c)
            {
                const float v = p1.value[c] - p0.value[c], m0 = p0.outSlope[c], m1 = p1.inSlope[c];
                segment.position[0][c] = (m0 + m1) - v - v;
                segment.position[1][c] = v + v + v - m0 - m0 - m1;
                segment.position[2][c] = m0;
                segment.position[3][c] = p0.value[c];
            }
        }
    }
    return segments;
}

inline void EvaluateSegment(const FlatSegment& segment, float x, Quaternionf& rotation, Vector3f& position)
{
    Quaternionf q;
    for (int k = 0; k < 4; ++k)
        q[k] = ((segment.rotation[0][k] * x + segment.rotation[1][k]) * x + segment.rotation[2][k]) * x +
               segment.rotation[3][k];
    rotation = NormalizeQuaternionSafe(q);
    for (int k = 0; k < 3; ++k)
        position[k] = ((segment.position[0][k] * x + segment.position[1][k]) * x + segment.position[2][k]) * x +
                      segment.position[3][k];
}

// One frame of the flat loop at a time: every rig's transforms from the segment the time falls in.
void FlatFrame(const std::vector<FlatSegment>& segments, double time, std::vector<Quaternionf>& rotations,
               std::vector<Vector3f>& positions)
{
    const float t = static_cast<float>(std::fmod(time, 3.0));
    const int s = static_cast<int>(t);
    const float x = t - static_cast<float>(s);
    for (int c = 0; c < kComponents; ++c)
    {
        for (int i = 0; i < kTransformsPerRig; ++i)
            EvaluateSegment(segments[i * 3 + s], x, rotations[c * kTransformsPerRig + i],
                            positions[c * kTransformsPerRig + i]);
    }
    benchmark::DoNotOptimize(rotations.data());
    benchmark::DoNotOptimize(positions.data());
    benchmark::ClobberMemory();
}

void Flat_Segments(benchmark::State& state)
{
    Rigs rigs;
    const std::vector<FlatSegment> segments = BuildSegments(rigs.Clip());
    std::vector<Quaternionf> rotations(kComponents * kTransformsPerRig);
    std::vector<Vector3f> positions(kComponents * kTransformsPerRig);
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        FlatFrame(segments, time, rotations, positions);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(Flat_Segments)->Unit(benchmark::kMicrosecond);

// The ratio itself: manager frames and flat frames alternate in one run, each side timed by this
// thread's CPU time, and the fastest frame of each side is kept ("ratio" = manager / flat).
void Manager_ToFlatRatio(benchmark::State& state)
{
    Rigs rigs;
    AnimationManager& manager = *GetAnimationManagerPtr();
    const std::vector<FlatSegment> segments = BuildSegments(rigs.Clip());
    std::vector<Quaternionf> rotations(kComponents * kTransformsPerRig);
    std::vector<Vector3f> positions(kComponents * kTransformsPerRig);
    double time = 0.0;
    double managerSeconds = 1e9, flatSeconds = 1e9;
    for (auto _ : state)
    {
        time += kFrame;
        GetTimeManager().SetTime(time);
        managerSeconds = std::min(managerSeconds, SecondsOf([&] { manager.Update(); }));
        flatSeconds = std::min(flatSeconds, SecondsOf([&] { FlatFrame(segments, time, rotations, positions); }));
    }
    state.counters["ratio"] = flatSeconds > 0 ? managerSeconds / flatSeconds : 0;
    state.counters["manager_us"] = managerSeconds * 1e6;
    state.counters["flat_us"] = flatSeconds * 1e6;
}
BENCHMARK(Manager_ToFlatRatio)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same flat loop writing into the rigs' transforms instead of arrays: what touching the
// scattered transform objects costs by itself (no notification).
void Flat_SegmentsIntoTransforms(benchmark::State& state)
{
    Rigs rigs;
    const std::vector<FlatSegment> segments = BuildSegments(rigs.Clip());
    std::vector<Quaternionf*> rotations;
    std::vector<Vector3f*> positions;
    for (GameObject* root : rigs.Roots())
    {
        Transform* transform = root->QueryComponent<Transform>();
        for (int i = 0; i < kTransformsPerRig; ++i)
        {
            rotations.push_back(const_cast<Quaternionf*>(&transform->GetLocalRotation()));
            positions.push_back(const_cast<Vector3f*>(&transform->GetLocalPosition()));
            transform = transform->GetChildrenCount() != 0 ? transform->GetChild(0) : transform;
        }
    }
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrame;
        const float t = static_cast<float>(std::fmod(time, 3.0));
        const int s = static_cast<int>(t);
        const float x = t - static_cast<float>(s);
        for (int c = 0; c < kComponents; ++c)
        {
            for (int i = 0; i < kTransformsPerRig; ++i)
                EvaluateSegment(segments[i * 3 + s], x, *rotations[c * kTransformsPerRig + i],
                                *positions[c * kTransformsPerRig + i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(Flat_SegmentsIntoTransforms)->Unit(benchmark::kMicrosecond);

// A float curve evaluated at times inside one segment (cache hits) against the same cubic.
void Curve_EvaluateCacheHit(benchmark::State& state)
{
    AnimationCurve curve;
    const Keyframe keys[2] = {Keyframe::At(0.0f, 0.0f), Keyframe::At(10.0f, 5.0f)};
    curve.SetKeys(keys, 2);
    float t = 0.0f;
    float sum = 0.0f;
    curve.Evaluate(0.5f);
    for (auto _ : state)
    {
        t += 0.0001f;
        if (t > 9.0f)
            t = 0.0f;
        sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Curve_EvaluateCacheHit);

void Curve_BareHorner(benchmark::State& state)
{
    // The cubic of the segment (0, 0) to (10, 5) with slopes 0.
    volatile float c0 = -0.01f, c1 = 0.15f, c2 = 0.0f, c3 = 0.0f;
    float t = 0.0f;
    float sum = 0.0f;
    for (auto _ : state)
    {
        t += 0.0001f;
        if (t > 9.0f)
            t = 0.0f;
        sum += ((c0 * t + c1) * t + c2) * t + c3;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Curve_BareHorner);
}  // namespace
