/*
 * Checks the message system from three sides: how message identifiers are collected and numbered,
 * how a message finds its handler by class ID, and how MessageData stores its payload. The
 * expected values sit in one table, which the identifier test and the dispatch tests both read.
 * Dispatch tests share a fixture that rebuilds the handler's callbacks before each test. Its
 * callbacks append to one global list, so a test sends messages and then reads back who received
 * them, in call order. Message IDs are read only after InitializeMessageIdentifiers has run, so
 * tests that need them start there.
 */
#include "Runtime/BaseClasses/Tests/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The engine's 40 messages in creation order with the message IDs they are numbered with.
struct EngineMessage
{
    const MessageIdentifier* identifier;
    const char* name;
    // Bit 1 marks a message that scripts may implement; the dispatch tests derive the script
    // class's support from it. The one row with value 2 is a notification and gets no ID.
    int options;
    int parameterClass;
    const char* scriptParameter;
    // -1 stands for a message that is left out of the numbering, so the loops over the table must
    // skip it before looking anything up by ID.
    int messageID;
};
// Rows follow creation order, but IDs follow the alphabetical order of the names:
// ForceRecreateCollider is 0, OnApplicationFocus is 1 and ShiftLightmapIndex is 38.
// OnDestroyedComponent is passed over, so OnDidAddComponent follows OnControllerColliderHit
// directly as 11 after 10. Adding a numbered message therefore raises the ID of each row whose
// name sorts after it.
const EngineMessage kEngineMessages[] = {
    {&kOnTriggerEnter, "OnTriggerEnter", 1, 56, nullptr, 33},
    {&kOnTriggerExit, "OnTriggerExit", 1, 56, nullptr, 34},
    {&kOnTriggerStay, "OnTriggerStay", 1, 56, nullptr, 35},
    {&kOnCollisionEnter, "OnCollisionEnter", 1, 100004, nullptr, 6},
    {&kOnCollisionExit, "OnCollisionExit", 1, 100004, nullptr, 7},
    {&kOnCollisionStay, "OnCollisionStay", 1, 100004, nullptr, 8},
    {&kOnJointBreak, "OnJointBreak", 1, 100002, nullptr, 20},
    {&kOnTransformChanged, "OnTransformChanged", 0, 100000, nullptr, 32},
    {&kOnParticleCollision, "OnParticleCollision", 1, 1, nullptr, 24},
    {&kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, 0, nullptr, 15},
    {&kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, 0, nullptr, 14},
    {&kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, 0, nullptr, 13},
    {&kOnDidModifyMesh, "OnDidModifyMesh", 0, 0, nullptr, 12},
    {&kOnLayersChanged, "OnLayersChanged", 0, 0, nullptr, 21},
    {&kOnDestroyedComponent, "OnDestroyedComponent", 2, 0, nullptr, -1},
    {&kOnDidAddComponent, "OnDidAddComponent", 0, 2, nullptr, 11},
    {&kOnBecameVisible, "OnBecameVisible", 1, 0, nullptr, 5},
    {&kOnBecameInvisible, "OnBecameInvisible", 1, 0, nullptr, 4},
    {&kOnWillRenderObject, "OnWillRenderObject", 5, 0, nullptr, 36},
    {&kOnPreCull, "OnPreCull", 5, 0, nullptr, 28},
    {&kOnPostRender, "OnPostRender", 5, 0, nullptr, 27},
    {&kOnPreRender, "OnPreRender", 5, 0, nullptr, 29},
    {&kOnControllerColliderHit, "OnControllerColliderHit", 1, 100003, nullptr, 10},
    {&kForceRecreateCollider, "ForceRecreateCollider", 0, 0, nullptr, 0},
    {&kShiftLightmapIndex, "ShiftLightmapIndex", 1, 100000, nullptr, 38},
    {&kOnServerInitialized, "OnServerInitialized", 1, 100000, "NetworkPlayer", 30},
    {&kOnPlayerConnected, "OnPlayerConnected", 1, 100000, "NetworkPlayer", 25},
    {&kOnConnectedToServer, "OnConnectedToServer", 1, 0, nullptr, 9},
    {&kOnPlayerDisconnected, "OnPlayerDisconnected", 1, 100000, "NetworkPlayer", 26},
    {&kOnDisconnectedFromServer, "OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection", 17},
    {&kOnFailedToConnect, "OnFailedToConnect", 1, 100000, "NetworkConnectionError", 18},
    {&kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 1, 100000, "NetworkConnectionError", 19},
    {&kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection", 16},
    {&kOnMasterServerEvent, "OnMasterServerEvent", 1, 100000, "MasterServerEvent", 23},
    {&kOnLevelWasLoaded, "OnLevelWasLoaded", 1, 100000, nullptr, 22},
    {&kOnApplicationPause, "OnApplicationPause", 1, 100001, nullptr, 2},
    {&kOnApplicationFocus, "OnApplicationFocus", 1, 100001, nullptr, 1},
    {&kOnApplicationQuit, "OnApplicationQuit", 1, 0, nullptr, 3},
    {&kOnTerrainChanged, "OnTerrainChanged", 1, 100000, "TerrainChangedFlags", 31},
    {&kSetLightmapIndex, "SetLightmapIndex", 1, 100000, nullptr, 37},
};

// Walks the table twice: first by position in the global identifier list, then field by field with
// lookups in both directions between name and ID.
TEST(MessageIdentifiers, TheEngineMessagesAreCreatedInTableOrderAndNumberedByName)
{
    GetMessageHandler().InitializeMessageIdentifiers();

    // Creation order: the engine's table is one run of identifiers in the global list.
    MessageIdentifierList* all = GetMessageIdentifierList();
    ASSERT_NE(all, nullptr);
    MessageIdentifierList::iterator first = std::find(all->begin(), all->end(), &kOnTriggerEnter);
    // Guards the indexing below. If the first identifier is not in the list, find returns end and
    // the distance is 0, so the test stops here instead of reading past the end.
    ASSERT_GE(all->end() - first, 40);
    // Compares addresses rather than names, so a foreign identifier created in the middle of the
    // run would fail the test even if the names were right.
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(first[i], kEngineMessages[i].identifier) << i;

    for (const EngineMessage& m : kEngineMessages)
    {
        SCOPED_TRACE(m.name);
        EXPECT_STREQ(m.identifier->messageName, m.name);
        EXPECT_EQ(m.identifier->options, m.options);
        EXPECT_EQ(m.identifier->parameterClassID, m.parameterClass);
        if (m.scriptParameter == nullptr)
            EXPECT_EQ(m.identifier->scriptParameterName, nullptr);
        else
            EXPECT_STREQ(m.identifier->scriptParameterName, m.scriptParameter);
        EXPECT_EQ(m.identifier->messageID, m.messageID);
        // OnDestroyedComponent has ID -1 and would only produce log entries here, so the lookups
        // by ID are limited to numbered rows.
        if (m.messageID >= 0)
        {
            EXPECT_STREQ(GetMessageHandler().MessageIDToName(m.messageID), m.name);
            EXPECT_EQ(GetMessageHandler().MessageIDToParameter(m.messageID), m.parameterClass);
            EXPECT_EQ(GetMessageHandler().CopyMessageIdentifier(m.messageID).messageID, m.messageID);
            EXPECT_EQ(GetMessageHandler().MessageNameToID(m.name), m.messageID);
        }
    }
    // The 40 rows minus the unnumbered notification leave IDs 0 to 38, hence 39.
    EXPECT_EQ(GetMessageHandler().GetMessageCount(), 39);
    EXPECT_EQ(GetMessageHandler().MessageNameToID("OnDestroyedComponent"), -1);
}

TEST(MessageIdentifiers, UnknownMessageIDsAreLoggedNotRead)
{
    GetMessageHandler().InitializeMessageIdentifiers();
    ScopedLogCapture log;
    // 39 is the first ID past the last valid one, 38. The three lookups probe just above, just
    // below and far outside the range, and each has its own fallback: a null name, parameter class
    // -1, or an identifier whose ID is -1.
    EXPECT_EQ(GetMessageHandler().MessageIDToName(39), nullptr);
    EXPECT_EQ(GetMessageHandler().MessageIDToParameter(-1), -1);
    EXPECT_EQ(GetMessageHandler().CopyMessageIdentifier(500).messageID, -1);
    EXPECT_EQ(log.CountContaining("There is no message with ID"), 3u);
}

TEST(MessageIdentifiers, ConflictingDefinitionsAreLoggedAndTheFirstWins)
{
    // The arrays have fixed, distinct addresses, because the check on the kept script parameter
    // further down compares pointers and not text.
    static const char kTypeA[] = "TypeA";
    static const char kTypeB[] = "TypeB";
    struct Case
    {
        const char* name;
        int options;
        int parameterClass;
        const char* scriptParameter;
        const char* expectedText;
        // The line reported in the log entry. It is what separates the first two cases, whose
        // texts are identical: 55 for the parameter class, 63 for the script parameter type.
        int expectedLine;
    };
    // Each case differs from the first definition (1, 100000, kTypeA) in exactly one field, so
    // exactly one conflict is due per case.
    const Case cases[] = {
        {"parameter class", 1, 100001, kTypeA,
         "There are conflicting definitions of the message: TestConflict. The parameter of one message has to be "
         "the same across all definitions of that message.",
         55},
        {"script parameter type", 1, 100000, kTypeB,
         "There are conflicting definitions of the message: TestConflict. The parameter of one message has to be "
         "the same across all definitions of that message.",
         63},
        {"options", 5, 100000, kTypeA, "There are conflicting options of the message: TestConflict", 70},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both identifiers join the global list when constructed and leave it at the end of the
        // loop body, so a case does not see those of the case before. The declaration order
        // decides which definition is kept.
        MessageIdentifier first("TestConflict", 1, 100000, kTypeA);
        MessageIdentifier second("TestConflict", c.options, c.parameterClass, c.scriptParameter);
        ScopedLogCapture log;
        // Conflicts are reported while the list is being collected, so the capture has to be in
        // place before this call.
        MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetRegisteredMessages(false);

        std::vector<CapturedLogEntry> entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, c.expectedText);
        EXPECT_EQ(entries[0].file, "Runtime/BaseClasses/MessageIdentifier");
        EXPECT_EQ(entries[0].line, c.expectedLine);
        EXPECT_EQ(entries[0].mode, 1);

        // Stops the test before at() is asked for a key that is not there.
        ASSERT_EQ(sorted.count("TestConflict"), 1u);
        const MessageIdentifier& kept = sorted.at("TestConflict");
        EXPECT_EQ(kept.options, 1);
        EXPECT_EQ(kept.parameterClassID, 100000);
        EXPECT_EQ(kept.scriptParameterName, kTypeA);
    }
    // Identifiers that went out of scope left the list; notifications are listed apart.
    MessageIdentifier::SortedMessages messages = MessageIdentifier::GetRegisteredMessages(false);
    EXPECT_EQ(messages.count("TestConflict"), 0u);
    EXPECT_EQ(messages.count("OnDestroyedComponent"), 0u);
    MessageIdentifier::SortedMessages notifications = MessageIdentifier::GetRegisteredMessages(true);
    EXPECT_EQ(notifications.count("OnDestroyedComponent"), 1u);
    EXPECT_EQ(notifications.count("OnTriggerEnter"), 0u);
}

