// Script classes classified and their method tables built with checked signatures: which slot a
// method lands in, which are refused and with which script error.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>

#include <vector>

namespace
{
// Builds script objects for named test classes and keeps them until the test ends. Googletest
// makes a new fixture for each test, so the list starts empty, while the suite set-up runs once
// before the first test.
class ScriptMethodCache : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }

    // A fresh script for the class with its cache built while the log is captured.
    MonoScript& Build(const char* className, ScopedLogCapture& log)
    {
        MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID));
        script->Reset();
        MonoClass* klass = className != nullptr ? TestScriptClass(className) : nullptr;
        // A null class name leaves the script uninitialised, and the null class is still passed to
        // BuildMethodCache; that is how the class-not-found case is reached.
        if (klass != nullptr)
            script->InitFromClass(klass);
        // Drops what the set-up above logged, so that counts after Build cover BuildMethodCache
        // alone. It also drops entries of an earlier Build on the same log.
        log.Clear();
        script->BuildMethodCache(klass, mono_domain_get());
        scripts.push_back(script);
        return *script;
    }
    void TearDown() override
    {
        // References returned by Build are valid until here.
        for (MonoScript* script : scripts)
            Object::DestroyAndDelete(script);
    }

    // Owns the scripts. A test that produces one itself adds it here to have it destroyed.
    std::vector<MonoScript*> scripts;
};

// Gives "" both for an empty slot and for a slot past the end of the table, since a class that
// cannot be a behaviour has a table of size zero.
const char* MethodName(const MonoScript& script, int slot)
{
    MonoMethod* method = slot < static_cast<int>(script.GetMethods().size()) ? script.GetMethods()[slot] : nullptr;
    return method != nullptr ? mono_method_get_name(method) : "";
}

TEST_F(ScriptMethodCache, FixedSlotsTakeTheMethodsWhoseSignatureFits)
{
    struct Case
    {
        const char* className;
        int slot;
        const char* method;   // "" = slot empty
        const char* error;    // nullptr = nothing logged
    };
    // A Start that is a coroutine fills only kCoroutineStart, while a plain Start fills both
    // slots. Leaving kStart empty in the first case is not an error, so nothing is logged. The
    // last row finds a method inherited from a base script class.
    const Case cases[] = {
        {"CoroutineStartCache", kStart, "", nullptr},
        {"CoroutineStartCache", kCoroutineStart, "Start", nullptr},
        {"PlainStartCache", kStart, "Start", nullptr},
        {"PlainStartCache", kCoroutineStart, "Start", nullptr},
        {"CoroutineUpdateCache", kUpdate, "", "Script error: Update() can not be a coroutine."},
        {"ParameterUpdateCache", kUpdate, "", "Script error: Update() can not take parameters."},
        {"RenderImageCache", kRenderImageFilter, "OnRenderImage", nullptr},
        {"OneRenderImageCache", kRenderImageFilter, "",
         "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"ThreeSerializeCache", kSerializeNetView, "",
         "Script error: OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\nThe function will be "
         "ignored."},
        {"DerivedUpdateCache", kLateUpdate, "LateUpdate", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " slot " + std::to_string(c.slot));
        ScopedLogCapture log;
        MonoScript& script = Build(c.className, log);
        EXPECT_EQ(kScriptTypeMonoBehaviourDerived, script.GetScriptType());
        EXPECT_STREQ(c.method, MethodName(script, c.slot));
        // The two tables run in parallel: a slot has a method code exactly when it has a method.
        EXPECT_EQ(script.GetMethods()[c.slot] != nullptr, script.GetMethodCodes()[c.slot] != nullptr);
        if (c.error == nullptr)
        {
            EXPECT_EQ(0u, log.Count());
            continue;
        }
        ASSERT_EQ(1u, log.Count());
        const CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(c.error, entry.message);
        EXPECT_EQ(0x804, entry.mode);
        // The entry is tied to the script by instance ID and carries the manager's ID as its
        // identifier.
        EXPECT_EQ(script.GetInstanceID(), entry.instanceID);
        EXPECT_EQ(LoadedMonoManager().GetInstanceID(), entry.identifier);
    }
}

