// The game-object utility: components added in requirement order with their reset and awake
// steps, every refusal text, scripts through the scripting hooks, and destruction of components,
// game objects and hierarchies now and later. Test class IDs 162..165 (and 114 for a script
// behaviour stand-in).

#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/Misc/Tests/MiscTestSupport.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One list shared by every recording component of the program, in call order. It outlives the game
// objects on purpose: components report their own deletion into it, so a test can still read the
// entries of objects that are gone.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// The recording part of the test components: "<game object>/<class>:<event>[:<argument>]".
class LifecycleRecord
{
public:
    // Builds one entry and appends it. With game object "Holder" and argument 2 the result is
    // "Holder/UtilityTestRecorder:Deactivate:2"; without an argument the last part is left out.
    void Record(Component& self, const char* event, int argument = -1)
    {
        // The name is refreshed while the component is attached and kept afterwards. The
        // destructor records "Deleted" when the game object may no longer be reachable, and the
        // entry still names the last owner.
        if (self.GetGameObjectPtr() != nullptr)
            m_Owner = self.GetGameObjectPtr()->GetName();
        std::string entry = m_Owner + "/" + self.GetClassName() + ":" + event;
        // Zero is a real mode and must show, as in "Awake:0"; that is why the default that means
        // "no argument" is negative.
        if (argument >= 0)
            entry += ":" + std::to_string(argument);
        Events().push_back(entry);
    }

    // Both handlers run right after their event is recorded, so whatever they trigger appears
    // later in the list. They are empty unless a test sets them, and the macro checks that before
    // calling.
    std::function<void(Component&)> onDeactivate;
    std::function<void(Component&)> onWillDestroy;

private:
    // Stays "none" until an event is recorded with a game object attached. The first Reset of a
    // new component comes before that, hence entries such as "none/UtilityTestRecorder:Reset".
    std::string m_Owner = "none";
};
}

// Every slot that the utility calls, recorded.
#define RECORDING_COMPONENT_BODY(Class, Base)                                                              \
public:                                                                                                     \
    explicit Class(BaseAllocator* allocator) : Base(allocator) {}                                          \
    ~Class() override { record.Record(*this, "Deleted"); }                                                 \
    void Reset() override { record.Record(*this, "Reset"); }                                               \
    void ResetFromContext() override { record.Record(*this, "ResetFromContext"); }                         \
    void Awake(int mode) override                                                                           \
    {                                                                                                       \
        Base::Awake(mode);                                                                                  \
        record.Record(*this, "Awake", mode);                                                                \
    }                                                                                                       \
    void Deactivate(int mode) override                                                                      \
    {                                                                                                       \
        Base::Deactivate(mode);                                                                             \
        record.Record(*this, "Deactivate", mode);                                                           \
        if (record.onDeactivate)                                                                            \
            record.onDeactivate(*this);                                                                     \
    }                                                                                                       \
    void WillDestroyComponent() override                                                                    \
    {                                                                                                       \
        record.Record(*this, "WillDestroy");                                                                \
        if (record.onWillDestroy)                                                                           \
            record.onWillDestroy(*this);                                                                    \
    }                                                                                                       \
    LifecycleRecord record;

// Has no requirement of its own: a game object created with just this class holds it at index 0,
// with no Transform before it. Several tests index the component on that basis.
class UtilityTestRecorder : public Component
{
    REGISTER_DERIVED_CLASS(UtilityTestRecorder, Component, 162)
    RECORDING_COMPONENT_BODY(UtilityTestRecorder, Component)
};

// Requires a Transform through Renderer.
class UtilityTestRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(UtilityTestRenderer, Renderer, 163)
    RECORDING_COMPONENT_BODY(UtilityTestRenderer, Renderer)
};

// Requires a Rigidbody through Joint.
class UtilityTestJoint : public Joint
{
    REGISTER_DERIVED_CLASS(UtilityTestJoint, Joint, 164)
    RECORDING_COMPONENT_BODY(UtilityTestJoint, Joint)
};

// Stands in for the script behaviour class (114) that the scripting layer registers.
class UtilityTestScriptBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(UtilityTestScriptBehaviour, Behaviour, 114)
public:
    explicit UtilityTestScriptBehaviour(BaseAllocator* allocator) : Behaviour(allocator) {}
    // The flag is raised before the handler runs. A handler that destroys the same behaviour again
    // is then seen as a second destroy through the hook that reads the flag; raised later, the
    // nested call would look like a first one.
    void WillDestroyComponent() override
    {
        destroying = true;
        if (onWillDestroy)
            onWillDestroy(*this);
    }

    // Written by the attaching hook and not owned. It holds a FakeScript address under another
    // type, so it is compared or passed to AsFake, not used as a MonoScript.
    MonoScript* script = nullptr;
    bool destroying = false;
    std::function<void(Component&)> onWillDestroy;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

