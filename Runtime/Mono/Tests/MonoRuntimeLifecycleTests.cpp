#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/ManagedCodeState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{
void PrintEntries(const ScopedLogCapture& log)
{
    for (const CapturedLogEntry& entry : log.Entries())
        printf("entry: %s | mode=0x%x | instance=%d\n", entry.message.c_str(), entry.mode, entry.instanceID);
}

// Start-up with two search paths, the assemblies loaded, then the shutdown.
int RunLifecycle()
{
    const std::string folder = ManagedTestFolder();
    if (!InitializeMonoRuntime({folder, folder + "/second"}, folder))
        return 3;
    RegisterMonoTestClasses();
    int result = -1;
    LoadTestAssemblies({"VemtaEngine.dll", "", "Assembly-CSharp.dll"}, &result);
    printf("reload %d, engine object class %s\n", result, GetScriptingClassForClassID(0) != nullptr ? "found" : "missing");
    fflush(stdout);
    // Console text of scripts goes out byte for byte.
    MonoClass* writer = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "System.IO", "VemtaLogWriter");
    void* args[1] = {StringToScripting("100% %s %d written\n")};
    CallStaticMethod(mono_class_get_method_from_name(writer, "WriteStringToVemtaLog", 1), args);
    SetCurrentDirectory(folder.substr(0, folder.rfind('/')));
    {
        ScopedLogCapture log(ScopedLogCapture::kEchoConsole);
        result = GetMonoManager().ReloadAssemblies(GetMonoManager().GetAvailableAssemblyMask());
        PrintEntries(log);
        printf("second reload %d\n", result);
    }
    fflush(stdout);
    CleanupMonoRuntime();
    printf("running after shutdown: %d\n", IsMonoRuntimeRunning() ? 1 : 0);
    return 0;
}

std::mutex gReleasedMutex;
std::vector<intptr_t> gReleased;
int gReleasedOffMainThread = 0;

void ReleaseRecord(void* record)
{
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    gReleased.push_back(reinterpret_cast<intptr_t>(record));
    if (!IsMainThread())
        ++gReleasedOffMainThread;
}

void FinalizedHandle_Release(void* record) { RunOnMainThreadOrQueue(&ReleaseRecord, record); }

// Script objects that nothing refers to any more when scripting shuts down, whose finalizers hand
// native records back to the engine.
int RunShutdownWithUnreferencedObjects()
{
    const std::string folder = ManagedTestFolder();
    if (!InitializeMonoRuntime({folder}, folder))
        return 3;
    RegisterMonoTestClasses();
    RegisterThreadSafeInternalCall<&FinalizedHandle_Release>("FinalizedHandle::Release");
    int result = -1;
    LoadTestAssemblies({"VemtaEngine.dll", "", "Assembly-CSharp.dll"}, &result);
    MonoClass* handle = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "FinalizedHandle");
    int count = 64;
    long long firstRecord = 1000;
    void* args[2] = {&count, &firstRecord};
    CallStaticMethod(mono_class_get_method_from_name(handle, "Create", 2), args);
    CleanupMonoRuntime();
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    int outOfRange = 0;
    for (intptr_t record : gReleased)
        outOfRange += record < firstRecord || record >= firstRecord + count;
    printf("released at shutdown %d, off the main thread %d, unknown %d\n", int(gReleased.size()),
           gReleasedOffMainThread, outOfRange);
    return 0;
}

