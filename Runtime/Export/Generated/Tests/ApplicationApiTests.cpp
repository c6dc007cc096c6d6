// The managed application members: level loading overloads, external evaluation, threaded log
// callbacks and the attribute queries the engine asks about script classes. Fixtures live in
// Managed/TestScripts/ApplicationFixtures.cs.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
MonoImage* ScriptImage() { return GetMonoManager().GetAssemblyImage(2); }

// Arguments follow Mono's rule: managed objects are passed as they are, values such as an int or
// bool by address. A class or method that is not found fails the test and gives null.
MonoObject* CallApplicationFixture(const char* name, std::vector<void*> args = {})
{
    MonoClass* klass = mono_class_from_name(ScriptImage(), "", "ApplicationFixtures");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, static_cast<int>(args.size()))
                                          : nullptr;
    if (method == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << name;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args.empty() ? nullptr : args.data(), &exception);
    // Does not end the test; after an exception the caller goes on with a null result.
    EXPECT_EQ(exception, nullptr) << name << " threw";
    return result;
}

// Gives the System.Type object that the engine's queries take as their argument. An unknown class
// fails the test, but the null is still passed on to the query.
MonoObject* TypeOf(const char* className)
{
    MonoClass* klass = mono_class_from_name(ScriptImage(), "", className);
    EXPECT_NE(klass, nullptr) << className;
    return klass != nullptr ? reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(klass)))
                            : nullptr;
}

// Calls one of the engine's own static methods, the way the engine asks about a script class. The
// method must take exactly one Type.
MonoObject* CallEngineQuery(MonoMethod* method, const char* className)
{
    // A reference argument goes in the array directly, not by its address.
    void* args[] = {TypeOf(className)};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args, &exception);
    EXPECT_EQ(exception, nullptr);
    return result;
}

// The names of the types in a required-components answer ("null" for empty slots); "none" for null.
std::string RequiredComponents(const char* className)
{
    MonoArray* types = reinterpret_cast<MonoArray*>(
        CallEngineQuery(GetMonoManager().GetCommonClasses().getRequiredComponents, className));
    // A class without requirements answers null, not an empty array, so this comes before the
    // length is read.
    if (types == nullptr)
        return "none";
    std::string text;
    for (int i = 0; i < GetMonoArrayLength(types); ++i)
    {
        MonoReflectionType* type = mono_array_get(types, MonoReflectionType*, i);
        // Slots may be null, so the class name is taken only from filled ones.
        text += (i != 0 ? "," : "") + std::string(type != nullptr ? mono_class_get_name(SystemTypeToMonoClass(type)) : "null");
    }
    return text;
}

bool IsEditorScript(const char* className)
{
    MonoObject* result = CallEngineQuery(GetMonoManager().GetCommonClasses().checkIsEditorScript, className);
    // The answer is a boxed bool, which must be unboxed before it is read. A null result, as after
    // an exception, counts as false.
    return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}
}

TEST(ApplicationApi, LoadLevelByNameLoadsByNameAndByIndexWithoutName)
{
    ScopedLogCapture log;
    int index = 7;
    CallApplicationFixture("LoadLevels", {StringToScripting("Nowhere"), &index});
    // Fatal, because the entries are indexed next. One fixture call makes both load attempts.
    ASSERT_EQ(log.Count(), 2u);
    // Finding the text with rfind at position 0 tests for a prefix, so whatever follows it in the
    // message is left open. Loading by name reports index -1; the second message, with an empty
    // name, reports the 7 passed in.
    EXPECT_EQ(log.Entries()[0].message.rfind("Level 'Nowhere' (-1) couldn't be loaded", 0), 0u) << log.Entries()[0].message;
    EXPECT_EQ(log.Entries()[1].message.rfind("Level '' (7) couldn't be loaded", 0), 0u) << log.Entries()[1].message;
}

TEST(ApplicationApi, ExternalEvalEndsTheScriptWithOneSemicolon)
{
    struct Case
    {
        const char* script;
        const char* logged;
    };
    // A semicolon is added only where one is needed: "alert(1)" gains one, "alert(2);" keeps its
    // own and an empty script stays empty.
    const Case cases[] = {{"alert(1)", "External Call: alert(1);"}, {"alert(2);", "External Call: alert(2);"},
                          {"", "External Call: "}};
    for (const Case& c : cases)
    {
        // A new capture for each case, so that the count of 1 covers this script alone.
        ScopedLogCapture log;
        CallApplicationFixture("ExternalEval", {StringToScripting(c.script)});
        ASSERT_EQ(log.Count(), 1u) << c.script;
        EXPECT_EQ(log.Entries()[0].message, c.logged);
    }
}

TEST(ApplicationApi, ThreadedLogCallbackRunsOnTheLoggingThread)
{
    ScopedLogCapture log;
    bool on = true;
    CallApplicationFixture("RegisterThreaded", {&on});
    // Logs from a plain native thread. Nothing here runs a player loop, so the line can reach the
    // script only if the callback is invoked during the log call itself.
    std::thread worker([] { LogString("from a worker"); });
    // Joining before the next message fixes the order of the two entries.
    worker.join();
    LogString("from the main thread");
    // The same variable now removes the callback, so "after" must not appear in the list.
    on = false;
    CallApplicationFixture("RegisterThreaded", {&on});
    LogString("after");
    EXPECT_EQ(StringFromScripting(reinterpret_cast<MonoString*>(CallApplicationFixture("TakeLogged"))),
              "from a worker:3;from the main thread:3;");
}

TEST(ApplicationApi, RequiredComponentsComeFromTheClassAndItsBases)
{
    struct Case
    {
        const char* className;
        const char* required;
    };
    // Slots can be null: RequiresOne answers with three, two of them empty, while RequiresTwo
    // answers with exactly two. Code that uses the answer has to skip nulls. A derived class gives
    // the same answer as if it carried the attribute itself.
    const Case cases[] = {
        {"RequiresOne", "Transform,null,null"},
        {"RequiresTwo", "Transform,Camera"},
        {"RequiresThroughBase", "Transform,Camera"},
        {"RequiresNothing", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequiredComponents(c.className), c.required) << c.className;
}

TEST(ApplicationApi, EditModeExecutionIsFoundOnTheClassOrABase)
{
    EXPECT_TRUE(IsEditorScript("EditModeBase"));
    EXPECT_TRUE(IsEditorScript("EditModeDerived"));
    // The counterexample: a script class that carries a different attribute is not taken for an
    // edit-mode one.
    EXPECT_FALSE(IsEditorScript("RequiresOne"));
}