IMPLEMENT_CLASS(UtilityTestRecorder)
IMPLEMENT_CLASS(UtilityTestRenderer)
IMPLEMENT_CLASS(UtilityTestJoint)
IMPLEMENT_CLASS(UtilityTestScriptBehaviour)

namespace
{
// A script asset as the hooks see it.
struct FakeScript
{
    // What the first hook hands to the utility; the checks on a script before it is attached work
    // from this alone.
    ScriptAssetInfo info;
    // The full type name, such as "Game.Mover", which ends up in the object's description. The
    // lookup by name uses info.name ("Mover") instead.
    std::string typeName;
    // Required types: an engine class ID, or a script (class 114).
    std::vector<std::pair<int, FakeScript*> > required;
};

// Valid only for a pointer that AsScript made. The tests never create a MonoScript; the utility
// just carries the pointer between the hooks.
FakeScript& AsFake(MonoScript& script)
{
    return *reinterpret_cast<FakeScript*>(&script);
}
// The inverse of AsFake. Nothing is copied or owned, so the result can be read for as long as the
// fake itself exists.
MonoScript* AsScript(FakeScript& fake)
{
    return reinterpret_cast<MonoScript*>(&fake);
}

// The scripts that can be found by name. The pointers refer to local variables of the running
// test, so the list has to be emptied when the test ends.
std::vector<FakeScript*>& KnownScripts()
{
    static std::vector<FakeScript*> scripts;
    return scripts;
}

// Tells whether a requirement is already met. For an engine class any derived class will do, so a
// BoxCollider satisfies Collider; for a script the component must carry that very script, and
// classID is not looked at.
bool HasComponentOfType(GameObject& go, int classID, FakeScript* script)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* c = go.GetComponentPtrAtIndex(i);
        if (script == nullptr ? c->IsDerivedFrom(classID)
                              : c->GetClassID() == 114 && static_cast<UtilityTestScriptBehaviour*>(c)->script == AsScript(*script))
            return true;
    }
    return false;
}

// The entries are matched to the fields of the struct by position, so their order must not change.
// In turn they describe a script, add its required components, attach it, find it by name, tell
// whether its behaviour is being destroyed, and give its type name.
const ScriptComponentHooks kScriptHooks = {
    [](MonoScript& script, ScriptAssetInfo& info) { info = AsFake(script).info; },
    [](GameObject& go, MonoScript& script, RequiredComponentAdder* add) {
        // The list is worked through in order and each type is checked just before its turn, so an
        // earlier addition can meet a later requirement: a Rigidbody brings a Transform, and a
        // Transform listed after it is skipped.
        for (const std::pair<int, FakeScript*>& type : AsFake(script).required)
        {
            // The adder's outcome is not looked at. A refused type, such as an abstract Collider,
            // therefore does not keep the types behind it from being added.
            if (!HasComponentOfType(go, type.first, type.second))
                add(go, type.first, type.second != nullptr ? AsScript(*type.second) : nullptr);
        }
    },
    [](Component& behaviour, MonoScript* script) { static_cast<UtilityTestScriptBehaviour&>(behaviour).script = script; },
    [](const char* className) -> MonoScript* {
        for (FakeScript* script : KnownScripts())
        {
            // Compares the asset's name, not typeName. With two scripts of the same name the one
            // listed first wins.
            if (script->info.name == className)
                return AsScript(*script);
        }
        // With no engine class of that name either, the utility then refuses with the text that
        // the class doesn't exist.
        return nullptr;
    },
    [](Component& behaviour) { return static_cast<UtilityTestScriptBehaviour&>(behaviour).destroying; },
    [](Component& behaviour) {
        MonoScript* script = static_cast<UtilityTestScriptBehaviour&>(behaviour).script;
        // A behaviour to which no script was attached gives an empty name rather than reading
        // through null.
        return script != nullptr ? AsFake(*script).typeName : std::string();
    },
};

