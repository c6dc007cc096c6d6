/*
 * Exercises the component list of a game object: adding, removing, class queries, inherited names
 * and hide flags, resets, consistency repair and bulk deletion. A test builds its objects through
 * the scope, runs an operation, and checks the resulting list, links and masks. Where the order of
 * callbacks matters, it also compares the strings that the recorders append to one process-wide
 * event list. That list keeps what setup recorded, so it has to be emptied just before the
 * operation under test.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

class GameObjectComponents : public ::testing::Test
{
protected:
    // Bound to a static vector. The scope constructed after it empties that vector, so a test
    // starts without events from an earlier one.
    Events& events = GameObjectTestEvents();
    GameObjectTestScope scope;
};

// Mode 8 goes to a component woken under an active game object, mode 0 under an inactive one. The
// new component wakes first, then the announcement walks the list in order, so a hears of b before
// b hears of itself.
TEST_F(GameObjectComponents, AddingWakesWithTheActiveStateAndAnnouncesTheNewComponentToAll)
{
    struct Case
    {
        bool active;
        Events expected;
    };
    // The active case has a single MaskChanged: adding a takes the mask from kSupportsAllMessages
    // to 2, and adding b, which supports 0, gives 2 | 0 = 2, so there is no change to report.
    const Case cases[] = {
        {true,
         {"a:Awake:8", "a:OnDidAddComponent:a", "a:MaskChanged:2", "b:Awake:8", "a:OnDidAddComponent:b",
          "b:OnDidAddComponent:b"}},
        // An inactive game object keeps its mask uncomputed, so nobody hears of a mask change.
        {false, {"a:Awake:0", "a:OnDidAddComponent:a", "b:Awake:0", "a:OnDidAddComponent:b", "b:OnDidAddComponent:b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.active ? "active" : "inactive");
        GameObject& go = scope.NewGameObject("Holder", c.active);
        TestRecorder& a = scope.Make<TestRecorder>("a");
        // Set before the add, because adding is what makes the game object gather the masks.
        a.supportedMessages = kHasCollisionEnterExit;
        TestRecorder& b = scope.Make<TestRecorder>("b");
        events.clear();

        go.AddComponentInternal(a);
        go.AddComponentInternal(b);

        EXPECT_EQ(events, c.expected);
        ASSERT_EQ(go.GetComponentCount(), 2);
        EXPECT_EQ(go.GetComponentPtrAtIndex(0), &a);
        EXPECT_EQ(go.GetComponentPtrAtIndex(1), &b);
        EXPECT_EQ(go.GetComponentClassIDAtIndex(1), TestRecorder::GetClassIDStatic());
        EXPECT_EQ(b.GetGameObjectPtr(), &go);
        EXPECT_EQ(go.GetSupportedMessages(), c.active ? 2u : kSupportsAllMessages);
    }
}

TEST_F(GameObjectComponents, RemovingDetachesTheComponentAndMovesLaterEntriesUp)
{
    GameObject& go = scope.NewGameObject("Holder");
    TestRecorder& a = scope.Add<TestRecorder>(go, "a");
    TestRecorder& b = scope.Add<TestRecorder>(go, "b");
    TestRecorder& c = scope.Add<TestRecorder>(go, "c");
    b.supportedMessages = kHasCollisionStay;
    // The field was changed after b was attached, which the game object can't notice by itself.
    // The refresh takes its mask from 0 to 1.
    go.RefreshSupportedMessages();
    EXPECT_EQ(go.GetSupportedMessages(), 1u);
    events.clear();

    go.RemoveComponentAtIndex(1);

    EXPECT_EQ(go.GetComponentCount(), 2);
    EXPECT_EQ(go.GetComponentIndex(&a), 0);
    EXPECT_EQ(go.GetComponentIndex(&c), 1);
    EXPECT_EQ(go.GetComponentIndex(&b), -1);
    EXPECT_EQ(b.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(go.GetSupportedMessages(), 0u);
    // The mask falls from 1 to 0 after b has left the list, so a and c are told and b is not.
    // Detaching sends b no Deactivate or WillDestroy either.
    EXPECT_EQ(events, (Events{"a:MaskChanged:0", "c:MaskChanged:0"}));
    // Removal detaches without deleting, so b is still alive here. The scope looks its components
    // up by ID and won't find this one again.
    Object::DestroyAndDelete(&b);
}

TEST_F(GameObjectComponents, ClassQueriesTestTheStoredClassAgainstTheDerivedFromTable)
{
    GameObject& go = scope.NewGameObject("Holder");
    Component& transform = scope.Add<Transform>(go);
    TestRecorder& recorder = scope.Add<TestRecorder>(go, "r");
    Component& box = scope.Add<BoxCollider>(go);
    scope.Add<TestDerivedRecorder>(go, "d");
    Component& camera = scope.Add<Camera>(go);
    scope.Add<TestRecordingBehaviour>(go, "beh");

    struct Case
    {
        int classID;
        Component* first;
        int count;
    };
    // The first match is taken in list order, and derived classes count. Behaviour matches the
    // camera and the recording behaviour, TestRecorder matches r and d, and Component matches the
    // six entries.
    const Case cases[] = {
        {Behaviour::GetClassIDStatic(), &camera, 2},
        {TestRecorder::GetClassIDStatic(), &recorder, 2},
        {Collider::GetClassIDStatic(), &box, 1},
        {Component::GetClassIDStatic(), &transform, 6},
        {Rigidbody::GetClassIDStatic(), nullptr, 0},
        {GameObject::GetClassIDStatic(), nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::ClassIDToString(c.classID));
        EXPECT_EQ(go.QueryComponentByClassID(c.classID), c.first);
        EXPECT_EQ(go.CountDerivedComponents(c.classID), c.count);
    }
    // Asked through a component, the query searches the game object that holds it, so a recorder
    // can find the camera beside it.
    EXPECT_EQ(recorder.QueryComponent<Camera>(), &camera);
    EXPECT_EQ(go.QueryComponent<Transform>(), &transform);
}

TEST_F(GameObjectComponents, ComponentNamesAreTheirGameObjectsOrTheirClassNameWithout)
{
    GameObject& go = scope.NewGameObject("Player");
    TestRecorder& attached = scope.Add<TestRecorder>(go, "a");
    EXPECT_STREQ(attached.GetName(), "Player");
    // Renaming an attached component renames its game object. A loose one has nowhere to store a
    // name, so the call further down has no effect.
    attached.SetName("Hero");
    EXPECT_STREQ(go.GetName(), "Hero");

    Object* loose = Object::Produce(TestRecorder::GetClassIDStatic());
    EXPECT_STREQ(loose->GetName(), "TestRecorder");
    loose->SetName("Ignored");
    EXPECT_STREQ(loose->GetName(), "TestRecorder");
    Object::DestroyAndDelete(loose);
}

TEST_F(GameObjectComponents, HideFlagsPassFromTheGameObjectToItsComponents)
{
    GameObject& go = scope.NewGameObject("Holder");
    // Set before the add, to show that attaching hands the current flags to the new component.
    go.SetHideFlags(5);
    TestRecorder& a = scope.Add<TestRecorder>(go, "a");
    EXPECT_EQ(a.GetHideFlags(), 5u);

    // Attached while the flags are still 5, so the 3 expected below shows that a later change also
    // reaches components already in the list.
    TestRecorder& b = scope.Add<TestRecorder>(go, "b");
    go.SetHideFlags(0x13);  // only the low four bits are kept
    EXPECT_EQ(go.GetHideFlags(), 3u);
    EXPECT_EQ(a.GetHideFlags(), 3u);
    EXPECT_EQ(b.GetHideFlags(), 3u);
}

TEST_F(GameObjectComponents, ResetsClearTagLayerAndUnloadedStateKeepsTheComponentsAlive)
{
    GameObject& go = scope.NewGameObject("Holder");
    go.SetLayer(7);
    go.SetTag(3);
    go.Reset();
    EXPECT_EQ(go.GetLayer(), 0u);
    EXPECT_EQ(go.GetTag(), 0u);

    TestRecorder& a = scope.Add<TestRecorder>(go, "a");
    go.SetHideFlags(6);
    // Empties the list without visiting the components, so a keeps its link and its flags of 6.
    // The two sides disagree until a is reset as well.
    go.ResetToUnloadedState();
    EXPECT_EQ(go.GetComponentCount(), 0);
    EXPECT_EQ(go.GetHideFlags(), 0u);
    EXPECT_EQ(a.GetGameObjectPtr(), &go);
    EXPECT_EQ(a.GetHideFlags(), 6u);

    a.ResetToUnloadedState();
    EXPECT_EQ(a.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(a.GetHideFlags(), 0u);
    Object::DestroyAndDelete(&a);
}

TEST_F(GameObjectComponents, NewGameObjectsAreResetNamedAwokenAndActivated)
{
    GameObject& go = scope.NewGameObject("Fresh");
    EXPECT_STREQ(go.GetName(), "Fresh");
    EXPECT_TRUE(go.IsActive());
    EXPECT_EQ(go.GetLayer(), 0u);
    // Woken while still inactive, so the mask is computed only when a component arrives.
    EXPECT_EQ(go.GetSupportedMessages(), kSupportsAllMessages);
    // This component supports no messages, so computing the mask on arrival replaces
    // kSupportsAllMessages with 0.
    scope.Add<TestSilentComponent>(go);
    EXPECT_EQ(go.GetSupportedMessages(), 0u);

    // Produce alone leaves the object inactive, unnamed and with a mask of 0. The state checked
    // above comes from the setup steps that follow it.
    GameObject* raw = static_cast<GameObject*>(Object::Produce(GameObject::GetClassIDStatic()));
    EXPECT_FALSE(raw->IsActive());
    EXPECT_EQ(raw->GetSupportedMessages(), 0u);
    EXPECT_STREQ(raw->GetName(), "");
    Object::DestroyAndDelete(raw);
}

TEST_F(GameObjectComponents, ResettingAComponentToDefaultsWakesItWithModeZero)
{
    GameObject& go = scope.NewGameObject("Holder");
    TestRecorder& a = scope.Add<TestRecorder>(go, "a");
    events.clear();
    ResetComponentToDefaults(a);
    // Mode 0 is used although the game object is active, unlike the 8 that adding would pass.
    EXPECT_EQ(events, (Events{"a:Awake:0"}));
}

TEST_F(GameObjectComponents, ConsistencyRepairDropsComponentsThatBelongToAnotherGameObject)
{
    GameObject& first = scope.NewGameObject("First");
    GameObject& second = scope.NewGameObject("Second");
    TestRecorder& kept = scope.Add<TestRecorder>(first, "kept");
    TestRecorder& stolen = scope.Add<TestRecorder>(first, "stolen");
    // The same component listed in two game objects: its link names the second.
    second.AddComponentInternal(stolen);

    ScopedLogCapture log;
    first.CheckConsistency();

    ASSERT_EQ(first.GetComponentCount(), 1);
    EXPECT_EQ(first.GetComponentPtrAtIndex(0), &kept);
    // The repair changes the flags of the component it drops, even though that component now
    // belongs to the second game object. Its link is left alone.
    EXPECT_EQ(stolen.GetHideFlags(), 13u);
    EXPECT_EQ(stolen.GetGameObjectPtr(), &second);
    std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Failed to load component (TestRecorder)! Removing it!");
    EXPECT_EQ(entries[0].file, "Runtime/BaseClasses/GameObject");
    EXPECT_EQ(entries[0].line, 369);
    EXPECT_EQ(entries[0].mode, 1);
    EXPECT_EQ(entries[0].instanceID, first.GetInstanceID());

    // A consistent game object is left as it is.
    log.Clear();
    second.CheckConsistency();
    EXPECT_EQ(second.GetComponentCount(), 1);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GameObjectComponents, DeleteWithLoadedComponentsDeletesWithoutMessages)
{
    GameObject* go = static_cast<GameObject*>(Object::Produce(GameObject::GetClassIDStatic()));
    InitializeNewGameObject(*go, "Collected");
    Component* a = static_cast<Component*>(Object::Produce(TestRecorder::GetClassIDStatic()));
    Component* b = static_cast<Component*>(Object::Produce(TestRecorder::GetClassIDStatic()));
    go->AddComponentInternal(*a);
    go->AddComponentInternal(*b);
    // The IDs are copied first because the three pointers dangle after the deletion.
    const int ids[] = {go->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID()};
    // Counted after initialization has activated the object, so the deletion must lower the size
    // by exactly one.
    const size_t activeBefore = GetActiveUntaggedGameObjects().Size();
    events.clear();

    go->DeleteWithLoadedComponents();

    for (int id : ids)
        EXPECT_EQ(FindLoadedObject(id), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GetActiveUntaggedGameObjects().Size(), activeBefore - 1);
}
}