// An engine assembly file that is not an assembly.
int RunBadEngineAssembly()
{
    char pattern[] = "/tmp/vemta-monort-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string folder = root + "/Managed";
    std::string ignored;
    CreateDirectory(folder);
    std::ofstream(folder + "/VemtaEngine.dll") << "not an assembly";
    if (!InitializeMonoRuntime({folder}, folder))
        return 3;
    SetCurrentDirectory(root);
    RegisterMonoTestClasses();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
    GetManagerTable().managers[ManagerTable::kMonoManager] = manager;
    manager->GetAssemblyNames() = {"VemtaEngine.dll", "", "Missing.dll"};
    printf("mask %u\n", manager->GetAvailableAssemblyMask());
    int result;
    {
        ScopedLogCapture log(ScopedLogCapture::kEchoConsole);
        result = manager->ReloadAssemblies(manager->GetAvailableAssemblyMask());
        fflush(stdout);
        PrintEntries(log);
        printf("manager instance %d\n", manager->GetInstanceID());
    }
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    bool allNull = true;
    for (size_t i = 0; i < sizeof(common) / sizeof(void*); ++i)
        allNull = allNull && reinterpret_cast<void* const*>(&common)[i] == nullptr;
    printf("reload %d, common table %s, engine object class %s\n", result, allNull ? "empty" : "filled",
           GetScriptingClassForClassID(0) != nullptr ? "found" : "missing");
    return 0;
}

// An engine assembly whose wrapper fields moved: its classes would have their fields written by
// offset into the wrong places, so the assembly is not used.
int RunMovedWrapperLayout()
{
    char pattern[] = "/tmp/vemta-monort-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string folder = root + "/Managed";
    CreateDirectory(folder);
    {
        std::ifstream source(ManagedTestFolder() + "/BrokenLayout.dll", std::ios::binary);
        std::ofstream(folder + "/VemtaEngine.dll", std::ios::binary) << source.rdbuf();
    }
    if (!InitializeMonoRuntime({folder}, folder))
        return 3;
    SetCurrentDirectory(root);
    RegisterMonoTestClasses();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
    GetManagerTable().managers[ManagerTable::kMonoManager] = manager;
    manager->GetAssemblyNames() = {"VemtaEngine.dll"};
    int result;
    {
        ScopedLogCapture log(ScopedLogCapture::kEchoConsole);
        result = manager->ReloadAssemblies(manager->GetAvailableAssemblyMask());
        fflush(stdout);
        PrintEntries(log);
    }
    printf("reload %d, engine object class %s\n", result,
           GetScriptingClassForClassID(0) != nullptr ? "found" : "missing");
    return 0;
}
}

int RunMonoChildScenario(const char* scenario)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (std::strcmp(scenario, "lifecycle") == 0)
        return RunLifecycle();
    if (std::strcmp(scenario, "shutdown-with-unreferenced-objects") == 0)
        return RunShutdownWithUnreferencedObjects();
    if (std::strcmp(scenario, "bad-engine-assembly") == 0)
        return RunBadEngineAssembly();
    if (std::strcmp(scenario, "moved-wrapper-layout") == 0)
        return RunMovedWrapperLayout();
    fprintf(stderr, "unknown scenario %s\n", scenario);
    return 2;
}

TEST(MonoRuntimeLifecycle, StartsWithItsSearchPathsLoadsTheAssembliesAndShutsDown)
{
    const std::string folder = ManagedTestFolder();
    ChildResult child = RunChild("lifecycle");
    ASSERT_EQ(0, child.exitCode) << child.output;
    const std::string expectedPaths =
        "Mono path[0] = '" + folder + "'\nMono path[1] = '" + folder + "/second'\n";
    EXPECT_EQ(0u, child.output.find(expectedPaths)) << child.output;
    // The version the scripts ask for is not there, as expected: the version used is said, with no
    // warning.
    EXPECT_NE(std::string::npos, child.output.find("Using default runtime: v4.0.30319\n")) << child.output;
    EXPECT_EQ(std::string::npos, child.output.find("WARNING")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("reload 0, engine object class found\n")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("100% %s %d written\n")) << child.output;
    EXPECT_NE(std::string::npos,
              child.output.find("entry: Reload Assembly may not be called multiple times in the player | mode=0x1"))
        << child.output;
    EXPECT_NE(std::string::npos, child.output.find("second reload 0\n")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("running after shutdown: 0\n")) << child.output;
}