// On top of the classes the time and player-loop tests of this executable register (the
// behaviour and delayed-call classes among them), once per process.
void RegisterTestClasses()
{
    RegisterMiscTestClassesOnce();
    // The registry is program-wide while SetUp runs before every test, so the registrations must
    // happen just once in the process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Transform();
    RegisterClass_Camera();
    // Abstract classes such as Renderer, Collider and Joint are registered as well: the test
    // classes derive from some of them, and others are added by name to provoke the refusal of
    // abstract types.
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_MeshFilter();
    RegisterClass_Rigidbody();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_MeshCollider();
    RegisterClass_CharacterController();
    RegisterClass_Joint();
    RegisterClass_HingeJoint();
    RegisterClass_NetworkView();
    RegisterClass_UtilityTestRecorder();
    RegisterClass_UtilityTestRenderer();
    RegisterClass_UtilityTestJoint();
    RegisterClass_UtilityTestScriptBehaviour();
    // Has to follow the registrations above, so that the registry it sets up includes them.
    Object::InitializeClassRegistry();
}

// Gives each test the hooks and an empty event list, and checks afterwards that the test left no
// game object behind. Objects made through Create are cleaned up by the fixture; objects made in
// another way must be destroyed by the test itself.
class GameObjectUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        InitializeMessageIdentifiers();
        InitializeMessageHandlers();
        SetScriptComponentHooks(&kScriptHooks);
        Events().clear();
        // A baseline instead of an assumed zero, so game objects that other tests of the same
        // executable keep alive do not disturb the count.
        m_GameObjectsBefore = LiveGameObjectCount();
    }

    void TearDown() override
    {
        // IDs are kept rather than pointers because a test may have destroyed the object already,
        // directly or along with its parent. Such an ID finds nothing and is skipped, where a
        // stored pointer would dangle.
        for (int id : m_Created)
        {
            if (GameObject* go = static_cast<GameObject*>(FindLoadedObject(id)))
                DestroyGameObjectHierarchy(*go);
        }
        // Also catches game objects that were made without Create and never destroyed.
        EXPECT_EQ(m_GameObjectsBefore, LiveGameObjectCount());
        // Comes after the destruction above, so script behaviours go away while the hooks are
        // still in place.
        SetScriptComponentHooks(nullptr);
        KnownScripts().clear();
        // The lock is a program-wide switch; resetting it here keeps a test that left it on from
        // blocking the destroys of the next one.
        SetDisableImmediateDestruction(false);
    }

    // Creates a game object that TearDown will destroy if the test does not. When a parent is
    // given, both objects need a Transform, because the results of the two queries are used
    // without a check. The reference is dead once the object is destroyed.
    GameObject& Create(const char* name, const std::vector<std::string>& components, GameObject* parent = nullptr)
    {
        GameObject& go = CreateGameObjectWithComponents(name, components);
        m_Created.push_back(go.GetInstanceID());
        if (parent != nullptr)
            go.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
        return go;
    }

    std::vector<int> m_Created;
    int m_GameObjectsBefore = 0;
};

TEST_F(GameObjectUtilityTest, CreatesComponentsInOrderWithTheirRequirementsFirst)
{
    // Neither a Transform nor a Rigidbody is named here. The renderer brings the first and the
    // joint the second, each placed before the component that needs it.
    GameObject& go = Create("Player", {"UtilityTestRenderer", "UtilityTestJoint"});
    EXPECT_STREQ("Player", go.GetName());
    EXPECT_TRUE(go.IsActive());
    // Two names give four components. The event list below covers just two of them, since
    // Transform and Rigidbody do not record.
    EXPECT_EQ((std::vector<std::string>{"Transform", "UtilityTestRenderer", "Rigidbody", "UtilityTestJoint"}),
              ComponentClasses(go));
    // Reset, awake as an active game object's component, reset again, reset from context, awake
    // as created from code.
    EXPECT_EQ((std::vector<std::string>{
                  "none/UtilityTestRenderer:Reset", "Player/UtilityTestRenderer:Awake:8",
                  "Player/UtilityTestRenderer:Reset", "Player/UtilityTestRenderer:ResetFromContext",
                  "Player/UtilityTestRenderer:Awake:4", "none/UtilityTestJoint:Reset", "Player/UtilityTestJoint:Awake:8",
                  "Player/UtilityTestJoint:Reset", "Player/UtilityTestJoint:ResetFromContext",
                  "Player/UtilityTestJoint:Awake:4"}),
              Events());
}

