// Vector arithmetic in script against the same loop on the engine's Vector3f: per vector an
// addition, a scale, a dot product and a normalisation, over 1,000,000 vectors. Counter on
// BM_ScriptToNativeRatio: "ratio" = script time / native time, both measured in the same run, the
// fastest of alternating samples of each in thread CPU time.

#include "BenchThreadTime.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"

#include <benchmark/benchmark.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const int kVectors = 1000000;

// Fills the input on the first call and hands out the same vector later. The fixed seed repeats
// the same number sequence in every run, so results can be compared between runs.
std::vector<Vector3f>& Vectors()
{
    static std::vector<Vector3f> vectors;
    if (vectors.empty())
    {
        std::uint32_t state = 1;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24
            // gives [0, 1), and the scaling gives [-10, 10). The first state is 1015568748,
            // shifted 3967065, which becomes about 0.2365 and then about -5.27.
            return static_cast<float>(state >> 8) / 16777216.0f * 20.0f - 10.0f;
        };
        vectors.resize(kVectors);
        for (Vector3f& v : vectors)
            v = Vector3f(next(), next(), next());
    }
    return vectors;
}

// A null run means that the fixture was not found; the benchmarks test it before invoking.
struct ScriptLoop
{
    MonoMethod* run = nullptr;
    MonoArray* vectors = nullptr;
};

// Looks up the script method and copies the native input into a managed array once, so both loops
// work on equal values.
ScriptLoop& GetScriptLoop()
{
    static ScriptLoop loop;
    if (loop.run != nullptr)
        return loop;
    MonoImage* scripts = GetMonoManager().GetAssemblyImage(2);
    MonoClass* fixture = mono_class_from_name(scripts, "", "ScriptMathBenchFixture");
    MonoClass* vector3 = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "VemtaEngine", "Vector3");
    if (fixture == nullptr || vector3 == nullptr)
        return loop;
    loop.run = mono_class_get_method_from_name(fixture, "Run", 1);
    loop.vectors = mono_array_new(mono_domain_get(), vector3, kVectors);
    // The array is referenced only from native memory, where the collector need not look. The
    // pinned handle keeps it alive and in place, so the stored pointer stays valid; it is held for
    // the rest of the process.
    mono_gchandle_new(reinterpret_cast<MonoObject*>(loop.vectors), true);
    // A raw copy, which relies on the managed Vector3 having the same size and field order as
    // Vector3f.
    std::memcpy(mono_array_addr_with_size(loop.vectors, sizeof(Vector3f), 0), Vectors().data(), kVectors * sizeof(Vector3f));
    return loop;
}

// The array is a reference type, so its pointer goes into args directly. The float result comes
// back boxed and has to be unboxed.
float RunScript(ScriptLoop& loop)
{
    void* args[] = {loop.vectors};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(loop.run, nullptr, args, &exception);
    return result != nullptr ? *static_cast<float*>(mono_object_unbox(result)) : 0.0f;
}

// Every step feeds the returned value, so the compiler cannot drop any of them. For the single
// vector (2, 0, 0), sum becomes (1, 0, 0), dots is 2 from the dot product plus 1 from the
// normalized x, and the result is 3 + 1 = 4.
float RunNative(const std::vector<Vector3f>& vectors)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    float dots = 0.0f;
    for (const Vector3f& v : vectors)
    {
        sum = sum + v * 0.5f;
        dots += Dot(v, sum);
        const float length = Magnitude(v);
        // Vectors too short to normalize become zero, which avoids a division by zero.
        const Vector3f n = length > 1e-05f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
        dots += n.x;
    }
    return dots + sum.x;
}

void BM_ScriptVector3Loop(benchmark::State& state)
{
    ScriptLoop& loop = GetScriptLoop();
    if (loop.run == nullptr)
    {
        state.SkipWithError("bench fixture missing");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RunScript(loop));
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_ScriptVector3Loop)->Unit(benchmark::kMillisecond);

void BM_NativeVector3Loop(benchmark::State& state)
{
    const std::vector<Vector3f>& vectors = Vectors();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunNative(vectors));
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_NativeVector3Loop)->Unit(benchmark::kMillisecond);

void BM_ScriptToNativeRatio(benchmark::State& state)
{
    ScriptLoop& loop = GetScriptLoop();
    if (loop.run == nullptr)
    {
        state.SkipWithError("bench fixture missing");
        return;
    }
    // Starts above any real time, so the first sample replaces it. Keeping the minimum discards
    // samples slowed by interruptions: 9, 7 and 8 ms leave 7.
    double script = 1e30;
    double native = 1e30;
    for (auto _ : state)
    {
        script = std::min(script, SecondsOf([&] { benchmark::DoNotOptimize(RunScript(loop)); }));
        // Vectors() costs almost nothing inside the timed part, since GetScriptLoop has already
        // filled it.
        native = std::min(native, SecondsOf([&] { benchmark::DoNotOptimize(RunNative(Vectors())); }));
    }
    state.counters["ratio"] = script / native;
    state.counters["script_ms"] = script * 1e3;
    state.counters["native_ms"] = native * 1e3;
}
BENCHMARK(BM_ScriptToNativeRatio)->Unit(benchmark::kMillisecond)->Iterations(40);
}

// The runtime has to run before the engine starts, and the assemblies have to be loaded before
// GetScriptLoop asks for their images.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!StartMonoRuntimeForTests())
    {
        std::fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    InitializeEngine();
    if (LoadTestAssemblies() == nullptr)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
