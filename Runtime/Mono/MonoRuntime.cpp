#include "Runtime/Mono/MonoRuntime.h"

#include "Runtime/Export/Generated/RegisterAllInternalCalls.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptPluginMessageReceivers.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>
#include <mono/utils/mono-logger.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// Exported by the runtime, not declared in its headers.
void mono_set_defaults(int verboseLevel, unsigned int optimizations);
unsigned int mono_parse_default_optimizations(const char* options);
void* mono_threads_enter_gc_unsafe_region_unbalanced(void** stackData);
}

namespace
{
std::vector<std::string> gPlatformDirectories;
int gSocketSecurityEnabled = 0;
MonoString* gEmbeddingHostName = nullptr;
std::uint32_t gEmbeddingHostNameHandle = 0;
// Read from other threads too (the loading thread asks before it attaches).
std::atomic<bool> gRuntimeRunning(false);

// The scripts ask for this version; the runtime answers with its own, which runs them.
const char kRequestedRuntimeVersion[] = "v2.0.50727";

// The runtime's own warnings and console text go into the engine log. Its warning that the version
// asked for is missing is left out: that is expected, and its next line names the version used.
void RuntimePrint(const char* text, mono_bool isStdout)
{
    if (text == nullptr || text[0] == '\0')
        return;
    std::string message(text);
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    if (message == std::string("WARNING: The requested runtime version \"") + kRequestedRuntimeVersion +
                       "\" is unavailable.")
        return;
    LogString(message);
}

// Calls a static setter, or an instance one on target, with one object; false when it is missing or
// throws.
bool SetManagedProperty(MonoClass* klass, const char* setter, MonoObject* target, MonoObject* value)
{
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, setter, 1) : nullptr;
    if (method == nullptr)
        return false;
    void* arguments[1] = {value};
    MonoObject* thrown = nullptr;
    mono_runtime_invoke(method, target, arguments, &thrown);
    return thrown == nullptr;
}

// Scripts parse and print numbers the same way whatever the machine's locale: "1.5" is one and a
// half under a comma-decimal locale too. Set for the main thread and as the default of every
// thread started later, before any script runs.
void UseInvariantCulture()
{
    MonoImage* corlib = mono_get_corlib();
    MonoClass* cultureClass = mono_class_from_name(corlib, "System.Globalization", "CultureInfo");
    MonoClass* threadClass = mono_class_from_name(corlib, "System.Threading", "Thread");
    MonoMethod* getInvariant =
        cultureClass != nullptr ? mono_class_get_method_from_name(cultureClass, "get_InvariantCulture", 0) : nullptr;
    MonoMethod* getCurrentThread =
        threadClass != nullptr ? mono_class_get_method_from_name(threadClass, "get_CurrentThread", 0) : nullptr;
    MonoObject* thrown = nullptr;
    MonoObject* invariant = getInvariant != nullptr ? mono_runtime_invoke(getInvariant, nullptr, nullptr, &thrown) : nullptr;
    MonoObject* thread = getCurrentThread != nullptr ? mono_runtime_invoke(getCurrentThread, nullptr, nullptr, &thrown) : nullptr;
    const bool set = invariant != nullptr && thread != nullptr &&
                     SetManagedProperty(cultureClass, "set_DefaultThreadCurrentCulture", nullptr, invariant) &&
                     SetManagedProperty(cultureClass, "set_DefaultThreadCurrentUICulture", nullptr, invariant) &&
                     SetManagedProperty(threadClass, "set_CurrentCulture", thread, invariant) &&
                     SetManagedProperty(threadClass, "set_CurrentUICulture", thread, invariant);
    if (!set)
        ErrorString("Could not set the invariant culture for scripts; they follow the machine's locale.");
}

MonoBoolean Environment_get_SocketSecurityEnabled() { return gSocketSecurityEnabled != 0; }

void VemtaLogWriter_WriteStringToVemtaLog(MonoString* text)
{
    const std::string utf8 = StringFromScripting(text);
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fflush(stdout);
}

MonoString* Environment_get_EmbeddingHostName()
{
    if (gEmbeddingHostName == nullptr)
    {
        gEmbeddingHostName = mono_string_new_wrapper("mono");
        gEmbeddingHostNameHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(gEmbeddingHostName), 1);
    }
    return mono_string_new_wrapper("mono");
}

mono_bool PlatformCallback(const char* imageName) { return IsPlatformAssemblyPath(imageName); }

class MonoStartupHook : public ScriptingStartupHook
{
public:
    bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder,
                                    int, const std::string&) override
    {
        return InitializeMonoRuntime(assemblyFolders, configFolder);
    }
    void ShutdownScriptingRuntime() override { CleanupMonoRuntime(); }
};
MonoStartupHook gMonoStartupHook;
}

// The runtime-side internal calls: the runtime of this system has them in its own table.
void RegisterBindings_Runtime()
{
    RegisterThreadSafeInternalCall<&Environment_get_SocketSecurityEnabled>("System.Environment::get_SocketSecurityEnabled");
    RegisterThreadSafeInternalCall<&VemtaLogWriter_WriteStringToVemtaLog>("System.IO.VemtaLogWriter::WriteStringToVemtaLog(string)");
    RegisterThreadSafeInternalCall<&Environment_get_EmbeddingHostName>("System.Environment::get_EmbeddingHostName");
}

bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configDirectory)
{
    std::string joined;
    for (size_t i = 0; i < searchPaths.size(); ++i)
    {
        PrintConsole("Mono path[%d] = '%s'\n", static_cast<int>(i), searchPaths[i].c_str());
        if (i != 0)
            joined += ":";
        joined += searchPaths[i];
    }
    // A level load runs two full collections; on a player's small heap, waking the collector's
    // parallel mark threads for them costs more than the marking they share (several times more on
    // a busy machine). The collector reads this when the runtime starts; a value already set wins.
    setenv("GC_MARKERS", "1", 0);
    // The class libraries stay in the system's prefix; the data folder's assemblies come through
    // the search path.
    mono_set_dirs(nullptr, nullptr);
    mono_set_assemblies_path(joined.c_str());
    gPlatformDirectories = searchPaths;

    mono_trace_set_print_handler(&RuntimePrint);
    mono_trace_set_printerr_handler(&RuntimePrint);
    // Managed float math is evaluated in double precision and rounded where stored.
    mono_set_defaults(0, mono_parse_default_optimizations("-float32"));
    // The system configuration maps the class libraries' native helper libraries (float formatting,
    // files, sockets); without it those calls fail with DllNotFoundException.
    mono_config_parse(nullptr);
    // Script exceptions carry file and line from the assemblies' symbol files.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    // A crash outside managed code goes to the handler the host had installed (the player's crash
    // report), not to the runtime's own report, which stops every thread first and can hang.
    mono_set_signal_chaining(true);
    mono_set_crash_chaining(true);

    MonoDomain* domain = mono_jit_init_version("Vemta Root Domain", kRequestedRuntimeVersion);
    if (domain == nullptr)
        return false;
    mono_thread_set_main(mono_thread_current());
    // Start-up leaves the main thread in the runtime's native-code state, in which it must not touch
    // managed objects, and in which an embedding call that has to wait for a runtime lock held by
    // another thread (the finalizer thread, say) aborts the process. The engine touches managed
    // objects from this thread all the time, so it stays in the managed-code state from here on.
    void* stackData = nullptr;
    mono_threads_enter_gc_unsafe_region_unbalanced(&stackData);
    SetMainThreadToCurrent();
    UseInvariantCulture();
    RegisterAllInternalCalls();
    InstallScriptPluginMessageReceivers();
    gRuntimeRunning = true;
    return true;
}

void CleanupMonoRuntime()
{
    if (!gRuntimeRunning)
        return;
    SetLogPreprocessCallback(nullptr);
    // What the runtime's own teardown does first: objects that nothing refers to any more are
    // finalised, here on this thread, and the native releases they ask for happen now.
    CollectScriptingGarbage();
    while (mono_gc_pending_finalizers())
        mono_gc_invoke_finalizers();
    ProcessMainThreadQueue();
    UninstallScriptPluginMessageReceivers();
    StopAcceptingMainThreadWork();
    gRuntimeRunning = false;
    mono_runtime_set_shutting_down();
    // The runtime cannot start again in this process, so shutting it down only precedes the
    // process's exit. mono_jit_cleanup is not called: in the Boehm-collector build of this
    // runtime, the finalizer thread that the cleanup stops is recorded as a thread about to park
    // on the joinable list and that record is never cleared when it parks, so the cleanup always
    // waits out its 2 s timeout ("Waiting on threads to park on joinable thread list timed out.").
    // Nothing the engine keeps depends on the runtime's own teardown.
}

bool IsMonoRuntimeRunning() { return gRuntimeRunning; }

void set_socket_security_enabled(int enabled) { gSocketSecurityEnabled = enabled; }

void SetupScriptingSecurity()
{
    mono_security_set_core_clr_platform_callback(&PlatformCallback);
    set_socket_security_enabled(0);
}

bool IsPlatformDirectory(const std::string& directory)
{
    for (const std::string& platformDirectory : gPlatformDirectories)
    {
        if (platformDirectory == directory)
            return true;
    }
    return false;
}

bool IsPlatformAssemblyPath(const char* path)
{
    std::string normalized(path != nullptr ? path : "");
    ConvertSeparatorsToForwardSlashes(normalized);
    const std::string directory = DeleteLastPathNameComponent(normalized);
    const bool platform = IsPlatformDirectory(directory);
    PrintConsole(platform ? "Platform assembly: %s (this message is harmless)\n"
                          : "Non platform assembly: %s (this message is harmless)\n",
                 path != nullptr ? path : "");
    return platform;
}

void RegisterClass_MonoManager();
// Keeps the scripting classes linked into every program that installs the runtime: the class
// table only refers to their registration functions weakly.
void (*volatile gLinkedScriptingClasses)() = nullptr;

void InstallMonoStartupHook()
{
    gLinkedScriptingClasses = &RegisterClass_MonoManager;
    SetScriptingStartupHook(&gMonoStartupHook);
}