TEST_F(GameObjectUtilityTest, ComponentsOfAnInactiveGameObjectWakeWithModeZeroFirst)
{
    GameObject& go = Create("Sleeper", {});
    // Deactivated before the component is added: the first Awake then comes with mode 0, where an
    // active game object gives 8. The final Awake with mode 4 is the same in both cases.
    go.Deactivate(kNormalDeactivate);
    // A value that no refusal would produce, which shows that a successful add does not write to
    // the error text.
    std::string error = "untouched";
    Component* added = AddComponent(go, UtilityTestRecorder::GetClassIDStatic(), nullptr, &error);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("untouched", error);
    EXPECT_EQ((std::vector<std::string>{"none/UtilityTestRecorder:Reset", "Sleeper/UtilityTestRecorder:Awake:0",
                                        "Sleeper/UtilityTestRecorder:Reset",
                                        "Sleeper/UtilityTestRecorder:ResetFromContext",
                                        "Sleeper/UtilityTestRecorder:Awake:4"}),
              Events());
}

// Adding by class name to a game object that already holds some components.
TEST_F(GameObjectUtilityTest, AddsOrRefusesEachComponentWithItsText)
{
    // The game object is created with the existing components, then one more is added by name. The
    // last field is the full component list afterwards, for refusals too.
    struct Case
    {
        std::vector<std::string> existing;
        const char* added;
        const char* error;  // null: added
        std::vector<std::string> after;
    };
    // Rigidbody, MeshRenderer and Transform refuse a second one of the same class, while
    // HingeJoint and NetworkView allow it. Sharing a base is no obstacle: UtilityTestRenderer goes
    // beside MeshRenderer. Names may carry the "VemtaEngine." prefix, which the error texts drop.
    // An abstract Renderer is refused, yet the Transform it requires stays on the object, so
    // requirements are added before that refusal.
    const Case cases[] = {
        {{"Rigidbody"}, "Rigidbody",
         "Can't add component 'Rigidbody' to Thing because such a component is already added to the game object!",
         {"Transform", "Rigidbody"}},
        {{"MeshRenderer"}, "MeshRenderer",
         "Can't add component 'MeshRenderer' to Thing because such a component is already added to the game object!",
         {"Transform", "MeshRenderer"}},
        {{"Transform"}, "Transform",
         "Can't add component 'Transform' to Thing because such a component is already added to the game object!",
         {"Transform"}},
        {{"HingeJoint"}, "HingeJoint", nullptr, {"Transform", "Rigidbody", "HingeJoint", "HingeJoint"}},
        {{"NetworkView"}, "NetworkView", nullptr, {"NetworkView", "NetworkView"}},
        {{"SphereCollider"}, "BoxCollider", nullptr, {"Transform", "SphereCollider", "BoxCollider"}},
        {{"MeshRenderer"}, "UtilityTestRenderer", nullptr, {"Transform", "MeshRenderer", "UtilityTestRenderer"}},
        {{}, "MeshRenderer", nullptr, {"Transform", "MeshRenderer"}},
        {{}, "VemtaEngine.Camera", nullptr, {"Transform", "Camera"}},
        {{}, "Renderer",
         "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from "
         "'Renderer' instead.",
         {"Transform"}},
        {{}, "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead.",
         {"Transform"}},
        {{}, "GameObject", "Can't add component because 'GameObject' is not derived from Component.", {}},
        {{}, "VemtaEngine.DelayedCallManager",
         "Can't add component because 'DelayedCallManager' is not derived from Component.", {}},
        {{}, "Spaceship", "Can't add component because class 'Spaceship' doesn't exist!", {}},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Create("Thing", c.existing);
        // New for each case, so an empty text after a successful add cannot be hidden by an
        // earlier refusal.
        std::string error;
        Component* added = AddComponentByName(go, c.added, &error);
        if (c.error == nullptr)
        {
            EXPECT_NE(nullptr, added) << c.added;
            EXPECT_EQ("", error) << c.added;
        }
        else
        {
            EXPECT_EQ(nullptr, added) << c.added;
            EXPECT_EQ(c.error, error) << c.added;
        }
        EXPECT_EQ(c.after, ComponentClasses(go)) << c.added;
    }

    // By class ID, and without an error text.
    GameObject& go = Create("Thing", {"Rigidbody"});
    // The error pointer may be null; the null result is then the sole sign of the refusal.
    EXPECT_EQ(nullptr, AddComponent(go, Rigidbody::GetClassIDStatic(), nullptr, nullptr));
    EXPECT_EQ(nullptr, AddComponent(go, GameObject::GetClassIDStatic(), nullptr, nullptr));
}