TEST_F(ScriptMethodCache, TheMostDerivedDeclarationWinsAndBaseClassMethodsAreNotInTheMap)
{
    ScopedLogCapture log;
    MonoScript& script = Build("DerivedUpdateCache", log);
    MonoMethod* update = script.GetMethods()[kUpdate];
    ASSERT_NE(nullptr, update);
    EXPECT_EQ(TestScriptClass("DerivedUpdateCache"), mono_method_get_class(update));
    // LateUpdate is declared only by the base script class, so its slot holds that class's method,
    // while Update above comes from the derived class.
    EXPECT_EQ(TestScriptClass("BaseUpdateCache"), mono_method_get_class(script.GetMethods()[kLateUpdate]));
    EXPECT_EQ(nullptr, script.FindMethod("StartCoroutine_Auto")) << "MonoBehaviour's own methods stay out";
    EXPECT_EQ(nullptr, script.FindMethod("GetInstanceID"));
}

TEST_F(ScriptMethodCache, ClassesThatCannotBeBehavioursGetTheirTypeAndNoMethods)
{
    struct Case
    {
        const char* className;
        int type;
    };
    const Case cases[] = {
        {nullptr, kScriptTypeClassNotFound},
        {"AbstractCache", kScriptTypeClassIsAbstract},
        {"NotABehaviourCache", kScriptTypeEditorScript},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className != nullptr ? c.className : "no class");
        ScopedLogCapture log;
        MonoScript& script = Build(c.className, log);
        EXPECT_EQ(c.type, script.GetScriptType());
        // The table has no slots at all rather than null ones, so it must not be indexed for these
        // scripts. FindMethod can still be called and answers null.
        EXPECT_TRUE(script.GetMethods().empty());
        EXPECT_EQ(nullptr, script.FindMethod("Update"));
    }
}

TEST_F(ScriptMethodCache, MessageMethodsAreCheckedAgainstTheirMessage)
{
    ScopedLogCapture log;
    // One build checks all the messages of the class, so the cases below share a single log.
    MonoScript& script = Build("MessageCache", log);
    struct Case
    {
        const MessageIdentifier& message;
        bool accepted;
        const char* error;
    };
    const Case cases[] = {
        {kOnLevelWasLoaded, false,
         "Script error: OnLevelWasLoaded\nThe message must have 0 or 1 parameters.\nThe message will be ignored."},
        {kOnBecameVisible, false,
         "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored."},
        {kOnCollisionEnter, false,
         "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
         "ignored."},
        {kOnJointBreak, true, nullptr},
        {kOnApplicationPause, true, nullptr},
        {kOnApplicationFocus, true, nullptr},
        {kOnParticleCollision, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message.messageName);
        // Message slots follow the fixed ones: a message's slot is kMethodsFixedCount plus its
        // messageID.
        EXPECT_EQ(c.accepted, script.GetMethods()[kMethodsFixedCount + c.message.messageID] != nullptr);
        if (c.error != nullptr)
        {
            // Searched by text, so the test does not depend on the order in which messages are
            // checked.
            EXPECT_EQ(1u, log.CountContaining(c.error));
        }
    }
    // Three refusals in the table and three entries in total: the accepted methods logged nothing.
    EXPECT_EQ(3u, log.Count());
}

