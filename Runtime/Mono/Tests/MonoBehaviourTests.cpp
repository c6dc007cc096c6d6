// Script behaviours driven through the player loop's passes: the order of the engine's calls into
// scripts for behaviours woken as loaded and as created at run time, Start across disabling,
// OnDisable only after Awake, and exceptions of per-frame methods.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>

#include <functional>
#include <vector>

namespace
{
// Resets the frame state before each test. There is no TearDown, so the tests destroy their own
// objects and take leftover trace lines themselves.
class ScriptBehaviours : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }
    void SetUp() override { ResetScriptFrameState(); }
};

// One scenario: set-up (its trace is the first expected entry), then per step an action and the
// trace of one frame run after it.
struct Step
{
    // Runs before the frame, and its trace is taken separately. That tells a call made at once
    // from one that waits for the next pass.
    std::function<void()> action;
    const char* actionTrace;
    const char* frameTrace;
};

struct Scenario
{
    const char* name;
    // Adds the behaviours and also stores them in the vector, in the order in which the steps
    // address them through B.
    std::function<void(GameObject&, std::vector<MonoBehaviour*>&)> setUp;
    const char* setUpTrace;
    std::vector<Step> steps;
};

// The step actions take no arguments and are built before any behaviour exists, so they reach the
// behaviours through this pointer. It is set only while a scenario runs, and B must not be called
// outside one.
std::vector<MonoBehaviour*>* gBehaviours = nullptr;
MonoBehaviour& B(int index) { return *(*gBehaviours)[index]; }
void Nothing() {}

TEST_F(ScriptBehaviours, EngineCallsReachScriptsInTheirOrder)
{
    // Trace entries are joined by '|', and an empty string means that no traced method ran. In the
    // last scenario co.0 comes before the first Update, co.1 and co.2 come after Update in the
    // next two frames, and the fourth frame has only Update because the coroutine has ended.
    const std::vector<Scenario> scenarios = {
        {"loaded with OnEnable: Awake and OnEnable at once, Start at the first pass",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddLoadedBehaviour(go, "LifecycleScript")); },
         "LifecycleScript.Awake|LifecycleScript.OnEnable",
         {{Nothing, "", "LifecycleScript.Start|LifecycleScript.FixedUpdate|LifecycleScript.Update|LifecycleScript.LateUpdate"},
          {Nothing, "", "LifecycleScript.FixedUpdate|LifecycleScript.Update|LifecycleScript.LateUpdate"}}},
        {"loaded without OnEnable: every queued Awake before every queued Start",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) {
             // Both behaviours are added in one call, so both are waiting when the frame starts.
             // That is what lets the trace show the two Awakes ahead of the two Starts.
             b = AddLoadedBehaviours(go, {"StartOnlyScript", "OtherStartOnlyScript"});
         },
         "",
         {{Nothing, "", "StartOnlyScript.Awake|OtherStartOnlyScript.Awake|StartOnlyScript.Start|OtherStartOnlyScript.Start"},
          {Nothing, "", ""}}},
        {"created at run time: Awake and OnEnable at once",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddCreatedBehaviour(go, "LifecycleScript")); },
         "LifecycleScript.Awake|LifecycleScript.OnEnable",
         {{Nothing, "", "LifecycleScript.Start|LifecycleScript.FixedUpdate|LifecycleScript.Update|LifecycleScript.LateUpdate"}}},
        {"disabled before its Start: Start waits for the next enable and runs once",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddCreatedBehaviour(go, "LifecycleScript")); },
         "LifecycleScript.Awake|LifecycleScript.OnEnable",
         {{[] { B(0).SetEnabled(false); }, "LifecycleScript.OnDisable", ""},
          {[] { B(0).SetEnabled(true); }, "LifecycleScript.OnEnable",
           "LifecycleScript.Start|LifecycleScript.FixedUpdate|LifecycleScript.Update|LifecycleScript.LateUpdate"},
          {[] {
               // Start has already run in the previous step. Switching off and on again calls
               // OnDisable and OnEnable, but the frame that follows must not contain a second
               // Start.
               B(0).SetEnabled(false);
               B(0).SetEnabled(true);
           },
           "LifecycleScript.OnDisable|LifecycleScript.OnEnable", "LifecycleScript.FixedUpdate|LifecycleScript.Update|LifecycleScript.LateUpdate"}}},
        {"never woken: no OnDisable",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddLoadedBehaviour(go, "DisableOnlyScript")); },
         "",
         {{[] { B(0).SetEnabled(false); }, "", "DisableOnly.Awake"},
          {[] {
               // The frame of the previous step has run Awake even though the behaviour was
               // disabled. This time disabling it is reported, while the first disable, made
               // before Awake, left no trace.
               B(0).SetEnabled(true);
               B(0).SetEnabled(false);
           },
           "DisableOnly.OnDisable", ""}}},
        {"OnValidate after a run-time creation",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddCreatedBehaviour(go, "ValidateScript")); },
         "OnValidate",
         {}},
        {"no OnValidate when loaded from disk",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddLoadedBehaviour(go, "ValidateScript")); },
         "",
         {}},
        {"yield return null continues in the next frame, after Update",
         [](GameObject& go, std::vector<MonoBehaviour*>& b) { b.push_back(&AddCreatedBehaviour(go, "YieldNullScript")); },
         "",
         {{Nothing, "", "co.0|Update"}, {Nothing, "", "Update|co.1"}, {Nothing, "", "Update|co.2"}, {Nothing, "", "Update"}}},
    };

    for (const Scenario& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        // SetUp runs once for the whole test, so each scenario resets the frame state again for
        // itself.
        ResetScriptFrameState();
        GameObject& go = NewTestGameObject("Scenario");
        std::vector<MonoBehaviour*> behaviours;
        gBehaviours = &behaviours;
        scenario.setUp(go, behaviours);
        // Taken before any frame runs, so only calls made during the set-up itself are in it. Work
        // that is queued for the first pass must not show here.
        EXPECT_EQ(scenario.setUpTrace, TakeTrace());
        for (size_t i = 0; i < scenario.steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            scenario.steps[i].action();
            EXPECT_EQ(scenario.steps[i].actionTrace, TakeTrace());
            RunScriptFrame();
            EXPECT_EQ(scenario.steps[i].frameTrace, TakeTrace());
        }
        DestroyTestGameObject(go);
        // Destroying the object can write lines such as OnDestroy. They are dropped here, or they
        // would end up in the set-up trace of the next scenario.
        TakeTrace();
        // The vector is local to this loop pass, so the pointer is cleared before it dangles.
        gBehaviours = nullptr;
    }
}