TEST_F(GameObjectUtilityTest, FailedNamesAreLoggedAndTheRestStillAdded)
{
    // Must exist before the game object is created, because the errors arise during the creation.
    ScopedLogCapture log;
    // The second Rigidbody and the unknown Spaceship fail in the middle of the list; BoxCollider
    // stands last to show that the creation goes on after them.
    GameObject& go = Create("Mixed", {"Rigidbody", "Rigidbody", "Spaceship", "BoxCollider"});
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody", "BoxCollider"}), ComponentClasses(go));
    EXPECT_TRUE(log.HasError("Can't add component 'Rigidbody' to Mixed because such a component is already "
                             "added to the game object!"));
    EXPECT_TRUE(log.HasError("Can't add component because class 'Spaceship' doesn't exist!"));
    EXPECT_EQ(2u, log.Count());
}

TEST_F(GameObjectUtilityTest, ScriptsAreCheckedBeforeTheyAreAttached)
{
    struct Case
    {
        ScriptAssetInfo info;
        const char* error;
    };
    // The arguments are the script type, the editor flag, whether there is a class, and whether
    // that class is an interface. The name is the same throughout, so the texts differ by cause
    // alone.
    auto info = [](int type, bool editor, bool hasClass, bool isInterface) {
        ScriptAssetInfo result;
        result.scriptType = type;
        result.isEditorScript = editor;
        result.hasClass = hasClass;
        result.classIsInterface = isInterface;
        result.name = "Mover";
        return result;
    };
    // The order of the checks shows in the pairs. The first two cases have the same flags, and
    // type 4 gets the file name text although the script is also an editor script. Of the two
    // cases with type 5, the interface flag decides between the interface and the abstract text.
    const Case cases[] = {
        {info(4, true, true, false),
         "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {info(3, true, true, false),
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {info(-1, false, false, false),
         "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {info(5, false, true, true), "Can't add script behaviour Mover. The script can't be an interface!"},
        {info(5, false, true, false), "Can't add script behaviour Mover. The script class can't be abstract!"},
        {info(2, false, true, false), "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
        {info(0, false, false, false),
         "Can't add script behaviour 'Mover'. The script needs to derive from MonoBehaviour!"},
    };
    // One game object serves all cases; the check at the end then proves that no refusal left a
    // component behind.
    GameObject& go = Create("Scripted", {"Transform"});
    for (const Case& c : cases)
    {
        FakeScript script{c.info, "", {}};
        std::string error;
        EXPECT_EQ(nullptr, AddComponent(go, 114, AsScript(script), &error));
        EXPECT_EQ(c.error, error);
    }
    std::string error;
    // Class 114 without a script has a refusal of its own, made without any script asset to
    // describe.
    EXPECT_EQ(nullptr, AddComponent(go, 114, nullptr, &error));
    EXPECT_EQ("Can't add script behaviour because the script couldn't be found.", error);
    EXPECT_EQ(std::vector<std::string>{"Transform"}, ComponentClasses(go));
}

TEST_F(GameObjectUtilityTest, ScriptsBringTheComponentsTheyRequire)
{
    FakeScript helper{ScriptAssetInfo(), "Game.Helper", {}};
    // Type 0 together with a class is what passes the checks; the same type without a class is
    // refused.
    helper.info.scriptType = 0;
    helper.info.hasClass = true;
    helper.info.name = "Helper";
    // Rigidbody (engine class), an abstract Collider (refused, logged), the helper script, and
    // a Transform that the Rigidbody already brought.
    FakeScript mover{helper.info, "Game.Mover",
                     {{Rigidbody::GetClassIDStatic(), nullptr},
                      {Collider::GetClassIDStatic(), nullptr},
                      {114, &helper},
                      {Transform::GetClassIDStatic(), nullptr}}};
    // The info was copied from the helper, so the name must be replaced, or the lookup of "Mover"
    // would find nothing.
    mover.info.name = "Mover";
    KnownScripts() = {&helper, &mover};

    ScopedLogCapture log;
    GameObject& go = Create("Scripted", {});
    std::string error;
    Component* behaviour = AddComponentByName(go, "Mover", &error);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ("", error);
    EXPECT_EQ(AsScript(mover), static_cast<UtilityTestScriptBehaviour*>(behaviour)->script);
    // Index 0 and 1 are the Transform and the Rigidbody, index 2 the helper and index 3 the mover
    // itself: the required components precede the script that asks for them.
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody", "UtilityTestScriptBehaviour",
                                        "UtilityTestScriptBehaviour"}),
              ComponentClasses(go));
    EXPECT_EQ(AsScript(helper), static_cast<UtilityTestScriptBehaviour*>(go.GetComponentPtrAtIndex(2))->script);
    EXPECT_TRUE(log.HasError("Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' "
                             "or 'SphereCollider' or 'CapsuleCollider' or 'CharacterController' to the game object "
                             "'Scripted' first."));
    // The refused Collider is the single entry. A requirement that fails goes to the log, while
    // the caller's error text stays empty and the script is still added.
    EXPECT_EQ(1u, log.Count());

    EXPECT_EQ("Scripted (Game.Mover)", GetObjectDescription(behaviour));
    EXPECT_EQ("Scripted (VemtaEngine.Rigidbody)", GetObjectDescription(go.GetComponentPtrAtIndex(1)));
    EXPECT_EQ("Scripted (VemtaEngine.GameObject)", GetObjectDescription(&go));
    EXPECT_EQ("null", GetObjectDescription(nullptr));
}

