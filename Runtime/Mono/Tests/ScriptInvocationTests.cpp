/*
 * Checks the path between engine and scripts in both directions: invoking managed methods, raising
 * exceptions out of internal calls, and turning exceptions and stack traces into log entries. The
 * suite setup binds native functions to the fixture classes' internal calls, and the tests then
 * run managed methods that lead back into them. Those functions leave their traces in file-level
 * counters and lists, which the tests read afterwards. Log output is caught by a ScopedLogCapture,
 * so most checks compare captured entries. Tests that change process-wide state, such as the
 * current directory or the project folder, put it back at the end.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// mono_object_new only allocates; the default constructor runs in mono_runtime_object_init, so
// field initialisers of the script have taken effect when this returns.
MonoObject* NewScript(const char* className)
{
    MonoClass* klass = TestScriptClass(className);
    EXPECT_NE(nullptr, klass) << className;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(object);
    return object;
}

// With params at -1 Mono matches any parameter count, which suits names that have a single
// overload. A miss is recorded as a failure and null is returned.
MonoMethod* Method(MonoClass* klass, const char* name, int params = -1)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, params);
    EXPECT_NE(nullptr, method) << name;
    return method;
}

// Mono copies the field's raw bytes into value without conversion, so the named field must be a
// 32-bit int.
int ReadIntField(MonoObject* object, const char* name)
{
    int value = 0;
    mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    return value;
}

float ReadFloatField(MonoObject* object, const char* name)
{
    float value = 0.0f;
    mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    return value;
}

// The method is found by name alone and must return a string, because the result is cast to
// MonoString without a type check.
std::string CallStaticString(const char* className, const char* methodName, void** args)
{
    MonoObject* result = CallStaticMethod(Method(TestScriptClass(className), methodName), args);
    return StringFromScripting(reinterpret_cast<MonoString*>(result));
}

// ---- internal calls of the fixtures

std::atomic<int> gLiveTemporaries{0};
// Counts its live instances, so a raise that left a binding without running destructors would show
// as a count above zero.
struct Temporary
{
    Temporary() { ++gLiveTemporaries; }
    ~Temporary() { --gLiveTemporaries; }
};

// Written by the helper thread and read only after that thread is joined, so it needs no lock of
// its own.
bool gMutexFreeAfterRaise = false;

// Raises while a counted temporary, a std::string and the object mutex are all held, so the test
// can tell whether each was let go. For value 7 the message reads "The argument 7 was refused".
int RaiseFixture_RaiseVemta(int value)
{
    Temporary temporary;
    std::string text = "argument " + std::to_string(value);
    Mutex::AutoLock lock(GetObjectMutex());
    RaiseVemtaException("The %s was refused", text.c_str());
    return 0;
}

int RaiseFixture_RaiseNullReference()
{
    Temporary temporary;
    RaiseNullReferenceException();
    return 0;
}

// Reads the first byte only. Flags of 0 and 1 side by side give false, where a four-byte read
// would see a nonzero value.
MonoBoolean BooleanFixture_ReadFirstFlag(const MonoBoolean* flags) { return flags[0] != 0; }
MonoBoolean BooleanFixture_Negate(MonoBoolean value) { return value == 0; }

// Guards both gReleased and gReleasedOffMainThread. It is not recursive, so it must not be held
// while a release may run on the same thread.
std::mutex gReleasedMutex;
std::vector<intptr_t> gReleased;
int gReleasedOffMainThread = 0;

// The record is a number carried in a pointer and is never dereferenced.
void ReleaseRecord(void* record)
{
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    gReleased.push_back(reinterpret_cast<intptr_t>(record));
    if (!IsMainThread())
        ++gReleasedOffMainThread;
}

// Finalizers call this from Mono's finalizer thread, so the record is passed on rather than stored
// here. The finalizer test expects it to stay out of gReleased until ProcessMainThreadQueue runs.
void FinalizedHandle_Release(void* record) { RunOnMainThreadOrQueue(&ReleaseRecord, record); }

class ScriptInvocation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Keeps the internal calls from being registered again if the suite is set up more than
        // once in a process, as when tests are repeated.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterThreadSafeInternalCall<&RaiseFixture_RaiseVemta>("RaiseFixture::RaiseVemta");
            RegisterThreadSafeInternalCall<&RaiseFixture_RaiseNullReference>("RaiseFixture::RaiseNullReference");
            RegisterThreadSafeInternalCall<&BooleanFixture_ReadFirstFlag>("BooleanFixture::ReadFirstFlag");
            RegisterThreadSafeInternalCall<&BooleanFixture_Negate>("BooleanFixture::Negate");
            RegisterThreadSafeInternalCall<&FinalizedHandle_Release>("FinalizedHandle::Release");
        }
        LoadedMonoManager();
        // EditorExtension is registered because a test below produces an object of that class to
        // serve as log context.
        RegisterClass_EditorExtension();
        Object::InitializeClassRegistry();
    }
};
}

// Update runs twice, first through its compiled code and then with a null code pointer, and both
// ways must hand back the exception and give the same log entry. The final count of 2 shows that
// each pass ran the method once.
TEST_F(ScriptInvocation, AnExceptionInAPerFrameMethodCalledDirectlyIsCapturedAndLoggedOnceWithItsSourceLine)
{
    MonoObject* script = NewScript("ThrowingScript");
    MonoMethod* update = Method(mono_object_get_class(script), "Update", 0);
    void* code = GetCompiledMethodCode(mono_domain_get(), update);
    ASSERT_NE(nullptr, code);

    ScopedLogCapture log;
    for (void* compiled : {code, static_cast<void*>(nullptr)})
    {
        log.Clear();
        MonoException* exception = nullptr;
        InvokeMethodFast(update, compiled, script, &exception);
        ASSERT_NE(nullptr, exception) << "direct call: " << (compiled != nullptr);
        // The instance ID is an arbitrary number that must arrive unchanged in the log entry.
        LogException(exception, 4242);

        ASSERT_EQ(1u, log.Count());
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(0x20104, entry.mode);
        EXPECT_EQ(4242, entry.instanceID);
        // A find result of 0 means the message starts with this text; the stack trace follows it.
        EXPECT_EQ(0u, entry.message.find("InvalidOperationException: thrown from Update\n")) << entry.message;
        // The stack names both script methods with their files and lines.
        EXPECT_NE(std::string::npos, entry.message.find("\nThrowingScript:Fail(System.String message) (at ")) << entry.message;
        EXPECT_NE(std::string::npos, entry.message.find("\nThrowingScript:Update() (at ")) << entry.message;
        EXPECT_NE(std::string::npos, entry.file.find("Managed/TestScripts/RuntimeFixtures.cs")) << entry.file;
        // Tied to the position of the throw in RuntimeFixtures.cs: lines added above it there
        // change this number.
        EXPECT_EQ(21, entry.line) << "the throw statement";
    }
    EXPECT_EQ(2, ReadIntField(script, "calls"));
}

// The engine's frames keep no location, so the error is placed at the script line that called the
// engine member, not in the engine's own source.
TEST_F(ScriptInvocation, AnErrorInsideAnEngineMemberIsLocatedAtTheScriptLineThatCalledIt)
{
    MonoObject* script = NewScript("EngineMemberMisuse");
    MonoMethod* read = Method(mono_object_get_class(script), "ReadPastTheEnd", 0);
    MonoException* exception = nullptr;
    InvokeMethodFast(read, nullptr, script, &exception);
    ASSERT_NE(nullptr, exception);
    ScopedLogCapture log;
    LogException(exception, 0);
    ASSERT_EQ(1u, log.Count());
    const CapturedLogEntry entry = log.Entries()[0];
    // The line break straight after the signature proves that the engine frame has no "(at
    // file:line)" part, while the script frame below must have one.
    EXPECT_NE(std::string::npos, entry.message.find("\nVemtaEngine.Vector2:get_Item(System.Int32 index)\n")) << entry.message;
    EXPECT_NE(std::string::npos, entry.message.find("\nEngineMemberMisuse:ReadPastTheEnd() (at ")) << entry.message;
    EXPECT_NE(std::string::npos, entry.file.find("Managed/TestScripts/RuntimeFixtures.cs")) << entry.file;
    EXPECT_EQ(191, entry.line) << "the indexer call";
}

// Goes from a matching argument, through calls refused before they start, to arguments of the
// wrong type and a method that throws. One script instance serves them all, so values left by an
// earlier call are still there in later checks.
TEST_F(ScriptInvocation, CallingWithACheckedArgumentInvokesOrReportsTheMismatch)
{
    MonoObject* script = NewScript("ThrowingScript");
    MonoClass* klass = mono_object_get_class(script);
    Object* context = Object::Produce(EditorExtension::kClassID);
    int five = 5;
    MonoObject* boxedFive = mono_value_box(mono_domain_get(), mono_get_int32_class(), &five);

    ScopedLogCapture log;
    // TakesInt leaves its argument in calls, which is why the field reads 5 here and Describe then
    // answers "calls=5".
    CallMethodWithArgumentCheck(klass, script, Method(klass, "TakesInt", 1), boxedFive, context);
    EXPECT_EQ(5, ReadIntField(script, "calls"));
    EXPECT_EQ(0u, log.Count());

    MonoObject* description = CallMethodByName(script, "Describe", nullptr, context);
    EXPECT_EQ("calls=5", StringFromScripting(reinterpret_cast<MonoString*>(description)));

    // Each row must return null and log exactly one message against the context object. In the
    // last row a null argument counts as passing no parameters, which does not fit the one that
    // TakesInt requires.
    struct Case
    {
        MonoMethod* method;
        MonoObject* instance;
        MonoObject* argument;
        std::string message;
    } cases[] = {
        {nullptr, script, nullptr, "Failed to call function because it was null"},
        {Method(klass, "Describe", 0), nullptr, nullptr, "Failed to call function Describe because the instance was null"},
        {Method(klass, "TakesInt", 1), script, nullptr,
         "Failed to call function TakesInt of class ThrowingScript\nCalling function TakesInt with no parameters but the "
         "function requires 1."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_EQ(nullptr, CallMethodWithArgumentCheck(klass, c.instance, c.method, c.argument, context));
        ASSERT_EQ(1u, log.Count()) << c.message;
        EXPECT_EQ(c.message, log.Entries()[0].message);
        EXPECT_EQ(context->GetInstanceID(), log.Entries()[0].instanceID);
    }

    // An argument of another type is never unboxed as the parameter's type: the call goes through the
    // managed invoker, which converts what it can (int to float) and throws for the rest, logged once.
    MonoObject* text = reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), "7"));
    float half = 0.5f;
    MonoObject* boxedHalf = mono_value_box(mono_domain_get(), mono_get_single_class(), &half);
    // calls and received are the field values expected after the row, not the effect of that row
    // alone, so the order matters. A refused call changes neither: the last row still sees 0.5
    // from the TakesFloat call before it. An int 5 becomes 5.0 for TakesFloat, but the float 0.5
    // is not turned into an int for TakesInt.
    struct ArgumentCase
    {
        const char* method;
        MonoObject* argument;
        int calls;
        float received;
        const char* exception;
    } argumentCases[] = {
        {"TakesInt", text, 5, 0.0f, "MissingMethodException"},
        {"TakesPair", text, 5, 0.0f, "MissingMethodException"},
        {"TakesPair", boxedFive, 5, 0.0f, "MissingMethodException"},
        {"TakesFloat", boxedFive, 5, 5.0f, nullptr},
        {"TakesFloat", boxedHalf, 5, 0.5f, nullptr},
        {"TakesInt", boxedHalf, 5, 0.5f, "MissingMethodException"},
    };
    for (const ArgumentCase& c : argumentCases)
    {
        log.Clear();
        CallMethodWithArgumentCheck(klass, script, Method(klass, c.method, 1), c.argument, context);
        EXPECT_EQ(c.calls, ReadIntField(script, "calls")) << c.method;
        EXPECT_EQ(c.received, ReadFloatField(script, "received")) << c.method;
        if (c.exception == nullptr)
        {
            // A conversion that works must be silent.
            EXPECT_EQ(0u, log.Count()) << c.method;
            continue;
        }
        ASSERT_EQ(1u, log.Count()) << c.method;
        EXPECT_NE(std::string::npos, log.Entries()[0].message.find(c.exception)) << log.Entries()[0].message;
        EXPECT_EQ(context->GetInstanceID(), log.Entries()[0].instanceID);
    }

    // An exception thrown in the called method is logged once, against the context object.
    log.Clear();
    // Update takes no parameters, so the null argument is a match here and the call goes ahead.
    EXPECT_EQ(nullptr, CallMethodWithArgumentCheck(klass, script, Method(klass, "Update", 0), nullptr, context));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(0x20104, log.Entries()[0].mode);
    EXPECT_EQ(context->GetInstanceID(), log.Entries()[0].instanceID);
    // The context is destroyed last because its instance ID is compared up to the line above.
    Object::DestroyAndDelete(context);
}

TEST_F(ScriptInvocation, ARaiseReachesTheManagedCallerAfterTheBindingsTemporariesAndLocksAreGone)
{
    struct Case
    {
        const char* method;
        std::string expected;
    } cases[] = {
        {"CallRaiseVemta", "VemtaEngine.VemtaException: The argument 7 was refused"},
        {"CallRaiseNullReference", "System.NullReferenceException: "},
    };
    for (const Case& c : cases)
    {
        int seven = 7;
        void* args[1] = {&seven};
        // Only CallRaiseVemta takes a parameter; the other method is invoked with no argument
        // array.
        const std::string result = CallStaticString("RaiseFixture", c.method, std::string(c.method) == "CallRaiseVemta" ? args : nullptr);
        EXPECT_EQ(0u, result.find(c.expected)) << result;
        // Checked after each raise, so a temporary left behind is pinned to the method that caused
        // it.
        EXPECT_EQ(0, gLiveTemporaries.load());
    }
    // The managed code after the internal call never ran, and the object mutex is free again.
    MonoClassField* field = mono_class_get_field_from_name(TestScriptClass("RaiseFixture"), "codeAfterRaiseRan");
    // Starts at -1 so that the expected 0 can only have come from reading the field.
    int codeAfterRaise = -1;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), TestScriptClass("RaiseFixture")), field,
                                &codeAfterRaise);
    EXPECT_EQ(0, codeAfterRaise);
    // The attempt is made on another thread because a mutex still held by this one might let its
    // owner in again. The thread that locks also unlocks, before the join.
    std::thread other([] { gMutexFreeAfterRaise = GetObjectMutex().TryLock(); if (gMutexFreeAfterRaise) GetObjectMutex().Unlock(); });
    other.join();
    EXPECT_TRUE(gMutexFreeAfterRaise);
}

TEST_F(ScriptInvocation, AManagedBoolIsOneByte)
{
    // The rows cover all four pairs. Those with differing values matter most: for {false, true}
    // the result must be false, so the second flag must not leak into the first.
    struct Case
    {
        bool first;
        bool second;
    } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const Case& c : cases)
    {
        // Copied into MonoBoolean variables because the invoke reads each argument from its
        // address, at the width of a managed bool.
        MonoBoolean first = c.first, second = c.second;
        void* args[2] = {&first, &second};
        MonoObject* result = CallStaticMethod(Method(TestScriptClass("BooleanFixture"), "FirstOf", 2), args);
        EXPECT_EQ(c.first, IsScriptingTrue(result)) << c.first << c.second;

        void* negateArgs[1] = {&first};
        result = CallStaticMethod(Method(TestScriptClass("BooleanFixture"), "NegateThroughEngine", 1), negateArgs);
        EXPECT_EQ(!c.first, IsScriptingTrue(result));
    }
}

TEST_F(ScriptInvocation, InternalCallsFromFinalizersRunOnTheMainThreadWhenTheQueueIsProcessed)
{
    // Runs whatever earlier tests left in the queue before the list is cleared, so old records
    // cannot be mistaken for this test's.
    ProcessMainThreadQueue();
    {
        std::lock_guard<std::mutex> lock(gReleasedMutex);
        gReleased.clear();
    }
    // Eight handles starting at 1000 carry the records 1000 to 1007, the range checked at the end.
    int count = 8;
    long long firstRecord = 1000;
    void* args[2] = {&count, &firstRecord};
    CallStaticMethod(Method(TestScriptClass("FinalizedHandle"), "CreateAndFinalize", 2), args);
    {
        // The lock is confined to this block: ReleaseRecord takes the same mutex on this thread
        // during ProcessMainThreadQueue, and holding it until then would deadlock.
        std::lock_guard<std::mutex> lock(gReleasedMutex);
        EXPECT_TRUE(gReleased.empty()) << "released on the finalizer thread";
    }
    ProcessMainThreadQueue();
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    // Conservative collection may keep a few objects alive; every release that happened ran here.
    EXPECT_FALSE(gReleased.empty());
    for (intptr_t record : gReleased)
    {
        EXPECT_GE(record, 1000);
        EXPECT_LT(record, 1008);
    }
    // The counter is not reset by this test, so it also covers releases made earlier in the
    // process.
    EXPECT_EQ(0, gReleasedOffMainThread);
}

TEST_F(ScriptInvocation, StaticCallsByNameFindEngineClassesOrSayWhichIsMissing)
{
    ScopedLogCapture log;
    void* args[1] = {nullptr};
    // The class is given without its namespace. This call must log nothing, since the single entry
    // counted below belongs to NoSuchClass.
    MonoObject* trace = CallStaticMethodByName("StackTraceUtility", "ExtractStackTrace", nullptr);
    EXPECT_NE(nullptr, trace);
    EXPECT_EQ(nullptr, CallStaticMethodByName("NoSuchClass", "Run", args));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Couldn't call method Run because the class NoSuchClass couldn't be found.", log.Entries()[0].message);
}

TEST_F(ScriptInvocation, ADebugLogOfAScriptReachesTheEngineLog)
{
    ScopedLogCapture log;
    // The percent sign shows that the text is not used as a format string on its way to the log.
    void* args[1] = {StringToScripting("written by a script: 100%")};
    CallStaticMethod(Method(TestScriptClass("LogFixture"), "LogFromScript", 1), args);
    EXPECT_EQ(1u, log.CountContaining("written by a script: 100%"));
}

TEST(StackTraceLocation, TheFirstEntryInsideTheProjectOrRelativeWins)
{
    const std::string previous = GetCurrentDirectory();
    SetCurrentDirectory("/game/Data");
    // A relative path or one below /game/Data wins as soon as it is met. In the third row two
    // outside files are passed over for Scripts/Mine.cs:9. When there are only outside files, the
    // first is used, here Lib.cs:40. With no location at all the function returns false.
    struct Case
    {
        const char* trace;
        bool found;
        const char* file;
        int line;
    } cases[] = {
        {"A:B() (at Scripts/Player.cs:12)\nC:D() (at Scripts/Other.cs:3)\n", true, "Scripts/Player.cs", 12},
        {"A:B() (at /game/Data/Player.cs:7)\nC:D() (at Scripts/Other.cs:3)\n", true, "/game/Data/Player.cs", 7},
        {"A:B() (at /usr/src/Lib.cs:40)\nC:D() (at /usr/src/More.cs:2)\nE:F() (at Scripts/Mine.cs:9)\n", true,
         "Scripts/Mine.cs", 9},
        {"A:B() (at /usr/src/Lib.cs:40)\nC:D() (at /usr/src/More.cs:2)\n", true, "/usr/src/Lib.cs", 40},
        {"A:B()\nC:D()\n", false, "unchanged", 99},
    };
    for (const Case& c : cases)
    {
        // Preset values that no trace contains, so the last row can show that a failed search
        // leaves both outputs alone.
        std::string file = "unchanged";
        int line = 99;
        EXPECT_EQ(c.found, ExtractSourceLocationFromStackTrace(c.trace, line, file)) << c.trace;
        EXPECT_EQ(c.file, file) << c.trace;
        EXPECT_EQ(c.line, line) << c.trace;
    }
    // The current directory belongs to the whole process, so later tests would otherwise resolve
    // relative paths against /game/Data.
    SetCurrentDirectory(previous);
}

TEST_F(ScriptInvocation, APrefixGoesInFrontOfTheLoggedMessage)
{
    // The exception is created but not thrown. ArgumentException adds the parameter name to its
    // message, so only the start of the entry is compared.
    MonoException* exception = mono_get_exception_argument("value", "bad value");
    ScopedLogCapture log;
    LogException(exception, 0, "While loading: ");
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(0u, log.Entries()[0].message.find("While loading: ArgumentException: bad value")) << log.Entries()[0].message;
}

TEST_F(ScriptInvocation, RuntimeTraceLinesBecomeEngineTraceLines)
{
    MonoClass* utility = mono_class_from_name(GetEngineImage(), "VemtaEngine", "StackTraceUtility");
    MonoMethod* setProjectFolder = mono_class_get_method_from_name(utility, "SetProjectFolder", 1);
    ASSERT_NE(nullptr, setProjectFolder);
    // The folder that loading the assemblies set is put back afterwards: the other tests' traces
    // are cut by it (the base folder of the test process is empty, so it cannot be made again).
    MonoClassField* folderField = mono_class_get_field_from_name(utility, "projectFolder");
    ASSERT_NE(nullptr, folderField);
    MonoString* savedFolder = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), utility), folderField, &savedFolder);
    // Kept as a native string because the calls below overwrite the managed field.
    const std::string previousFolder = StringFromScripting(savedFolder);
    // Each row gives a project folder, a raw Mono trace and the engine form expected from it. In
    // the first, "Player.Jump (" becomes "Player:Jump(", the [0x0000c] offset is dropped and
    // "/game/" is cut from the path. In the second, the frame has no source file, so its location
    // disappears entirely.
    struct Case
    {
        const char* projectFolder;
        const char* raw;
        const char* processed;
    } cases[] = {
        {"/game/", "  at Player.Jump (System.Single height) [0x0000c] in /game/Scripts/Player.cs:42 \n",
         "Player:Jump(System.Single height) (at Scripts/Player.cs:42)\n"},
        {"/game/", "  at Enemy..ctor () [0x00001] in <5f2a1b>:0 \n", "Enemy:.ctor()\n"},
        // Before the project folder is known, nothing is cut and the trace is still processed.
        {"", "  at Player.Jump () [0x0000c] in /game/Scripts/Player.cs:42\n",
         "Player:Jump() (at /game/Scripts/Player.cs:42)\n"},
        // Engine and class-library frames lose their location; of several in a row only the one
        // next to the script's frame is kept.
        {"/game/",
         "  at System.Collections.Generic.List`1[T].get_Item (System.Int32 index) [0x00009] in <8d2a>:0 \n"
         "  at VemtaEngine.Mesh.GetIndex (System.Int32 index) [0x00003] in /build/Managed/VemtaEngine/Mesh.cs:80 \n"
         "  at Player.Jump () [0x0000c] in /game/Scripts/Player.cs:42 \n",
         "VemtaEngine.Mesh:GetIndex(System.Int32 index)\nPlayer:Jump() (at Scripts/Player.cs:42)\n"},
        // An exception's trace, then the stack of the script that called into the engine, already
        // in the engine's form (an exception in a remote call run at once): the engine frame there
        // loses its location too, and the script frames keep theirs as written.
        {"/game/",
         "  at Door.Open () [0x00010] in /game/Scripts/Door.cs:7 \n"
         "  at (wrapper managed-to-native) System.Reflection.MonoMethod.InternalInvoke(object,object[],System.Exception&)\n"
         "VemtaEngine.NetworkView:RPC(String, RemoteCallTarget, Object[]) (at /build/Managed/VemtaEngine/NetworkView.cs:15)\n"
         "Lobby:Start() (at Scripts/Lobby.cs:3)\n",
         "Door:Open() (at Scripts/Door.cs:7)\nVemtaEngine.NetworkView:RPC(String, RemoteCallTarget, Object[])\n"
         "Lobby:Start() (at Scripts/Lobby.cs:3)\n"},
    };
    for (const Case& c : cases)
    {
        void* args[1] = {StringToScripting(c.projectFolder)};
        CallStaticMethod(setProjectFolder, args);
        // Opened after the folder is set, so the empty console text speaks for
        // PostprocessStackTrace alone.
        ScopedLogCapture log;
        EXPECT_EQ(c.processed, PostprocessStackTrace(c.raw));
        EXPECT_EQ("", log.ConsoleText());
    }
    void* args[1] = {StringToScripting(previousFolder)};
    CallStaticMethod(setProjectFolder, args);
}