// ---- Dispatch ----------------------------------------------------------------------------------

struct Delivery
{
    // A label that tells which callback ran; the tests compare it as text.
    const char* handler;
    Object* receiver;
    int messageID;
    int type;
};
// The callbacks are plain functions without a context argument, so they can report only through a
// global. The fixture empties it before each test.
std::vector<Delivery> gDeliveries;

void MiddleTriggerHandler(Object* receiver, int messageID, MessageData& data)
{
    gDeliveries.push_back({"middle trigger", receiver, messageID, data.type});
}
void MiddleLayersHandler(Object* receiver, int messageID, MessageData& data)
{
    gDeliveries.push_back({"middle layers", receiver, messageID, data.type});
}
// Handles the same message as MiddleLayersHandler but under another label, which lets a test see
// whether the leaf's own handler or its base's was chosen.
void LeafLayersHandler(Object* receiver, int messageID, MessageData& data)
{
    gDeliveries.push_back({"leaf layers", receiver, messageID, data.type});
}
// Registered with the wrong parameter class, so the tests expect Initialize to disable it; a
// "mismatched" entry in the list would mean it was still called.
void MismatchedHandler(Object* receiver, int messageID, MessageData& data)
{
    gDeliveries.push_back({"mismatched", receiver, messageID, data.type});
}
void ScriptHandler(Object* receiver, int messageID, MessageData& data)
{
    gDeliveries.push_back({"script", receiver, messageID, data.type});
}
// Accepts OnBecameVisible alone, so one message passes the check and other script messages fail
// it. It ignores the receiver, which is why tests may pass null for it. The ID must be a numbered
// one, since MessageIDToName returns null otherwise and strcmp needs a string.
bool ScriptCanHandle(Object* receiver, int messageID, MessageData& data)
{
    return std::strcmp(GetMessageHandler().MessageIDToName(messageID), "OnBecameVisible") == 0;
}