// Destruction of a hierarchy: every game object is told, parents first, then deleted, children first.
TEST_F(GameObjectUtilityTest, DestroysHierarchiesParentsToldFirstChildrenDeletedFirst)
{
    // The tree is keeper with the children root and sibling, root with a and b, and a with a1.
    // Destroying root must leave keeper and sibling untouched.
    GameObject& keeper = Create("keeper", {"Transform"});
    GameObject& root = Create("root", {"Transform", "UtilityTestRecorder"}, &keeper);
    GameObject& a = Create("a", {"Transform", "UtilityTestRecorder"}, &root);
    Create("a1", {"Transform", "UtilityTestRecorder"}, &a);
    Create("b", {"Transform", "UtilityTestRecorder"}, &root);
    GameObject& sibling = Create("sibling", {"Transform"}, &keeper);
    Events().clear();

    DestroyObjectNow(&root, false);
    // The telling runs root, a, a1, b and the deletion a1, a, b, root, so every object still
    // exists while any of them is being told. The mode is 3 here; destroying a component alone
    // gives 2.
    EXPECT_EQ((std::vector<std::string>{
                  "root/UtilityTestRecorder:Deactivate:3", "root/UtilityTestRecorder:WillDestroy",
                  "a/UtilityTestRecorder:Deactivate:3", "a/UtilityTestRecorder:WillDestroy",
                  "a1/UtilityTestRecorder:Deactivate:3", "a1/UtilityTestRecorder:WillDestroy",
                  "b/UtilityTestRecorder:Deactivate:3", "b/UtilityTestRecorder:WillDestroy",
                  "a1/UtilityTestRecorder:Deleted", "a/UtilityTestRecorder:Deleted", "b/UtilityTestRecorder:Deleted",
                  "root/UtilityTestRecorder:Deleted"}),
              Events());
    Transform& keeperTransform = *keeper.QueryComponent<Transform>();
    // An assertion that ends the test on failure, because the next line reads child 0.
    ASSERT_EQ(1, keeperTransform.GetChildrenCount());
    EXPECT_EQ(sibling.QueryComponent<Transform>(), keeperTransform.GetChild(0));
    // Six game objects were created and four destroyed, which leaves keeper and sibling above the
    // baseline.
    EXPECT_EQ(m_GameObjectsBefore + 2, LiveGameObjectCount());
}

TEST_F(GameObjectUtilityTest, RefusedDestroysLeaveTheComponentInPlace)
{
    // The joint brings the Rigidbody, which brings the Transform, so one name sets up both
    // refusals.
    GameObject& go = Create("Body", {"HingeJoint"});
    Component* transform = go.QueryComponent<Transform>();
    Component* body = go.QueryComponentByClassID(Rigidbody::GetClassIDStatic());

    ScopedLogCapture log;
    DestroyObjectNow(transform, false);
    DestroyObjectNow(body, false);
    EXPECT_TRUE(log.HasError("Can't destroy Transform component. If you want to destroy the game object please "
                             "call 'Destroy' on the game object instead. Destroying the transform component is "
                             "not allowed."));
    EXPECT_TRUE(log.HasError("Can't remove Rigidbody because HingeJoint depends on it"));
    EXPECT_EQ((std::vector<std::string>{"Transform", "Rigidbody", "HingeJoint"}), ComponentClasses(go));

    // Forced, the requirement is ignored.
    DestroyObjectNow(body, true);
    // The joint stays although its Rigidbody is gone: forcing skips the dependency check and does
    // not remove the dependents.
    EXPECT_EQ((std::vector<std::string>{"Transform", "HingeJoint"}), ComponentClasses(go));
    // Still the two entries of the refusals; the forced destroy logged nothing.
    EXPECT_EQ(2u, log.Count());
}