// The releases that finalizers of unreferenced script objects ask for happen during the shutdown,
// on the main thread, and not from the runtime's finalizer thread while the process exits.
TEST(MonoRuntimeLifecycle, ShutdownFinalisesUnreferencedScriptObjectsOnTheMainThread)
{
    ChildResult child = RunChild("shutdown-with-unreferenced-objects");
    ASSERT_EQ(0, child.exitCode) << child.output;
    int released = -1, offMainThread = -1, unknown = -1;
    const std::size_t at = child.output.find("released at shutdown ");
    ASSERT_NE(std::string::npos, at) << child.output;
    ASSERT_EQ(3, std::sscanf(child.output.c_str() + at, "released at shutdown %d, off the main thread %d, unknown %d",
                             &released, &offMainThread, &unknown))
        << child.output;
    // Conservative collection may keep a few objects alive; most are released.
    EXPECT_GT(released, 32) << child.output;
    EXPECT_EQ(0, offMainThread);
    EXPECT_EQ(0, unknown);
}

// The engine calls the embedding API and holds managed references on the main thread between
// calls, so after start-up the thread is in the runtime's managed-code state: entering it again
// changes nothing (the runtime answers no cookie). In the native-code state an embedding call that
// had to wait for a lock held by the finalizer thread aborted the process.
TEST(MonoRuntimeLifecycle, TheMainThreadStaysInTheManagedCodeStateAfterStartUp)
{
    void* stackData = nullptr;
    void* cookie = mono_threads_enter_gc_unsafe_region(&stackData);
    EXPECT_EQ(nullptr, cookie) << "the main thread was left in the native-code state";
    mono_threads_exit_gc_unsafe_region(cookie, &stackData);
}

TEST(MonoRuntimeLifecycle, AnEngineAssemblyThatIsNoImageLeavesTheTablesEmpty)
{
    ChildResult child = RunChild("bad-engine-assembly");
    ASSERT_EQ(0, child.exitCode) << child.output;
    // The third assembly is missing, so it is not wanted and nothing is said about it.
    EXPECT_NE(std::string::npos, child.output.find("mask 1\n")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("Failed loading assembly Managed/VemtaEngine.dll\n")) << child.output;
    EXPECT_NE(std::string::npos,
              child.output.find("entry: Loading script assembly \"Managed/VemtaEngine.dll\" failed! | mode=0x44"))
        << child.output;
    EXPECT_EQ(std::string::npos, child.output.find("Missing.dll")) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("reload 2, common table empty, engine object class missing"))
        << child.output;
}

TEST(MonoRuntimeLifecycle, PlatformAssembliesLieDirectlyInASearchPath)
{
    // The test runtime's only search path is the managed folder.
    const std::string folder = ManagedTestFolder();
    std::string windowsStyle = folder + "/VemtaEngine.dll";
    for (char& c : windowsStyle)
        c = c == '/' ? '\\' : c;
    struct Case
    {
        std::string path;
        bool platform;
    } cases[] = {
        {folder + "/VemtaEngine.dll", true},
        {windowsStyle, true},
        {folder + "/Sub/Script.dll", false},
        {"Script.dll", false},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_EQ(c.platform, IsPlatformAssemblyPath(c.path.c_str())) << c.path;
        const std::string line = std::string(c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.path +
                                 " (this message is harmless)\n";
        EXPECT_EQ(line, log.ConsoleText());
    }
}

TEST(MonoRuntimeLifecycle, AnEngineAssemblyWhoseWrapperFieldsMovedIsNotUsed)
{
    ChildResult child = RunChild("moved-wrapper-layout");
    ASSERT_EQ(0, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos,
              child.output.find("entry: Managed class VemtaEngine.Object has field m_InstanceID at offset "))
        << child.output;
    EXPECT_NE(std::string::npos, child.output.find("reload 2, engine object class missing")) << child.output;
}
