// Binary read of 10,000 script behaviours with sixteen primitive and math fields against a native
// class with the same fields (and the same fixed part) read through the same transfer from the
// same bytes. Counter on BM_ScriptToNativeReadRatio: "ratio" = script time / native time.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <benchmark/benchmark.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kBehaviours = 10000;

struct Vector2Fields
{
    float x = 0.0f, y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Serves both tint and area, so the type string and the field names describe a colour even where
// the values are used as something else; the data is four floats either way.
struct FourFloats
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "r");
        transfer.Transfer(b, "g");
        transfer.Transfer(c, "b");
        transfer.Transfer(d, "a");
    }
};

// The same fields as the BenchFields script, behind the same fixed part as a script behaviour.
struct NativeBenchFields
{
    PPtr<Object> gameObject;
    std::uint8_t enabled = 1;
    PPtr<Object> script;
    std::string name;
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    float e = 0.0f, f = 0.0f, g = 0.0f, h = 0.0f;
    // One byte each, like enabled. Transfer aligns after each of them, so in the stream every one
    // takes four bytes.
    std::uint8_t i = 0, j = 0;
    Vector3f position, velocity;
    Quaternionf rotation;
    FourFloats tint;
    Vector2Fields offset;
    FourFloats area;

    // The order of these calls is the layout that is read, and it has to follow the bytes written
    // from a script behaviour. A field added to or moved in the script needs the same change here,
    // or everything after it is read from the wrong offset.
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
        transfer.Transfer(e, "e");
        transfer.Transfer(f, "f");
        transfer.Transfer(g, "g");
        transfer.Transfer(h, "h");
        transfer.Transfer(i, "i");
        // Skips the padding behind a one-byte field. With i at a four-byte boundary N, j is read
        // at N + 4 and position at N + 8; without the two calls, position would start at N + 2.
        transfer.Align();
        transfer.Transfer(j, "j");
        transfer.Align();
        transfer.Transfer(position, "position");
        transfer.Transfer(velocity, "velocity");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(tint, "tint");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(area, "area");
    }
};

// The input and targets shared by all three benchmarks: bytes holds one serialized behaviour,
// which is read into every element of both lists.
struct Scene
{
    std::vector<MonoBehaviour*> behaviours;
    std::vector<NativeBenchFields> natives;
    std::vector<std::uint8_t> bytes;
};

// Builds the scene on the first call and returns the same one afterwards. If the script class or
// its MonoScript is missing, the lists stay empty; callers detect that by testing behaviours, and
// a later call tries again.
Scene& GetScene()
{
    static Scene scene;
    if (!scene.behaviours.empty())
        return scene;
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "BenchFields");
    MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
    if (script == nullptr)
        return scene;
    for (int k = 0; k < kBehaviours; ++k)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
        behaviour->Reset();
        behaviour->SetScriptReference(PPtr<MonoScript>(script));
        scene.behaviours.push_back(behaviour);
    }
    // The first behaviour is enough as a source, since all of them were created, reset and given
    // the same script in the same way.
    WriteObjectToVector(*scene.behaviours[0], scene.bytes);
    scene.natives.resize(kBehaviours);
    return scene;
}

// Overwrites the existing behaviours in place, so creating them is no part of the measured time.
void ReadScripts(Scene& scene)
{
    for (MonoBehaviour* behaviour : scene.behaviours)
        ReadObjectFromVector(*behaviour, scene.bytes);
}

void ReadNatives(Scene& scene)
{
    for (NativeBenchFields& native : scene.natives)
    {
        // Cacher, reader and transfer are set up anew for every object, so the native time
        // includes this per-object setup and not just the field reads.
        MemoryCacher cache(scene.bytes);
        CacheBlockReader reader;
        reader.Start(cache, 0, static_cast<std::uint32_t>(scene.bytes.size()));
        BinaryReadTransfer transfer(reader, kNoTransferInstructionFlags);
        native.Transfer(transfer);
        reader.Finish();
    }
}

void BM_ScriptBehaviourRead(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (scene.behaviours.empty())
    {
        state.SkipWithError("bench fixture missing");
        return;
    }
    for (auto _ : state)
        ReadScripts(scene);
    // Each iteration reads all kBehaviours objects, so the reported rate is objects per second,
    // not passes.
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_ScriptBehaviourRead)->Unit(benchmark::kMillisecond);

void BM_NativeClassRead(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        ReadNatives(scene);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_NativeClassRead)->Unit(benchmark::kMillisecond);

// Times both sides back to back within each iteration, so slow drifts in machine speed affect them
// alike. The ratio is taken from the summed times: 0.6 s of script reads against 0.2 s of native
// reads gives 3.
void BM_ScriptToNativeReadRatio(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (scene.behaviours.empty())
    {
        state.SkipWithError("bench fixture missing");
        return;
    }
    double script = 0.0;
    double native = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        ReadScripts(scene);
        auto middle = std::chrono::steady_clock::now();
        ReadNatives(scene);
        auto end = std::chrono::steady_clock::now();
        script += std::chrono::duration<double>(middle - start).count();
        native += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = native > 0.0 ? script / native : 0.0;
}
// A fixed count of 20 makes 200,000 object reads per side.
BENCHMARK(BM_ScriptToNativeReadRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
}

// The order matters: the benchmark library first takes its own flags out of argv, then the runtime
// starts, then the engine, and the test assemblies load before any benchmark looks up a script
// class. A failed start or load ends the process with 1 before anything is measured.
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