TEST_F(GameObjectUtilityTest, DestroyingAComponentDeactivatesWarnsAndRemovesIt)
{
    GameObject& go = Create("Holder", {"Transform", "UtilityTestRecorder"});
    Events().clear();
    DestroyObjectNow(go.GetComponentPtrAtIndex(1), false);
    EXPECT_EQ((std::vector<std::string>{"Holder/UtilityTestRecorder:Deactivate:2",
                                        "Holder/UtilityTestRecorder:WillDestroy",
                                        "Holder/UtilityTestRecorder:Deleted"}),
              Events());
    EXPECT_EQ(std::vector<std::string>{"Transform"}, ComponentClasses(go));

    // A handler of the deactivation that destroys the component ends the first destroy quietly.
    GameObject& other = Create("Other", {"UtilityTestRecorder"});
    UtilityTestRecorder& recorder = static_cast<UtilityTestRecorder&>(*other.GetComponentPtrAtIndex(0));
    // Lives outside the recorder, which is deleted inside the handler, so the flag can still be
    // read and written after that.
    bool destroyedByHandler = false;
    recorder.record.onDeactivate = [&destroyedByHandler](Component& self) {
        // The nested destroy deactivates the component again and so comes back to this handler.
        // Without the flag it would recurse without end.
        if (destroyedByHandler)
            return;
        destroyedByHandler = true;
        DestroyObjectNow(&self, false);
    };
    ScopedLogCapture log;
    Events().clear();
    DestroyObjectNow(&recorder, false);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(0, other.GetComponentCount());
    // The outer destroy deactivates, the nested one deactivates, warns and deletes. The outer one
    // must then notice that its component is gone and stop, so WillDestroy and Deleted appear
    // once.
    EXPECT_EQ((std::vector<std::string>{"Other/UtilityTestRecorder:Deactivate:2", "Other/UtilityTestRecorder:Deactivate:2",
                                        "Other/UtilityTestRecorder:WillDestroy", "Other/UtilityTestRecorder:Deleted"}),
              Events());
}

TEST_F(GameObjectUtilityTest, DestroyingTwiceIsRefusedWithItsText)
{
    const std::string twice =
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    GameObject& go = Create("Twice", {"UtilityTestRecorder"});
    UtilityTestRecorder& recorder = static_cast<UtilityTestRecorder&>(*go.GetComponentPtrAtIndex(0));
    GameObject* goPointer = &go;
    // Runs while the destruction of the game object is under way, and tries to destroy both that
    // object and the component being told.
    recorder.record.onWillDestroy = [goPointer](Component& self) {
        DestroyObjectNow(goPointer, false);
        DestroyObjectNow(&self, false);
    };
    ScopedLogCapture log;
    DestroyObjectNow(&go, false);
    // One refusal for the game object and one for its component.
    EXPECT_EQ(2u, log.CountContaining(twice));

    // A script behaviour whose own destruction has begun.
    GameObject& scripted = Create("Scripted", {});
    FakeScript script{ScriptAssetInfo(), "S", {}};
    script.info.scriptType = 0;
    script.info.hasClass = true;
    UtilityTestScriptBehaviour& behaviour =
        static_cast<UtilityTestScriptBehaviour&>(*AddComponent(scripted, 114, AsScript(script), nullptr));
    behaviour.onWillDestroy = [](Component& self) { DestroyObjectNow(&self, false); };
    // Drops the two refusals from the first half, so that the count below covers the script
    // behaviour alone.
    log.Clear();
    DestroyObjectNow(&behaviour, false);
    EXPECT_EQ(1u, log.CountContaining(twice));
    // The refused nested call does not stop the outer destroy, which still removes the behaviour.
    EXPECT_EQ(0, scripted.GetComponentCount());
}

