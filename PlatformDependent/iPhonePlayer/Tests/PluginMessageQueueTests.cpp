#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace
{
// Builds a readable tree in place of script objects: 5, 1.5f, "text", [a, b], null.
class TextValueBuilder : public PluginValueBuilder
{
public:
    struct Node
    {
        std::string text;
        bool isArray = false;
        std::vector<Node*> elements;
    };

    void* MakeInteger(std::int32_t value) override { return New(std::to_string(value)); }
    void* MakeFloat(float value) override
    {
        char text[32];
        // %g drops trailing zeros, so 1.5 prints as 1.5f and 2 as 2f.
        std::snprintf(text, sizeof(text), "%gf", value);
        return New(text);
    }
    void* MakeString(const char* text) override { return New("\"" + std::string(text) + "\""); }
    void* MakeArray(int count) override
    {
        Node* node = New("");
        node->isArray = true;
        // Slots start as null pointers, so an element that is never set prints as null.
        node->elements.resize(static_cast<std::size_t>(count), nullptr);
        return node;
    }
    void SetArrayElement(void* array, int index, void* element) override
    {
        // The index is not checked here; it must lie between 0 and the count given to MakeArray,
        // exclusive.
        static_cast<Node*>(array)->elements[static_cast<std::size_t>(index)] = static_cast<Node*>(element);
    }

    // Walks the tree recursively. The nodes belong to the builder that made them, so the text must
    // be rendered while that builder is alive.
    static std::string Render(const void* value)
    {
        const Node* node = static_cast<const Node*>(value);
        if (node == nullptr)
            return "null";
        if (!node->isArray)
            return node->text;
        std::string text = "[";
        for (std::size_t i = 0; i < node->elements.size(); ++i)
            text += (i != 0 ? ", " : "") + Render(node->elements[i]);
        return text + "]";
    }

private:
    Node* New(const std::string& text)
    {
        m_Nodes.emplace_back();
        m_Nodes.back().text = text;
        return &m_Nodes.back();
    }
    // A deque keeps its elements in place when it grows at the end. New hands out addresses of
    // these nodes and arrays store them, so a vector, which moves its elements, would leave
    // dangling pointers.
    std::deque<Node> m_Nodes;
};

// Native receivers standing in for scripts: "<game object>.<method>(<argument>)" for each call to
// a method it knows; a handler may run for a method.
class RecordingReceivers : public PluginMessageReceivers
{
public:
    bool SendMessageToScripts(GameObject& gameObject, const char* methodName, const PluginValue& argument) override
    {
        // Looks up with count because operator[] would add the name and make it known from then
        // on. The false result leads to the "does not have receiver" line in the log.
        if (methods.count(methodName) == 0)
            return false;
        TextValueBuilder builder;
        // The call is recorded before the handler runs, so whatever the handler causes comes later
        // in the list.
        calls.push_back(std::string(gameObject.GetName()) + "." + methodName + "(" +
                        TextValueBuilder::Render(ConvertPluginValue(argument, builder)) + ")");
        // This refers to the stored function itself, so a handler must not replace its own entry
        // while it runs.
        const std::function<void()>& handler = methods[methodName];
        if (handler)
            handler();
        return true;
    }

    // A present name with an empty function is a known method that is only recorded; an absent
    // name is an unknown method.
    std::map<std::string, std::function<void()> > methods;
    std::vector<std::string> calls;
};

void RegisterClassesOnce()
{
    // SetUp calls this for every test, but the classes and handlers are registered for the whole
    // process, so the flag lets only the first call through.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Sets the limit only when nobody has set one, which keeps a value chosen by other tests in
    // the same program.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_Transform();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    InitializeMessageHandlers();
}

class PluginMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassesOnce();
        SetPluginMessageReceivers(&receivers);
        // The bare operator[] is enough: it inserts an empty function, which makes the method
        // known without a handler.
        receivers.methods["OnPeer"];
        receivers.methods["OnData"];
        // Nothing left over from another test.
        ScopedLogCapture quiet;
        SendQueuedPluginMessages();
    }
    void TearDown() override
    {
        // The receivers are a member of the fixture, so the global pointer is cleared before they
        // are destroyed.
        SetPluginMessageReceivers(nullptr);
        // Goes from the last recorded object to the first. The test and decrement in one
        // expression keep the unsigned index from wrapping below zero.
        for (std::size_t i = m_Objects.size(); i-- > 0;)
            Object::DestroyAndDelete(m_Objects[i]);
    }

    Transform& NewObject(const char* name, Transform* parent = nullptr)
    {
        Transform& transform = ProduceTestGameObjectWithTransform(name, m_Objects);
        if (parent != nullptr)
            transform.SetParent(parent, 0);
        return transform;
    }

    RecordingReceivers receivers;

private:
    std::vector<Object*> m_Objects;
};