// Builds a small class setup: a middle class with two handlers, a leaf that overrides one and
// takes over the other, a class with a mismatched handler, and a script class with one callback
// for many messages.
class MessageDispatch : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterObjectModelTestClasses(); }

    void SetUp() override
    {
        // Must come first, because the registrations below use the messageID fields as keys.
        GetMessageHandler().InitializeMessageIdentifiers();
        gDeliveries.clear();
        // One slot per class ID, so 0 to 199 are valid. The tests use 250 and 4000 as IDs beyond
        // the end.
        MessageForwarders forwarders(200);
        forwarders[TestMiddle::kClassID].RegisterMessageCallback(kOnTriggerEnter.messageID, &MiddleTriggerHandler, 56);
        forwarders[TestMiddle::kClassID].RegisterMessageCallback(kOnLayersChanged.messageID, &MiddleLayersHandler, 0);
        forwarders[TestLeaf::kClassID].RegisterMessageCallback(kOnLayersChanged.messageID, &LeafLayersHandler, 0);
        // Fills in what the leaf has not registered itself: OnTriggerEnter comes from the middle
        // class, while OnLayersChanged keeps the leaf's own handler.
        forwarders[TestLeaf::kClassID].AddBaseMessages(forwarders[TestMiddle::kClassID]);
        // Registered with Component (2) for a message that carries a Collider (56).
        forwarders[TestOther::kClassID].RegisterMessageCallback(kOnTriggerEnter.messageID, &MismatchedHandler, 2);
        forwarders[kScriptClass].RegisterAllMessagesCallback(&ScriptHandler, &ScriptCanHandle);

        // The capture covers Initialize alone, and its entries are copied out so that a test can
        // inspect them after SetUp has ended.
        ScopedLogCapture log;
        GetMessageHandler().Initialize(forwarders);
        initializationLog = log.Entries();
    }

    static const int kScriptClass = 114;
    std::vector<CapturedLogEntry> initializationLog;
};

