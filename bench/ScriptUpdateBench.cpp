// Cost of the engine's per-frame call into scripts: an Update of a trivial script through the
// method's compiled-code thunk (exceptions captured) and through the runtime's invoke.

#include <benchmark/benchmark.h>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/appdomain.h>

#include <vector>

namespace
{
// Built up over all runs in the process. Entry i of handles keeps entry i of instances alive.
struct Scripts
{
    MonoMethod* update = nullptr;
    void* code = nullptr;
    std::vector<std::uint32_t> handles;
    std::vector<MonoObject*> instances;
};

// The runtime starts once per process; the assemblies come from the build's managed folder.
Scripts& GetScripts(int count)
{
    // A static initializer runs once, so a failed start is remembered: every later call returns
    // the empty struct and RunUpdates skips the benchmark.
    static bool started = StartMonoRuntimeForTests();
    static Scripts scripts;
    if (!started)
        return scripts;
    if (scripts.update == nullptr)
    {
        RegisterMonoTestClasses();
        MonoImage* image = LoadTestAssemblies()->GetAssemblyImage(2);
        MonoClass* klass = mono_class_from_name(image, "", "CountingUpdateScript");
        scripts.update = mono_class_get_method_from_name(klass, "Update", 0);
        scripts.code = GetCompiledMethodCode(mono_domain_get(), scripts.update);
    }
    MonoClass* klass = mono_method_get_class(scripts.update);
    // The list only grows. After a run with 100, a run with 1000 adds 900 instances, and a later
    // run with 100 uses the first 100 again.
    while (static_cast<int>(scripts.instances.size()) < count)
    {
        // This allocates the object without running its constructor.
        MonoObject* instance = mono_object_new(mono_domain_get(), klass);
        // The 1 asks for a pinned handle: the raw pointers in instances stay valid because the
        // collector can neither free nor move these objects.
        scripts.handles.push_back(mono_gchandle_new(instance, 1));
        scripts.instances.push_back(instance);
    }
    return scripts;
}

void RunUpdates(benchmark::State& state, bool direct)
{
    const int count = static_cast<int>(state.range(0));
    Scripts& scripts = GetScripts(count);
    if (scripts.update == nullptr)
    {
        state.SkipWithError("the managed runtime or the test scripts are missing");
        return;
    }
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            MonoException* exception = nullptr;
            // Both variants go through the same function and differ only in the code pointer; null
            // selects the runtime's invoke. The branch on direct is therefore part of both
            // timings.
            InvokeMethodFast(scripts.update, direct ? scripts.code : nullptr, scripts.instances[i], &exception);
            if (exception != nullptr)
                LogException(exception, 0);
        }
    }
    // Counts single Update calls, so the rates for 100 and 1000 instances can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ScriptUpdateThroughThunk(benchmark::State& state) { RunUpdates(state, true); }
void BM_ScriptUpdateThroughRuntimeInvoke(benchmark::State& state) { RunUpdates(state, false); }
}

BENCHMARK(BM_ScriptUpdateThroughThunk)->Arg(100)->Arg(1000);
BENCHMARK(BM_ScriptUpdateThroughRuntimeInvoke)->Arg(100)->Arg(1000);