// Ten messages are queued: four are delivered and six leave one log line each, both in queue
// order.
TEST_F(PluginMessageTest, QueuedMessagesReachTheirObjectsInOrderWithinOneFrame)
{
    Transform& player = NewObject("Player");
    NewObject("Gun", &player);
    Transform& hidden = NewObject("Hidden");
    // A deactivated object is not found by name, so its message ends in the same log line as one
    // for a missing object.
    hidden.GetGameObject().Deactivate(kNormalDeactivate);

    QueueObjectMessage("Player", "OnPeer", "joined");
    QueueObjectMessage("Missing", "OnPeer", "x");
    QueueObjectMessage("Player/Gun", "OnData", "42");
    QueueObjectMessage("Hidden", "OnPeer", "y");
    // A leading slash matches root objects only. Gun is a child of Player, so this one fails while
    // the plain name in the next message finds it at any level.
    QueueObjectMessage("/Gun", "OnData", "root only");
    QueueObjectMessage("Gun", "OnData", "any level");
    QueueObjectMessage("Player", "OnMissing", "z");
    QueueObjectMessage("Player", "OnPeer", nullptr);
    // Null arguments count as empty text, hence the log line with two spaces where the object name
    // would be.
    QueueObjectMessage(nullptr, nullptr, nullptr);
    QueueObjectMessage("Player", nullptr, "");
    EXPECT_TRUE(receivers.calls.empty()) << "nothing is delivered before the frame's step";

    ScopedLogCapture log;
    SendQueuedPluginMessages();
    const std::vector<std::string> expected = {
        "Player.OnPeer(\"joined\")",
        "Gun.OnData(\"42\")",
        "Gun.OnData(\"any level\")",
        "Player.OnPeer(\"\")",
    };
    EXPECT_EQ(expected, receivers.calls);
    EXPECT_EQ("SendMessage: object Missing not found!\n"
              "SendMessage: object Hidden not found!\n"
              "SendMessage: object /Gun not found!\n"
              "SendMessage: object Player does not have receiver for function OnMissing!\n"
              "SendMessage: object  not found!\n"
              "SendMessage: object Player does not have receiver for function !\n",
              log.ConsoleText());

    receivers.calls.clear();
    log.Clear();
    SendQueuedPluginMessages();
    EXPECT_TRUE(receivers.calls.empty()) << "delivered messages are gone, missing ones are not retried";
    EXPECT_EQ("", log.ConsoleText());
}

// Four threads queue 300 messages each, 1200 in all. Their interleaving is free, so only the order
// within a thread is checked.
TEST_F(PluginMessageTest, MessagesQueuedFromOtherThreadsAllArriveOnceInTheirOrder)
{
    NewObject("Session");
    std::map<std::string, std::vector<int> > received;
    receivers.methods["OnData"] = [] {};
    const int kThreads = 4;
    const int kPerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            // The text is a temporary that dies with the statement, so this passes only if the
            // queue keeps its own copy.
            for (int i = 0; i < kPerThread; ++i)
                QueueObjectMessage("Session", "OnData", (std::to_string(t) + ":" + std::to_string(i)).c_str());
        });
    }
    // Frames run while the threads queue.
    std::size_t delivered = 0;
    // The frame limit ends the loop even if a message were lost. It can also end before slow
    // threads have finished.
    for (int frame = 0; frame < 10000 && delivered < kThreads * kPerThread; ++frame)
    {
        SendQueuedPluginMessages();
        delivered = receivers.calls.size();
    }
    for (std::thread& thread : threads)
        thread.join();
    // Nothing is queued after the joins, so this call picks up whatever the loop left.
    SendQueuedPluginMessages();

    ASSERT_EQ(static_cast<std::size_t>(kThreads * kPerThread), receivers.calls.size());
    std::vector<int> next(kThreads, 0);
    for (const std::string& call : receivers.calls)
    {
        // Session.OnData("t:i")
        const std::size_t open = call.find('"');
        // stoi stops at the first character that is no digit: for Session.OnData("2:17") this
        // gives 2, and the next line gives 17.
        const int t = std::stoi(call.substr(open + 1));
        const int i = std::stoi(call.substr(call.find(':') + 1));
        EXPECT_EQ(next[t], i) << call;
        // Continues from the received number, so a single gap is reported once and not for every
        // later message of that thread.
        next[t] = i + 1;
    }
}

// If delivery held the queue's lock, the plug-in thread would block in QueueObjectMessage and the
// join would never return, so a regression shows as a hang.
TEST_F(PluginMessageTest, ReceiversRunWithoutTheQueueLocked)
{
    NewObject("Session");
    // A script that waits for a plug-in thread which is itself queueing a message.
    receivers.methods["OnPeer"] = [] {
        std::thread plugin([] { QueueObjectMessage("Session", "OnData", "from the plug-in thread"); });
        plugin.join();
    };
    QueueObjectMessage("Session", "OnPeer", "wait");
    SendQueuedPluginMessages();
    const std::vector<std::string> expected = {"Session.OnPeer(\"wait\")", "Session.OnData(\"from the plug-in thread\")"};
    EXPECT_EQ(expected, receivers.calls) << "queued during delivery, delivered in the same call";
}