TEST_F(MessageDispatch, OnlyClassesWithAHandlerSupportTheMessage)
{
    struct Case
    {
        int classID;
        const MessageIdentifier* message;
        bool supported;
    };
    // OnTransformChanged and OnLayersChanged have options 0, so the script class does not support
    // them. OnDestroyedComponent brings in a message ID of -1, and the last two rows use class IDs
    // on either side of the valid range; all three must answer false.
    const Case cases[] = {
        {TestMiddle::kClassID, &kOnTriggerEnter, true},
        {TestMiddle::kClassID, &kOnLayersChanged, true},
        {TestMiddle::kClassID, &kOnTriggerExit, false},
        {TestLeaf::kClassID, &kOnTriggerEnter, true},   // taken from its base
        {TestLeaf::kClassID, &kOnLayersChanged, true},
        {TestOther::kClassID, &kOnTriggerEnter, false},  // parameter mismatch disables it
        {TestNamed::kClassID, &kOnLayersChanged, false},
        {kScriptClass, &kOnTriggerEnter, true},
        {kScriptClass, &kOnBecameVisible, true},
        {kScriptClass, &kOnTransformChanged, false},
        {kScriptClass, &kOnLayersChanged, false},
        {kScriptClass, &kOnDestroyedComponent, false},
        {250, &kOnTriggerEnter, false},
        {-1, &kOnTriggerEnter, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.classID << " " << c.message->messageName);
        EXPECT_EQ(GetMessageHandler().HasMessageCallback(c.classID, c.message->messageID), c.supported);
    }
    EXPECT_EQ(GetMessageHandler().GetClassCount(), 200);

    // The script class handles every message scripts may implement, and nothing else.
    for (const EngineMessage& m : kEngineMessages)
    {
        if (m.messageID < 0)
            continue;
        // Only bit 1 counts: OnWillRenderObject has options 5, and 5 & 1 is 1, so it is supported,
        // while OnDidAddComponent with options 0 is not. ScriptCanHandle has no say here, or
        // OnTriggerEnter would be refused.
        EXPECT_EQ(GetMessageHandler().HasMessageCallback(kScriptClass, m.messageID), (m.options & 1) != 0) << m.name;
    }
}

TEST_F(MessageDispatch, AParameterMismatchIsLoggedAtInitialization)
{
    // One entry is due because the other registrations pass the parameter class of their message:
    // 56 for OnTriggerEnter and 0 for OnLayersChanged.
    ASSERT_EQ(initializationLog.size(), 1u);
    // The first number is the type given at registration, the second the type the message itself
    // declares.
    const std::string expected = "The message: OnTriggerEnter in the class with classID: 188 uses a parameter type "
                                 "that is different from the message's parameter type: 2 != 56.";
    EXPECT_EQ(initializationLog[0].message, expected);
    EXPECT_EQ(initializationLog[0].file, "Runtime/BaseClasses/MessageHandler");
    EXPECT_EQ(initializationLog[0].line, 153);
    EXPECT_EQ(initializationLog[0].mode, 1);
}

