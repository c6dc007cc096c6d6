/*
 * Checks how a game object passes activation, deactivation, destruction, layer and tag changes on
 * to its components, and how it moves between the global lists of active objects. The test
 * components append a line to one shared event list for each call they get, so comparing that list
 * checks both the calls and their order. Tests clear it right before the step they examine,
 * because building the scene records events as well. List membership is read directly from the
 * tagged and untagged active lists.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

class GameObjectActivation : public ::testing::Test
{
protected:
    // A reference to the shared list, not a copy, so events recorded by components during a test
    // appear here at once.
    Events& events = GameObjectTestEvents();
    GameObjectTestScope scope;

    // Nodes don't compare as game objects, so the walk goes through each node's owner. The cast
    // relies on these lists holding nothing but ListNode<GameObject> nodes.
    static bool IsLinkedIn(IntrusiveList& list, GameObject& go)
    {
        for (IntrusiveListNode* node = list.Begin(); node != list.End(); node = node->GetNext())
        {
            if (static_cast<ListNode<GameObject>*>(node)->GetOwner() == &go)
                return true;
        }
        return false;
    }
    // Linking appends, so the last owner is the game object linked most recently; an empty list
    // gives null.
    static GameObject* LastOf(IntrusiveList& list)
    {
        IntrusiveListNode* last = list.GetLast();
        return last != nullptr ? static_cast<ListNode<GameObject>*>(last)->GetOwner() : nullptr;
    }
};

TEST_F(GameObjectActivation, ActivationWakesEveryComponentInListOrderThenLinksTheGameObject)
{
    GameObject& go = scope.NewGameObject("Sleeper", false);
    scope.Add<TestRecorder>(go, "a");
    scope.Add<TestRecordingBehaviour>(go, "beh");
    scope.Add<TestRecorder>(go, "b");
    EXPECT_FALSE(IsLinkedIn(GetActiveUntaggedGameObjects(), go));
    events.clear();

    go.Activate();
    EXPECT_TRUE(go.IsActive());
    // The events follow the order in which the components were added. The behaviour records
    // AddToManager where the recorders record Awake.
    EXPECT_EQ(events, (Events{"a:Awake:8", "beh:AddToManager", "b:Awake:8"}));
    EXPECT_EQ(LastOf(GetActiveUntaggedGameObjects()), &go);

    // Activating an active game object must do nothing, or components would be woken twice.
    events.clear();
    go.Activate();
    EXPECT_TRUE(events.empty());
}

TEST_F(GameObjectActivation, ActivationPointsEveryComponentBackAtItsGameObject)
{
    GameObject& first = scope.NewGameObject("First", false);
    GameObject& second = scope.NewGameObject("Second");
    TestRecorder& shared = scope.Add<TestRecorder>(first, "shared");
    // Adding the component to a second game object redirects its back pointer while the first
    // still lists it. That sets up a wrong pointer for the activation below to repair.
    second.AddComponentInternal(shared);
    ASSERT_EQ(shared.GetGameObjectPtr(), &second);

    first.Activate();
    EXPECT_EQ(shared.GetGameObjectPtr(), &first);
    // Takes the shared component out of the second game object, so only the first still lists it
    // when the scope cleans up.
    second.RemoveComponentAtIndex(0);
}

TEST_F(GameObjectActivation, DeactivationTellsEveryComponentItsModeAndUnlinks)
{
    for (int mode : {kNormalDeactivate, kWillUnloadSceneDeactivate})
    {
        SCOPED_TRACE(mode);
        GameObject& go = scope.NewGameObject("Worker");
        TestRecorder& a = scope.Add<TestRecorder>(go, "a");
        a.supportedMessages = kHasOnWillRenderObject;
        // The test wrote supportedMessages directly, which the game object can't notice, so the
        // mask has to be recomputed by hand.
        go.RefreshSupportedMessages();
        scope.Add<TestRecordingBehaviour>(go, "beh");
        scope.Add<TestRecorder>(go, "b");
        events.clear();

        go.Deactivate(mode);
        const std::string m = std::to_string(mode);
        EXPECT_EQ(events, (Events{"a:Deactivate:" + m, "beh:RemoveFromManager", "b:Deactivate:" + m}));
        EXPECT_FALSE(go.IsActive());
        EXPECT_FALSE(IsLinkedIn(GetActiveUntaggedGameObjects(), go));
        // Deactivation does not recompute the mask.
        EXPECT_EQ(go.GetSupportedMessages(), static_cast<std::uint32_t>(kHasOnWillRenderObject));

        // A second deactivation is silent, just like a second activation.
        events.clear();
        go.Deactivate(mode);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(GameObjectActivation, WillDestroyDeactivatesWithModeThreeThenWarnsEveryComponent)
{
    GameObject& go = scope.NewGameObject("Doomed");
    scope.Add<TestRecorder>(go, "a");
    scope.Add<TestRecorder>(go, "b");
    events.clear();

    go.WillDestroyGameObject();
    // Two full passes are expected: all components are deactivated before the first one hears
    // WillDestroy, so none gets that warning while another is still active.
    EXPECT_EQ(events, (Events{"a:Deactivate:3", "b:Deactivate:3", "a:WillDestroy", "b:WillDestroy"}));
    EXPECT_TRUE(go.IsDestroying());

    // The mask stays uncomputed from now on, even when the game object is woken again.
    go.Activate();
    go.RefreshSupportedMessages();
    EXPECT_EQ(go.GetSupportedMessages(), kSupportsAllMessages);
}

TEST_F(GameObjectActivation, TheMaskIsTheUnionOfTheComponentsAndChangesAreAnnounced)
{
    GameObject& go = scope.NewGameObject("Masked");
    TestRecorder& a = scope.Make<TestRecorder>("a");
    a.supportedMessages = kHasCollisionStay;
    TestRecorder& b = scope.Make<TestRecorder>("b");
    b.supportedMessages = kHasOnWillRenderObject;

    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::uint32_t mask;
        Events announced;
    };
    // The steps build on each other and must stay in this order. The masks combine by OR: a brings
    // 1, b adds 16, which gives 17. Components are told only when the value changes, so the silent
    // component and the plain refresh announce nothing. While inactive, a refresh sets
    // kSupportsAllMessages without telling anyone; waking up brings back 17 and announces it.
    const Step steps[] = {
        {"add a", [&] { go.AddComponentInternal(a); }, 1, {"a:MaskChanged:1"}},
        {"add b", [&] { go.AddComponentInternal(b); }, 17, {"a:MaskChanged:17", "b:MaskChanged:17"}},
        {"add silent", [&] { scope.Add<TestSilentComponent>(go); }, 17, {}},
        {"refresh unchanged", [&] { go.RefreshSupportedMessages(); }, 17, {}},
        {"deactivate and refresh", [&] { go.Deactivate(kNormalDeactivate); go.RefreshSupportedMessages(); },
         kSupportsAllMessages, {}},
        {"activate and awake", [&] { go.Activate(); go.Awake(kDefaultAwake); }, 17,
         {"a:MaskChanged:17", "b:MaskChanged:17"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        events.clear();
        step.action();
        EXPECT_EQ(go.GetSupportedMessages(), step.mask);
        // Activation also records other events, so only the mask changes are picked out for the
        // comparison.
        Events announced;
        for (const std::string& e : events)
        {
            if (e.find("MaskChanged") != std::string::npos)
                announced.push_back(e);
        }
        EXPECT_EQ(announced, step.announced);
    }
}

TEST_F(GameObjectActivation, LayersAboveThirtyOneAreRefusedWithTheirMessage)
{
    GameObject& go = scope.NewGameObject("Layered");
    scope.Add<TestRecorder>(go, "a");
    events.clear();

    go.SetLayer(31);
    EXPECT_EQ(go.GetLayer(), 31u);
    EXPECT_EQ(events, (Events{"a:OnLayersChanged"}));

    // 32 is the first value past the range, and 0xFFFFFFFF is what -1 becomes as an unsigned
    // layer. Both must leave layer 31 in place and tell no component.
    for (std::uint32_t bad : {32u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(bad);
        events.clear();
        ScopedLogCapture log;
        go.SetLayer(bad);
        EXPECT_EQ(go.GetLayer(), 31u);
        EXPECT_TRUE(events.empty());
        std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message,
                  "A game object can only be in one layer. The layer needs to be in the range [0...32]");
        EXPECT_EQ(entries[0].file, "Runtime/BaseClasses/GameObject");
        EXPECT_EQ(entries[0].line, 392);
        EXPECT_EQ(entries[0].mode, 1);
    }
}

TEST_F(GameObjectActivation, TagsMoveGameObjectsBetweenTheActiveListsAndAreFoundInListOrder)
{
    GameObject& first = scope.NewGameObject("First");
    GameObject& second = scope.NewGameObject("Second");
    GameObject& sleeping = scope.NewGameObject("Sleeping", false);
    scope.Add<TestRecorder>(first, "first");
    events.clear();

    // Giving an active game object a tag takes it out of the untagged list and appends it to the
    // tagged one. Components hear of it through the same call as for a layer change.
    first.SetTag(kMainCameraTag);
    EXPECT_EQ(events, (Events{"first:OnLayersChanged"}));
    EXPECT_FALSE(IsLinkedIn(GetActiveUntaggedGameObjects(), first));
    EXPECT_EQ(LastOf(GetActiveTaggedGameObjects()), &first);

    second.SetTag(kMainCameraTag);
    // An inactive game object takes the tag but is linked in no active list, so searches by tag
    // don't find it.
    sleeping.SetTag(kMainCameraTag);
    EXPECT_FALSE(IsLinkedIn(GetActiveTaggedGameObjects(), sleeping));

    EXPECT_EQ(FindGameObjectWithTag(kMainCameraTag), &first);
    EXPECT_EQ(FindGameObjectWithTag(kUntagged), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(9), nullptr);

    // A relink appends: waking the first one again puts it behind the second.
    first.Awake(kDefaultAwake);
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(kMainCameraTag, found);
    EXPECT_EQ(found, (std::vector<GameObject*>{&second, &first}));

    // Clearing the tag moves the first game object back to the end of the untagged list, which
    // leaves the second as the first match.
    first.SetTag(kUntagged);
    EXPECT_EQ(LastOf(GetActiveUntaggedGameObjects()), &first);
    EXPECT_EQ(FindGameObjectWithTag(kMainCameraTag), &second);
}

TEST_F(GameObjectActivation, TheMainCameraIsTheFirstEnabledCameraOnAMainCameraTaggedGameObject)
{
    GameObject& noCamera = scope.NewGameObject("NoCamera");
    GameObject& disabledCamera = scope.NewGameObject("DisabledCamera");
    GameObject& enabledCamera = scope.NewGameObject("EnabledCamera");
    GameObject& untaggedCamera = scope.NewGameObject("UntaggedCamera");
    scope.Add<TestRecorder>(noCamera, "n");
    scope.Add<Camera>(disabledCamera).SetEnabled(false);
    Camera& main = scope.Add<Camera>(enabledCamera);
    scope.Add<Camera>(untaggedCamera);
    // The tagging order is the search order, so the lookup must pass over a game object without a
    // camera and one whose camera is disabled before it reaches the right one.
    for (GameObject* go : {&noCamera, &disabledCamera, &enabledCamera})
        go->SetTag(kMainCameraTag);

    EXPECT_EQ(FindMainCamera(), &main);
    // The untagged game object still has a camera, yet the answer is null: there is no fallback to
    // cameras without the tag.
    main.SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
}
}