TEST_F(ScriptBehaviours, DisablingCallsOnDisableOnlyAfterAwakeAndDestroyingCallsOnDestroy)
{
    GameObject& go = NewTestGameObject("Destroyed");
    MonoBehaviour& behaviour = AddCreatedBehaviour(go, "LifecycleScript");
    TakeTrace();
    behaviour.SetEnabled(false);
    EXPECT_EQ("LifecycleScript.OnDisable", TakeTrace());
    // The behaviour is already disabled, so destroying it must give OnDestroy alone and not a
    // second OnDisable.
    DestroyTestGameObject(go);
    EXPECT_EQ("LifecycleScript.OnDestroy", TakeTrace());
}

TEST_F(ScriptBehaviours, AnUpdateThatThrowsIsLoggedAndTheNextBehaviourStillRuns)
{
    GameObject& go = NewTestGameObject("Throwing");
    // Added first, so that its Update throws before the other behaviour has had its turn in the
    // same pass.
    MonoBehaviour& throwing = AddCreatedBehaviour(go, "ThrowingUpdateScript");
    AddCreatedBehaviour(go, "LifecycleScript");
    TakeTrace();
    ScopedLogCapture log;
    RunScriptFrame();
    EXPECT_EQ("LifecycleScript.Start|LifecycleScript.FixedUpdate|Throwing.Update|LifecycleScript.Update|"
              "LifecycleScript.LateUpdate",
              TakeTrace());
    // An assertion and not an expectation, because the next line reads the first entry and needs
    // it to exist.
    ASSERT_EQ(1u, log.CountContaining("update failed"));
    const CapturedLogEntry entry = log.Entries()[0];
    EXPECT_EQ(kLogTypeException, entry.logType);
    // Logged against the behaviour, at the throw statement of the script.
    EXPECT_EQ(throwing.GetInstanceID(), entry.instanceID);
    EXPECT_NE(std::string::npos, entry.message.find("\nThrowingUpdateScript:Update() (at ")) << entry.message;
    EXPECT_NE(std::string::npos, entry.file.find("Managed/TestScripts/BehaviourFixtures.cs")) << entry.file;
    // This is the line of the throw statement in BehaviourFixtures.cs. Adding or removing lines
    // above that statement changes the number expected here.
    EXPECT_EQ(65, entry.line);
    DestroyTestGameObject(go);
}

