/*
 * Checks how messages travel from a sender to the handlers registered for component classes.
 * Sending walks the component list of a game object, looks up the handler for the class of each
 * entry, and returns the number of components visited, whether or not they handled anything.
 * Handlers append to the shared event list and then run an optional hook, which the tests use to
 * change the list, the switches or the set of game objects in the middle of a pass. The events are
 * cleared after setup, since attaching components records some too.
 */
#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

class GameObjectMessages : public ::testing::Test
{
protected:
    Events& events = GameObjectTestEvents();
    GameObjectTestScope scope;

    // Wraps the level number as an int parameter, the type that the recorder's handler reads back.
    static int SendLevelLoaded(GameObject& go, int level)
    {
        return go.SendMessage(kOnLevelWasLoaded, level, kIntParameterClass);
    }
};

TEST_F(GameObjectMessages, MessagesReachTheComponentsWhoseClassHandlesThem)
{
    GameObject& go = scope.NewGameObject("Mixed");
    scope.Add<TestRecorder>(go, "a");
    scope.Add<TestSilentComponent>(go);
    scope.Add<TestDerivedRecorder>(go, "d");
    scope.Add<TestScriptLike>(go);

    struct Case
    {
        const char* what;
        std::function<int()> send;
        Events expected;
    };
    const Case cases[] = {
        // The derived class's own handler wins over its base's.
        {"layers", [&] { return go.SendMessage(kOnLayersChanged); }, {"a:OnLayersChanged", "d:DerivedOnLayersChanged"}},
        // Inherited from the base; the script-like class gets every script message.
        {"level", [&] { return SendLevelLoaded(go, 7); },
         {"a:OnLevelWasLoaded:7", "d:OnLevelWasLoaded:7", "script:OnLevelWasLoaded"}},
        {"quit", [&] { return go.SendMessage(kOnApplicationQuit); }, {"script:OnApplicationQuit"}},
        {"transform", [&] { return go.SendMessage(kOnTransformChanged, 1, kIntParameterClass); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events.clear();
        // The result is 4 even for the transform message, which no component here handles.
        EXPECT_EQ(c.send(), 4);
        EXPECT_EQ(events, c.expected);
    }
}

// A plain handler is enough for a yes, while an all-messages handler is asked through its check
// function. That check doesn't filter delivery: the script-like class answers no for
// OnApplicationQuit here, yet receives it when it is sent in the test above.
TEST_F(GameObjectMessages, WillHandleMessageAsksEveryHandlingComponent)
{
    GameObject& scriptOnly = scope.NewGameObject("ScriptOnly");
    scope.Add<TestScriptLike>(scriptOnly);
    GameObject& recorderOnly = scope.NewGameObject("RecorderOnly");
    scope.Add<TestRecorder>(recorderOnly, "r");
    GameObject& silentOnly = scope.NewGameObject("SilentOnly");
    scope.Add<TestSilentComponent>(silentOnly);

    struct Case
    {
        GameObject* go;
        const MessageIdentifier* message;
        bool handled;
    };
    const Case cases[] = {
        {&scriptOnly, &kOnLevelWasLoaded, true},
        {&scriptOnly, &kOnApplicationQuit, false},  // the script check says no
        {&scriptOnly, &kOnLayersChanged, false},    // not a script message
        {&recorderOnly, &kOnLayersChanged, true},
        {&recorderOnly, &kOnApplicationQuit, false},
        {&silentOnly, &kOnLayersChanged, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.go->GetName() << " " << c.message->messageName);
        EXPECT_EQ(c.go->WillHandleMessage(*c.message), c.handled);
    }
}

TEST_F(GameObjectMessages, AComponentAddedByAHandlerReceivesTheSameMessageInThatPass)
{
    GameObject& go = scope.NewGameObject("Growing");
    TestRecorder& a = scope.Add<TestRecorder>(go, "a");
    // The hook runs again for the OnDidAddComponent that adding the late component sends to a. By
    // then the name differs and the count is 2, so nothing more is added.
    a.onMessage = [&](TestRecorder&, const char* message) {
        if (std::string(message) == "OnLayersChanged" && go.GetComponentCount() == 1)
            scope.Add<TestRecorder>(go, "late");
    };
    events.clear();

    // The pass notices the longer list: it starts with one component, finds the late one at index
    // 1 after a has returned, and so reports 2.
    EXPECT_EQ(go.SendMessage(kOnLayersChanged), 2);
    EXPECT_EQ(events, (Events{"a:OnLayersChanged", "late:Awake:8", "a:OnDidAddComponent:late",
                              "late:OnDidAddComponent:late", "late:OnLayersChanged"}));
}

TEST_F(GameObjectMessages, DeliverySwitchedOffByAHandlerStopsForTheRestOfThatPass)
{
    GameObject& go = scope.NewGameObject("Switching");
    TestRecorder& first = scope.Add<TestRecorder>(go, "first");
    scope.Add<TestDerivedRecorder>(go, "derived");
    scope.Add<TestRecorder>(go, "second");
    MessageHandler& handler = GetMessageHandler();
    const int recorderClass = TestRecorder::GetClassIDStatic();
    // The switch belongs to a pair of class and message and is consulted for each component during
    // the pass. The second recorder is therefore skipped, though it still counts towards the 3.
    first.onMessage = [&](TestRecorder&, const char*) {
        handler.SetMessageEnabled(recorderClass, kOnLayersChanged.messageID, false);
    };
    events.clear();

    EXPECT_EQ(go.SendMessage(kOnLayersChanged), 3);
    // Switched on again before the next part, so that the empty result there is due to the message
    // number and not to this switch.
    handler.SetMessageEnabled(recorderClass, kOnLayersChanged.messageID, true);
    // The derived class keeps its own switch.
    EXPECT_EQ(events, (Events{"first:OnLayersChanged", "derived:DerivedOnLayersChanged"}));

    first.onMessage = nullptr;
    events.clear();
    MessageIdentifier unnumbered = kOnLayersChanged;
    // The message count taken as an ID matches no registered message. The three components are
    // still visited, but nothing is delivered.
    unnumbered.messageID = handler.GetMessageCount();
    MessageData data;
    EXPECT_EQ(go.SendMessageToComponents(unnumbered, data), 3);
    EXPECT_TRUE(events.empty());
}

TEST_F(GameObjectMessages, SendingToOneObjectOrThroughAComponentReachesOnlyHandlers)
{
    // Make produces and resets without attaching, which records nothing, so no clearing is needed
    // before the first comparison.
    TestRecorder& loose = scope.Make<TestRecorder>("loose");
    TestSilentComponent& silent = scope.Make<TestSilentComponent>();
    MessageData data;
    // Direct delivery needs no game object; the result tells whether the class has a handler.
    EXPECT_TRUE(SendMessageToObject(loose, kOnLayersChanged, data));
    EXPECT_FALSE(SendMessageToObject(silent, kOnLayersChanged, data));
    EXPECT_EQ(events, (Events{"loose:OnLayersChanged"}));

    events.clear();
    // Without a game object there is no list to walk, so the sender doesn't receive its own
    // message either.
    EXPECT_EQ(loose.SendMessageToGameObject(kOnLayersChanged, data), 0);
    EXPECT_TRUE(events.empty());

    GameObject& go = scope.NewGameObject("Holder");
    go.AddComponentInternal(loose);
    scope.Add<TestRecorder>(go, "other");
    events.clear();
    // Once attached, the sender is an ordinary entry of the list: it gets the message along with
    // its neighbour, giving 2.
    EXPECT_EQ(loose.SendMessageToGameObject(kOnLayersChanged, data), 2);
    EXPECT_EQ(events, (Events{"loose:OnLayersChanged", "other:OnLayersChanged"}));
}

TEST_F(GameObjectMessages, SendingToAllGameObjectsSkipsThoseDestroyedDeactivatedOrCreatedOnTheWay)
{
    // Runtime instance IDs decrease, so the ascending walk meets the newest game object first.
    GameObject& oldest = scope.NewGameObject("Oldest");
    GameObject& deactivated = scope.NewGameObject("Deactivated");
    GameObject& destroyed = scope.NewGameObject("Destroyed");
    // The creation order matters: this must be the last active object made, so that its handler
    // runs before the walk reaches the two it deactivates and destroys.
    GameObject& newest = scope.NewGameObject("Newest");
    GameObject& inactive = scope.NewGameObject("Inactive", false);
    scope.Add<TestRecorder>(oldest, "oldest");
    scope.Add<TestRecorder>(deactivated, "deactivated");
    scope.Add<TestRecorder>(destroyed, "destroyed");
    scope.Add<TestRecorder>(inactive, "inactive");
    TestRecorder& first = scope.Add<TestRecorder>(newest, "newest");
    // Runs once, during the first delivery. The oldest object is left untouched to show that the
    // walk carries on after these changes.
    first.onMessage = [&](TestRecorder&, const char*) {
        deactivated.Deactivate(kNormalDeactivate);
        scope.Destroy(destroyed);
        GameObject& created = scope.NewGameObject("Created");
        scope.Add<TestRecorder>(created, "created");
    };
    events.clear();

    MessageData data;
    data.SetData(3, kIntParameterClass);
    SendMessageToAllGameObjects(kOnLevelWasLoaded, data);

    Events received;
    for (const std::string& e : events)
    {
        // The hook also causes events such as the awake of the created recorder. Those are left
        // out, because the test is about who received the message.
        if (e.find("OnLevelWasLoaded") != std::string::npos)
            received.push_back(e);
    }
    EXPECT_EQ(received, (Events{"newest:OnLevelWasLoaded:3", "oldest:OnLevelWasLoaded:3"}));
}
}
