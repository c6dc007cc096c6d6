// A script's transform.position read and write (two internal calls, structures by address) against
// the native setter alone, on a transform with one parent. Items are position updates; compare
// ScriptPositionRoundTrip with NativeSetPosition for the cost of crossing into the engine.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"

#include <benchmark/benchmark.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// One invoke covers this many updates, so the cost of entering the script method is spread thinly
// and the position calls dominate.
const int kUpdatesPerCall = 1000;

// A null transform means the scene is not built yet; a null move means only that the script
// fixture is missing. NativeSetPosition needs just the transform and can run without the fixture.
struct Scene
{
    Transform* transform = nullptr;
    MonoObject* wrapper = nullptr;
    MonoMethod* move = nullptr;
};

Scene& GetScene()
{
    static Scene scene;
    if (scene.transform != nullptr)
        return scene;
    std::vector<std::string> components(1, "Transform");
    GameObject& parent = CreateGameObjectWithComponents("BenchParent", components);
    GameObject& child = CreateGameObjectWithComponents("BenchChild", components);
    // A parent away from the origin gives world and local positions different values. If the
    // parent has no rotation or scale, world (0, 0, 0) is local (-1, -2, -3), so setting a
    // position has to go through the parent.
    parent.QueryComponent<Transform>()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    scene.transform = child.QueryComponent<Transform>();
    scene.transform->SetParent(parent.QueryComponent<Transform>());
    scene.wrapper = ObjectToScripting(scene.transform);
    // A strong handle, because the wrapper is otherwise held only by this native struct and could
    // be collected. It is kept until the process ends.
    mono_gchandle_new(scene.wrapper, false);
    MonoClass* fixture = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ScriptTransformBenchFixture");
    scene.move = fixture != nullptr ? mono_class_get_method_from_name(fixture, "MovePositions", 2) : nullptr;
    return scene;
}

void ScriptPositionRoundTrip(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (scene.move == nullptr)
    {
        state.SkipWithError("bench fixture missing");
        return;
    }
    int count = kUpdatesPerCall;
    // Invoke arguments differ by kind: the wrapper is an object and is passed as its pointer,
    // while the integer is a value type and is passed by address.
    void* args[] = { scene.wrapper, &count };
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(scene.move, nullptr, args, &exception);
    }
    state.SetItemsProcessed(state.iterations() * kUpdatesPerCall);
}
BENCHMARK(ScriptPositionRoundTrip);

void NativeSetPosition(benchmark::State& state)
{
    Transform& transform = *GetScene().transform;
    Vector3f position(0.0f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < kUpdatesPerCall; ++i)
        {
            // Moves on with every call, so the setter is given a new position each time, not one
            // it already holds.
            position.x += 0.001f;
            transform.SetPosition(position);
        }
        // Makes the compiler treat memory as observed, so the transform's writes count as used.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kUpdatesPerCall);
}
BENCHMARK(NativeSetPosition);
}

// Benchmarks run last because GetScene creates game objects and looks up a script class, which
// needs the engine, its graphics and the assemblies in place.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!StartMonoRuntimeForTests())
    {
        fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    InitializeEngine();
    InitializeEngineGraphics();
    if (LoadTestAssemblies() == nullptr)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