TEST_F(GameObjectUtilityTest, ObjectsWithoutGameObjectAreDeletedDirectly)
{
    Component* loose = static_cast<Component*>(Object::Produce(UtilityTestRecorder::GetClassIDStatic()));
    // Taken before the destroy, as the pointer cannot be read afterwards; the lookups by ID then
    // show that both objects are gone.
    const int looseID = loose->GetInstanceID();
    Object* manager = Object::Produce(DelayedCallManager::GetClassIDStatic());
    const int managerID = manager->GetInstanceID();
    Events().clear();
    DestroyObjectNow(loose, false);
    DestroyObjectNow(manager, false);
    DestroyObjectNow(nullptr, false);
    // No Deactivate entry: without a game object the component is told of its destruction and
    // deleted at once. The owner reads "none" because it never had one.
    EXPECT_EQ((std::vector<std::string>{"none/UtilityTestRecorder:WillDestroy", "none/UtilityTestRecorder:Deleted"}),
              Events());
    EXPECT_EQ(nullptr, FindLoadedObject(looseID));
    EXPECT_EQ(nullptr, FindLoadedObject(managerID));
}

// While physics delivers its callbacks every immediate destroy is refused; a queued one runs at
// the next delayed-call pass.
TEST_F(GameObjectUtilityTest, QueuedDestroyRunsWhenImmediateDestructionIsLocked)
{
    DelayedCallManager* calls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic()));
    // Puts the manager in its table slot, so that the queued destroys end up in the instance whose
    // passes the test runs by hand.
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = calls;

    GameObject& go = Create("Target", {"Transform"});
    const int id = go.GetInstanceID();
    ScopedLogCapture log;
    SetDisableImmediateDestruction(true);
    DestroyObjectNow(&go, false);
    EXPECT_TRUE(log.HasError("Destroying object immediately is not permitted during physics trigger and contact "
                             "callbacks. You must use Destroy instead."));
    // The log entry carries the ID of the object whose destroy was refused, so the message can be
    // traced to it.
    EXPECT_EQ(id, log.Entries().front().instanceID);
    EXPECT_EQ(&go, FindLoadedObject(id));

    // Queuing is accepted while the lock is on, since nothing is destroyed yet. The lock is lifted
    // before the passes run.
    QueueDelayedDestroy(&go, 0.0f);
    SetDisableImmediateDestruction(false);
    calls->Update(DelayedCallManager::kRunStartupFrame);
    // The pass of the start-up frame leaves the call pending; the dynamic frame-rate pass below
    // carries it out, even with a delay of 0.
    EXPECT_EQ(&go, FindLoadedObject(id));
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, FindLoadedObject(id));
    EXPECT_EQ(0u, calls->GetPendingCallCount());

    // Null is accepted, and nothing is pending after the next pass.
    QueueDelayedDestroy(nullptr, 0.0f);
    calls->Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_EQ(0u, calls->GetPendingCallCount());
    Object::DestroyAndDelete(calls);
}

TEST_F(GameObjectUtilityTest, DestroysAHundredThousandLevelHierarchyWithoutDeepRecursion)
{
    // Deep enough that one nested call per level would mean 100000 stack frames.
    const int kDepth = 100000;
    std::vector<Transform*> chain;
    // Made without Create, so TearDown does not know these objects; the single destroy below has
    // to remove them all.
    for (int i = 0; i < kDepth; ++i)
        chain.push_back(CreateGameObjectWithComponents("level", {"Transform"}).QueryComponent<Transform>());
    // Halves linked pairwise keep the build at n log n.
    std::function<void(size_t, size_t)> link = [&](size_t begin, size_t end) {
        // The range is half-open, and a single transform has nothing to link.
        if (end - begin < 2)
            return;
        const size_t middle = begin + (end - begin) / 2;
        link(begin, middle);
        link(middle, end);
        // Hangs the top of the second half under the bottom of the first. For four transforms, 1
        // goes under 0, then 3 under 2, then 2 under 1, which gives the chain 0-1-2-3. The halving
        // keeps this function's own recursion to about 17 levels.
        chain[middle]->SetParent(chain[middle - 1], 0);
    };
    link(0, chain.size());
    // Proves that the chain really is one line, with 99999 ancestors above the last transform,
    // before its destruction is tested.
    ASSERT_EQ(kDepth - 1, chain.back()->CountParents());

    DestroyObjectNow(chain.front()->GetGameObjectPtr(), false);
    EXPECT_EQ(m_GameObjectsBefore, LiveGameObjectCount());
}
}