TEST_F(ScriptBehaviours, ScriptsThatCannotHaveAnInstanceWarnAndGetNone)
{
    struct Case
    {
        const char* className;
        const char* warning;
    };
    const Case cases[] = {
        {"AbstractCache", "The class in script file named 'AbstractCache' is abstract. Change script to be not abstract!"},
        {"NotABehaviourCache", "The class defined in the script is not derived from MonoBehaviour or ScriptableObject!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        GameObject& go = NewTestGameObject("NoInstance");
        // Starts before the behaviour is added, since the warning is logged while the component is
        // being set up.
        ScopedLogCapture log;
        MonoBehaviour& behaviour = AddCreatedBehaviour(go, c.className);
        EXPECT_EQ(1u, log.CountContaining(c.warning));
        // The component itself is still created and stays on the object; only the managed instance
        // is absent.
        EXPECT_EQ(nullptr, behaviour.GetInstance());
        DestroyTestGameObject(go);
    }

    GameObject& go = NewTestGameObject("Missing");
    // Built by hand because the helpers need a class name, and this case is about a behaviour that
    // was never given a script.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    go.AddComponentInternal(*behaviour);
    // Starts after the component was added, so the count of one belongs to the explicit rebuild
    // alone.
    ScopedLogCapture log;
    behaviour->RebuildScriptInstance(nullptr);
    EXPECT_EQ(1u, log.CountContaining("The referenced script on this Behaviour is missing!"));
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    DestroyTestGameObject(go);
}

TEST_F(ScriptBehaviours, TheFixedPartKeepsTheScriptAndNameAndRebuildsTheInstance)
{
    GameObject& go = NewTestGameObject("Serialized");
    MonoBehaviour& behaviour = AddCreatedBehaviour(go, "StartOnlyScript");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(behaviour, bytes));
    // The copy starts bare and is never given a script here, so its script reference can only come
    // from the bytes that were written.
    MonoBehaviour* copy = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(behaviour.GetScriptInstanceID(), copy->GetScriptInstanceID());
    // Nothing but the read has touched the copy, so the read must have created the managed
    // instance too.
    EXPECT_TRUE(copy->IsScriptInstanceAlive());
    EXPECT_EQ(std::string("StartOnlyScript"), copy->GetScriptClassName());
    // The copy was never added to the game object and does not go with it, so it is deleted on its
    // own.
    Object::DestroyAndDelete(copy);
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ScriptBehaviours, AScriptThatGoesAwayReleasesTheInstancesOfItsBehaviours)
{
    // The test deletes this script further down, so it makes one of its own and attaches it by
    // hand instead of adding a behaviour by class name.
    MonoScript* script = CreateMonoScriptForClass(TestScriptClass("LifecycleScript"));
    GameObject& go = NewTestGameObject("ScriptGoesAway");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    behaviour->SetScriptReference(PPtr<MonoScript>(script));
    go.AddComponentInternal(*behaviour);
    ASSERT_TRUE(behaviour->IsScriptInstanceAlive());
    Object::DestroyAndDelete(script);
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    // The cached method has to go together with the instance, or a later pass could still try to
    // call it.
    EXPECT_EQ(nullptr, behaviour->GetMethod(kUpdate));
    // The component is still on its object during this frame. No trace is expected; the point is
    // that the passes get through with a behaviour that has no instance.
    RunScriptFrame();
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ScriptBehaviours, ABehaviourStillCallsItsScriptAfterTheScriptsOfItsClassBuildNewTables)
{
    // Once the shared tables are forgotten, every script of the class building again lets go of
    // the first tables; the behaviour set up on them must still reach its methods.
    MonoClass* klass = TestScriptClass("LifecycleScript");
    MonoScript* script = CreateMonoScriptForClass(klass);
    GameObject& go = NewTestGameObject("ScriptsBuildAgain");
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    behaviour->SetScriptReference(PPtr<MonoScript>(script));
    go.AddComponentInternal(*behaviour);
    ASSERT_TRUE(behaviour->IsScriptInstanceAlive());

    ForgetScriptClassMethods();
    // Two script objects stand for the same class, the one made above and the one TestScript
    // returns. Both build again, so neither keeps the first tables in use.
    for (MonoScript* rebuilt : {script, &TestScript("LifecycleScript")})
        rebuilt->BuildMethodCache(klass, mono_domain_get());
    // The lookup by method id and the lookup by name are checked separately, then a real frame
    // confirms that the call arrives.
    EXPECT_NE(nullptr, behaviour->GetMethod(kUpdate));
    EXPECT_NE(nullptr, behaviour->FindMethod("Update"));
    TakeTrace();
    RunScriptFrame();
    // The frame also runs the other methods of the script, so the trace is searched for one line
    // instead of being compared whole.
    EXPECT_NE(std::string::npos, TakeTrace().find("LifecycleScript.Update"));

    DestroyTestGameObject(go);
    Object::DestroyAndDelete(script);
    TakeTrace();
}