TEST_F(ScriptMethodCache, ScriptsOfOneClassShareItsTablesAndEachReportsItsRefusals)
{
    // Each script reports the class's refusal under its own instance ID.
    ScopedLogCapture log;
    std::vector<MonoScript*> built;
    for (int i = 0; i < 2; ++i)
    {
        built.push_back(&Build("ParameterUpdateCache", log));
        // Build clears the log each time, so the second script must have logged the refusal anew
        // although its tables already existed.
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ("Script error: Update() can not take parameters.", log.Entries()[0].message);
        EXPECT_EQ(built.back()->GetInstanceID(), log.Entries()[0].instanceID);
    }
    MonoScript& first = *built[0];
    // Compares addresses: both scripts refer to the same table, not to equal copies.
    EXPECT_EQ(&first.GetMethods(), &built[1]->GetMethods());

    // The editor flag classifies differently: it is not served the plain script's tables.
    MonoClass* klass = TestScriptClass("PlainStartCache");
    struct Case
    {
        bool editorScript;
        int type;
        const char* start;
    };
    // The plain script comes again after the editor one, to show that neither result replaces the
    // other for the same class.
    const Case cases[] = {{false, kScriptTypeMonoBehaviourDerived, "Start"},
                          {true, kScriptTypeEditorScript, ""},
                          {false, kScriptTypeMonoBehaviourDerived, "Start"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.editorScript ? "editor script" : "script");
        MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID));
        scripts.push_back(script);
        script->Reset();
        script->InitFromClass(klass);
        // The flag has to be set before BuildMethodCache, which classifies by it. Build has no
        // step for this, so the script is set up by hand.
        script->SetEditorScript(c.editorScript);
        script->BuildMethodCache(klass, mono_domain_get());
        EXPECT_EQ(c.type, script->GetScriptType());
        EXPECT_STREQ(c.start, MethodName(*script, kStart));
    }

    // Once the classes went away the tables are built again; a script keeps the ones it holds.
    const MonoScript::Methods* held = &first.GetMethods();
    ForgetScriptClassMethods();
    MonoScript& third = Build("ParameterUpdateCache", log);
    // The first script still holds the old table, so its address cannot have been reused and a
    // different address means a new table.
    EXPECT_NE(held, &third.GetMethods());
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(held, &first.GetMethods());
    // Update was refused for its slot because it takes parameters, yet it can still be found by
    // name.
    EXPECT_NE(nullptr, first.FindMethod("Update"));
}

TEST_F(ScriptMethodCache, ARunTimeScriptNamesItsClassAndSerializesItsNames)
{
    MonoScript* script = CreateMonoScriptForClass(TestScriptClass("PlainStartCache"));
    ASSERT_NE(nullptr, script);
    scripts.push_back(script);
    EXPECT_EQ("PlainStartCache", script->GetScriptClassName());
    EXPECT_EQ("PlainStartCache", script->GetScriptFullClassName());
    EXPECT_EQ(0u, script->GetAssemblyName().find("Assembly-CSharp, Version=")) << script->GetAssemblyName();
    EXPECT_EQ(kScriptTypeMonoBehaviourDerived, script->GetScriptType());
    bool registered = false;
    // Creating the script also adds it to the manager's script set, where it is recognised by
    // instance ID.
    for (const PPtr<MonoScript>& entry : LoadedMonoManager().GetScripts())
        registered |= entry.GetInstanceID() == script->GetInstanceID();
    EXPECT_TRUE(registered);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*script, bytes));
    MonoScript* copy = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID));
    // Added before the read is asserted, so the copy is destroyed even if reading fails.
    scripts.push_back(copy);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(script->GetScriptClassName(), copy->GetScriptClassName());
    EXPECT_EQ(script->GetNameSpace(), copy->GetNameSpace());
    EXPECT_EQ(script->GetAssemblyName(), copy->GetAssemblyName());
    // A size of 105 passes, as 105 - 5 = 100 divides by 4. Padding after the flag byte would make
    // it 108, and 103 leaves a remainder of 3.
    EXPECT_EQ(0u, (bytes.size() - 4 - 1) % 4) << "strings are aligned, the flag byte is last";

    TypeTree tree;
    GenerateTypeTree(*script, tree);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // Compares the whole list, so an added, missing or reordered field fails the test.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_ClassName", "m_Namespace", "m_AssemblyName", "m_IsEditorScript"}),
              names);
}
}