TEST_F(MessageDispatch, HandleMessageReachesTheClassHandlerOrTheAllMessagesHandler)
{
    Object* leaf = Object::Produce(TestLeaf::kClassID);
    Object* middle = Object::Produce(TestMiddle::kClassID);
    MessageData data;
    // One payload serves all the calls. The callbacks read only its type, so the object behind it
    // need not be a Collider.
    data.SetData(leaf, 56);

    GetMessageHandler().HandleMessage(leaf, TestLeaf::kClassID, kOnLayersChanged.messageID, data);
    GetMessageHandler().HandleMessage(leaf, TestLeaf::kClassID, kOnTriggerEnter.messageID, data);
    GetMessageHandler().HandleMessage(middle, TestMiddle::kClassID, kOnLayersChanged.messageID, data);
    // The class ID argument picks the handler, not the receiver's real class: a middle object is
    // sent through the script class here. The callback runs although ScriptCanHandle would reject
    // OnApplicationQuit, so HandleMessage does not consult that check.
    GetMessageHandler().HandleMessage(middle, kScriptClass, kOnApplicationQuit.messageID, data);

    ASSERT_EQ(gDeliveries.size(), 4u);
    EXPECT_STREQ(gDeliveries[0].handler, "leaf layers");
    EXPECT_EQ(gDeliveries[0].receiver, leaf);
    EXPECT_STREQ(gDeliveries[1].handler, "middle trigger");
    EXPECT_EQ(gDeliveries[1].messageID, kOnTriggerEnter.messageID);
    EXPECT_EQ(gDeliveries[1].type, 56);
    EXPECT_STREQ(gDeliveries[2].handler, "middle layers");
    EXPECT_STREQ(gDeliveries[3].handler, "script");
    EXPECT_EQ(gDeliveries[3].messageID, kOnApplicationQuit.messageID);

    // Out-of-range IDs are logged and reach nobody.
    ScopedLogCapture log;
    // The first call has a class ID beyond the 200 slots, the second a negative message ID. Each
    // adds one log entry and no delivery.
    GetMessageHandler().HandleMessage(leaf, 4000, kOnLayersChanged.messageID, data);
    GetMessageHandler().HandleMessage(leaf, TestLeaf::kClassID, -1, data);
    EXPECT_EQ(gDeliveries.size(), 4u);
    EXPECT_EQ(log.Count(), 2u);

    Object::DestroyAndDelete(leaf);
    Object::DestroyAndDelete(middle);
}

// Unlike HasMessageCallback, this query also runs ScriptCanHandle. OnBecameInvisible shows the
// difference: the script class supports it, but the check turns it down.
TEST_F(MessageDispatch, WillHandleMessageAsksTheScriptsCheck)
{
    EXPECT_TRUE(GetMessageHandler().WillHandleMessage(nullptr, TestMiddle::kClassID, kOnTriggerEnter.messageID));
    EXPECT_FALSE(GetMessageHandler().WillHandleMessage(nullptr, TestMiddle::kClassID, kOnTriggerExit.messageID));
    EXPECT_TRUE(GetMessageHandler().WillHandleMessage(nullptr, kScriptClass, kOnBecameVisible.messageID));
    EXPECT_FALSE(GetMessageHandler().WillHandleMessage(nullptr, kScriptClass, kOnBecameInvisible.messageID));
    EXPECT_FALSE(GetMessageHandler().WillHandleMessage(nullptr, kScriptClass, kOnLayersChanged.messageID));
}

TEST(MessageData, CarriesPointersAndValuesInItsSlot)
{
    int object = 0;
    MessageData data;
    EXPECT_EQ(data.type, 0);
    data.SetData(&object, 1);
    EXPECT_EQ(data.type, 1);
    EXPECT_EQ(data.GetData<int*>(), &object);
    // Each SetData replaces both value and type, so a value has to be read back as the type stored
    // last. -2.5 has an exact float representation, which makes the exact comparison valid.
    data.SetData(-2.5f, kFloatParameterClass);
    EXPECT_EQ(data.GetData<float>(), -2.5f);
    data.SetData(true, kBoolParameterClass);
    EXPECT_TRUE(data.GetData<bool>());
    data.SetData(-7, kIntParameterClass);
    EXPECT_EQ(data.GetData<int>(), -7);
}
} // namespace