TEST_F(PluginMessageTest, ReceiverThatQueuesItselfAgainCannotHoldTheFrame)
{
    NewObject("Echo");
    int calls = 0;
    receivers.methods["OnPeer"] = [&calls] {
        ++calls;
        QueueObjectMessage("Echo", "OnPeer", "again");
    };
    QueueObjectMessage("Echo", "OnPeer", "first");
    SendQueuedPluginMessages();
    // The fifth call queues a sixth message, which stays in the queue. The next frame delivers it
    // and four more, giving 10.
    EXPECT_EQ(5, calls) << "the message and four rounds of what delivery queued";
    SendQueuedPluginMessages();
    EXPECT_EQ(10, calls) << "the rest waits for the next frame";
    receivers.methods["OnPeer"] = [] {};
    SendQueuedPluginMessages();
    SendQueuedPluginMessages();
    // One message was still waiting after the tenth call. With a handler that queues nothing it
    // becomes the eleventh, and the last frame finds an empty queue.
    EXPECT_EQ(11u, receivers.calls.size());
}

TEST(PluginValueTest, CopiesOwnTheirBuffersAndListsDeeply)
{
    // Null and empty text both read as "", but only the null one starts without a buffer.
    const PluginString none(nullptr);
    EXPECT_EQ(nullptr, none.GetBuffer());
    EXPECT_STREQ("", none.c_str());
    const PluginString empty("");
    EXPECT_NE(nullptr, empty.GetBuffer());
    EXPECT_EQ(nullptr, PluginString(empty).GetBuffer()) << "a copy of an empty string has no buffer";

    PluginString text("abc");
    PluginString copy(text);
    EXPECT_NE(text.GetBuffer(), copy.GetBuffer());
    EXPECT_STREQ("abc", copy.c_str());
    EXPECT_EQ(3, copy.GetLength());
    // Assigning a string to itself must not free the buffer it is about to copy from.
    copy = copy;
    EXPECT_STREQ("abc", copy.c_str());
    copy = PluginString("de");
    EXPECT_EQ(2, copy.GetLength());
    EXPECT_STREQ("abc", text.c_str());

    const PluginValue defaultValue;
    EXPECT_EQ(PluginValue::kNone, defaultValue.kind);
    EXPECT_EQ(nullptr, defaultValue.stringValue.GetBuffer());
    EXPECT_TRUE(defaultValue.list.empty());

    const PluginValue made = PluginValue::MakeString("x");
    EXPECT_EQ(PluginValue::kString, made.kind);
    // MakeString leaves the unused number fields at -1.
    EXPECT_EQ(-1, made.intValue);
    EXPECT_EQ(-1.0f, made.floatValue);

    PluginValue list;
    list.kind = PluginValue::kList;
    list.list.push_back(made);
    PluginValue listCopy = list;
    list.list[0].stringValue = PluginString("changed");
    EXPECT_STREQ("x", listCopy.list[0].stringValue.c_str());
}

TEST(PluginValueTest, ConversionNestsTenDeepAndGivesNullBelow)
{
    PluginValue integer;
    integer.kind = PluginValue::kInteger;
    integer.intValue = 7;
    PluginValue number;
    number.kind = PluginValue::kFloat;
    number.floatValue = 1.5f;
    PluginValue unknown;
    // This number is none of the kinds used here, and it converts to null just as kNone does.
    unknown.kind = 9;

    struct Case
    {
        int lists;  // lists wrapped around [7, 1.5f, none, unknown kind]
        std::string expected;
    };
    // Lists convert down to the tenth level. With nine lists the numbers sit on level ten and
    // survive; with ten they sit on level eleven and become null; with twelve the eleventh list
    // itself becomes one null.
    const Case cases[] = {
        {1, "[7, 1.5f, null, null]"},
        {9, "[[[[[[[[[7, 1.5f, null, null]]]]]]]]]"},
        {10, "[[[[[[[[[[null, null, null, null]]]]]]]]]]"},
        {12, "[[[[[[[[[[null]]]]]]]]]]"},
    };
    for (const Case& test : cases)
    {
        PluginValue value;
        value.kind = PluginValue::kList;
        value.list = {integer, number, PluginValue(), unknown};
        // Starts at 1 because the value is already one list before any wrapping.
        for (int i = 1; i < test.lists; ++i)
        {
            PluginValue outer;
            outer.kind = PluginValue::kList;
            outer.list.push_back(value);
            value = outer;
        }
        TextValueBuilder builder;
        EXPECT_EQ(test.expected, TextValueBuilder::Render(ConvertPluginValue(value, builder))) << test.lists;
        // The depth counter is back at zero: a plain value converts again.
        EXPECT_EQ("7", TextValueBuilder::Render(ConvertPluginValue(integer, builder)));
    }
}
}