int gDelayedCallsRun = 0;
// Ignores its arguments; only the number of calls that still run matters.
void CountDelayedCall(Object*, void*) { ++gDelayedCallsRun; }

TEST_F(ScriptBehaviours, ManyScriptsGoingAwayReleaseExactlyTheBehavioursThatUseThemNow)
{
    // Scripts 0, 2, 4... go away; each has two behaviours with a pending delayed call. Behaviour
    // "moved" was first on script 0 and now uses script 1; "early" went before its script.
    const int kScripts = 40;
    MonoClass* klass = TestScriptClass("LifecycleScript");
    std::vector<MonoScript*> scripts;
    for (int i = 0; i < kScripts; ++i)
        scripts.push_back(CreateMonoScriptForClass(klass));
    GameObject& go = NewTestGameObject("ManyScriptsGoAway");
    std::vector<MonoBehaviour*> behaviours;
    auto addBehaviour = [&](MonoScript* script) {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
        behaviour->SetScriptReference(PPtr<MonoScript>(script));
        go.AddComponentInternal(*behaviour);
        // The delay is zero, so the call is due in the next frame. Whether it runs then shows
        // whether the behaviour still had its instance.
        GetDelayedCallManager().CallDelayed(&CountDelayedCall, PPtr<Object>(behaviour), 0.0f, nullptr, 0.0f,
                                            nullptr, DelayedCallManager::kRunDynamicFrameRate);
        return behaviour;
    };
    for (MonoScript* script : scripts)
    {
        behaviours.push_back(addBehaviour(script));
        behaviours.push_back(addBehaviour(script));
    }
    // Its delayed call is scheduled while it uses script 0, and then it changes to script 1.
    // Deleting script 0 must neither release it nor cancel that call.
    MonoBehaviour* moved = addBehaviour(scripts[0]);
    moved->SetScriptReference(PPtr<MonoScript>(scripts[1]));
    // Deleted before script 2 is, so the deletion of script 2 must no longer reach for it. It has
    // no delayed call and does not enter the count below.
    MonoBehaviour* early = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    early->SetScriptReference(PPtr<MonoScript>(scripts[2]));
    Object::DestroyAndDelete(early);

    for (int i = 0; i < kScripts; i += 2)
        Object::DestroyAndDelete(scripts[i]);

    for (size_t b = 0; b < behaviours.size(); ++b)
    {
        // Behaviours were added in pairs, so b / 2 is the script number, and even scripts are
        // gone. Behaviour 5 belongs to script 2 and has lost its instance; behaviour 2 belongs to
        // script 1 and keeps it.
        const bool scriptGone = (b / 2) % 2 == 0;
        SCOPED_TRACE(b);
        EXPECT_EQ(!scriptGone, behaviours[b]->IsScriptInstanceAlive());
        EXPECT_EQ(!scriptGone, behaviours[b]->GetMethod(kUpdate) != nullptr);
    }
    EXPECT_TRUE(moved->IsScriptInstanceAlive());
    // Of the 80 paired behaviours, the 20 deleted scripts released 40. The other 40 still run
    // their calls, and "moved" adds one, which makes the 41 expected after the frame.
    gDelayedCallsRun = 0;
    RunScriptFrame();
    // The calls of the released behaviours were cancelled with their instances.
    EXPECT_EQ(kScripts + 1, gDelayedCallsRun);

    for (int i = 1; i < kScripts; i += 2)
        Object::DestroyAndDelete(scripts[i]);
    // Script 1 has now gone as well. This shows that "moved" survived earlier because it followed
    // its new script, and not because it was missed by every release.
    EXPECT_FALSE(moved->IsScriptInstanceAlive());
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ScriptBehaviours, AnImageFilterRunsStartFirstAndIsOrderedByComponentIndex)
{
    GameObject& go = NewTestGameObject("Image");
    MonoBehaviour& first = AddCreatedBehaviour(go, "StartOnlyScript");
    MonoBehaviour& effect = AddCreatedBehaviour(go, "ImageEffectScript");
    TakeTrace();
    // No frame has run since the behaviour was created, so its Start is still pending and the
    // filter call has to run it first.
    MonoBehaviour::RenderImageFilter(&effect, nullptr, nullptr);
    EXPECT_EQ("ImageEffect.Start|image True True", TakeTrace());
    // The order is the position among the components: the behaviour added first gives 0 and the
    // effect gives 1. The first one counts although it is not the image effect.
    EXPECT_EQ(0, MonoBehaviour::GetRenderImageOrder(&first));
    EXPECT_EQ(1, MonoBehaviour::GetRenderImageOrder(&effect));
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ScriptBehaviours, TheComponentUtilitiesAddScriptBehavioursByScriptAndByClassName)
{
    GameObject& go = NewTestGameObject("Utilities");
    // The result is not used. The call gets the script in place before the lookup by class name
    // further down.
    TestScript("OtherLifecycleScript");
    std::string error;
    Component* byScript = AddComponent(go, MonoBehaviour::kClassID, &TestScript("LifecycleScript"), &error);
    ASSERT_NE(nullptr, byScript) << error;
    EXPECT_EQ("LifecycleScript.Awake|LifecycleScript.OnEnable", TakeTrace());
    Component* byName = AddComponentByName(go, "OtherLifecycleScript", &error);
    ASSERT_NE(nullptr, byName) << error;
    EXPECT_EQ("OtherLifecycleScript.Awake|OtherLifecycleScript.OnEnable", TakeTrace());
    EXPECT_EQ("OtherLifecycleScript", static_cast<MonoBehaviour*>(byName)->GetScriptClassName());
    // Each pass goes through both behaviours before the next one begins, so the two Starts come
    // first, then the two FixedUpdates, and so on, in the order of adding.
    RunScriptFrame();
    EXPECT_EQ("LifecycleScript.Start|OtherLifecycleScript.Start|LifecycleScript.FixedUpdate|"
              "OtherLifecycleScript.FixedUpdate|LifecycleScript.Update|OtherLifecycleScript.Update|"
              "LifecycleScript.LateUpdate|OtherLifecycleScript.LateUpdate",
              TakeTrace());
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ScriptBehaviours, AScriptableObjectGetsOnEnableBeforeAwakeAndOnDisableWhenUnloaded)
{
    MonoBehaviour* asset = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID));
    // Starts before the script is assigned, so that messages logged while the instance is created
    // are counted too.
    ScopedLogCapture log;
    asset->SetScriptReference(PPtr<MonoScript>(&TestScript("AssetScript")));
    // The object sits on no game object that would wake it, so the test calls Awake itself.
    // OnEnable comes first in the trace here, the reverse of the order for behaviours.
    asset->Awake(1);
    EXPECT_EQ(kScriptTypeScriptableObjectDerived, asset->GetScriptType());
    EXPECT_EQ("Asset.OnEnable|Asset.Awake", TakeTrace());
    EXPECT_EQ(0u, log.Count()) << "the engine made and bound the instance before its constructor ran";
    // This call alone sends OnDisable, before the object is deleted, and its result allows the
    // unload.
    EXPECT_TRUE(asset->WillUnloadScriptableObject());
    EXPECT_EQ("Asset.OnDisable", TakeTrace());
    Object::DestroyAndDelete(asset);
    TakeTrace();
}

TEST_F(ScriptBehaviours, TheInstanceIsTheBehavioursBoundWrapper)
{
    GameObject& go = NewTestGameObject("Bound");
    MonoBehaviour& behaviour = AddCreatedBehaviour(go, "LifecycleScript");
    ASSERT_NE(nullptr, behaviour.GetInstance());
    EXPECT_TRUE(behaviour.IsScriptInstanceAlive());
    EXPECT_EQ(std::string("LifecycleScript"), behaviour.GetScriptClassName());
    // Releases only the managed side. The component stays on its object, and both ways of asking
    // for the instance must now agree that there is none.
    behaviour.ReleaseMonoInstance();
    EXPECT_EQ(nullptr, behaviour.GetInstance());
    EXPECT_FALSE(behaviour.IsScriptInstanceAlive());
    DestroyTestGameObject(go);
    TakeTrace();
}
}
