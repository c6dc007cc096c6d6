/*
 * Routes numbered messages to the callbacks that classes registered. A MessageForwarder holds one
 * class's callbacks by message ID plus an optional catch-all; the MessageHandler keeps forwarders
 * by class ID and a bit table of which class supports which message. Messages must be numbered
 * first, because registration refuses negative IDs; Initialize then works out the bits from the
 * forwarders. ReceiversOf exposes the bits of one message, while WillHandleMessage and
 * HandleMessage go straight to the forwarder without reading them.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kMessageHandlerFile = "Runtime/BaseClasses/MessageHandler";
}

// ---- MessageForwarder ------------------------------------------------------------------------

void MessageForwarder::RegisterMessageCallback(int messageID, MessageCallback* callback, int parameterClass)
{
    if (messageID < 0)
    {
        ErrorString(FormatString("Can't register a message handler for the unnumbered message ID %d.", messageID));
        return;
    }
    // Both arrays grow together, so one index is valid in both. Registering ID 7 in an empty
    // forwarder makes eight entries, the first seven with a null callback and no parameter class.
    // Registering the same ID again replaces the earlier callback.
    if (m_Callbacks.size() < static_cast<size_t>(messageID) + 1)
    {
        m_Callbacks.resize(messageID + 1, nullptr);
        m_ParameterClasses.resize(messageID + 1, kNoParameterClass);
    }
    m_Callbacks[messageID] = callback;
    m_ParameterClasses[messageID] = parameterClass;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle)
{
    m_AllMessagesCallback = callback;
    m_CanHandleCallback = canHandle;
}

MessageForwarder::MessageCallback* MessageForwarder::GetMessageCallback(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_Callbacks.size())
        return nullptr;
    return m_Callbacks[messageID];
}

int MessageForwarder::GetRegisteredParameterClass(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_ParameterClasses.size())
        return kNoParameterClass;
    return m_ParameterClasses[messageID];
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const
{
    // A callback registered for this very message wins, and the catch-all gets only what has none.
    // The kSendToScripts option is not tested here, as only the ID is passed in; with neither
    // callback the message is dropped silently.
    if (MessageCallback* callback = GetMessageCallback(messageID))
        callback(receiver, messageID, data);
    else if (m_AllMessagesCallback != nullptr)
        m_AllMessagesCallback(receiver, messageID, data);
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& identifier) const
{
    if (GetMessageCallback(identifier.messageID) != nullptr)
        return true;
    // Answers for the class as a whole, without a receiver, which is what Initialize needs to fill
    // its table. A catch-all counts only for messages that may go to scripts.
    return m_AllMessagesCallback != nullptr && (identifier.options & MessageIdentifier::kSendToScripts) != 0;
}

bool MessageForwarder::WillHandleMessage(Object* receiver, const MessageIdentifier& identifier) const
{
    if (GetMessageCallback(identifier.messageID) != nullptr)
        return true;
    if (m_AllMessagesCallback == nullptr || (identifier.options & MessageIdentifier::kSendToScripts) == 0)
        return false;
    // Without a predicate the catch-all cannot say whether this receiver wants the message, so the
    // answer is no, although HasMessageCallback says yes for the class.
    if (m_CanHandleCallback == nullptr)
        return false;
    // The predicate's signature asks for message data; nothing is being sent, so it gets a fresh
    // object.
    MessageData data;
    return m_CanHandleCallback(receiver, identifier.messageID, data);
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    // Only gaps are filled, so a class's own callback overrides its base's. If the class has ID 3
    // and the base has 3 and 5, the class keeps its own 3 and gains 5. Only what the base holds at
    // this moment is taken, so for callbacks to pass down several levels the base must have been
    // merged with its own base first.
    if (m_Callbacks.size() < base.m_Callbacks.size())
    {
        m_Callbacks.resize(base.m_Callbacks.size(), nullptr);
        m_ParameterClasses.resize(base.m_Callbacks.size(), kNoParameterClass);
    }
    for (size_t messageID = 0; messageID < base.m_Callbacks.size(); ++messageID)
    {
        if (m_Callbacks[messageID] == nullptr)
        {
            m_Callbacks[messageID] = base.m_Callbacks[messageID];
            // Travels with the callback, because Initialize checks the pair against the message's
            // declared parameter type.
            m_ParameterClasses[messageID] = base.m_ParameterClasses[messageID];
        }
    }
    // The catch-all and its predicate are inherited as a pair, so a predicate is not joined to
    // another class's callback.
    if (m_AllMessagesCallback == nullptr)
    {
        m_AllMessagesCallback = base.m_AllMessagesCallback;
        m_CanHandleCallback = base.m_CanHandleCallback;
    }
}

// ---- MessageHandler --------------------------------------------------------------------------

void MessageHandler::InitializeMessageIdentifiers()
{
    LinkEngineMessageIdentifiers();
    MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetRegisteredMessages(false);

    m_MessageIdentifiers.clear();
    m_MessageNameToIndex.clear();
    m_MessageIdentifiers.reserve(sorted.size());

    int messageID = 0;
    for (MessageIdentifier::SortedMessages::value_type& entry : sorted)
    {
        // IDs count up from 0 in the order of the sorted collection, so an ID is also the index
        // into m_MessageIdentifiers. Adding or removing a message can shift the IDs of others;
        // they should not be stored beyond the run.
        m_MessageNameToIndex[entry.first] = messageID;
        m_MessageIdentifiers.push_back(entry.second);
        m_MessageIdentifiers.back().messageID = messageID;
        ++messageID;
    }
    m_MessageCount = static_cast<int>(m_MessageIdentifiers.size());

    // The loop above numbered the handler's own entries. This pass writes the number back into the
    // registered identifiers themselves, matched by name, so identifiers that share a name get the
    // same ID. One whose name was not collected keeps the ID it had.
    if (MessageIdentifierList* all = GetMessageIdentifierList())
    {
        for (MessageIdentifier* identifier : *all)
        {
            std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(identifier->messageName);
            if (found != m_MessageNameToIndex.end())
                identifier->messageID = found->second;
        }
    }
}

void MessageHandler::Initialize(const MessageForwarders& forwarders)
{
    m_Forwarders = forwarders;
    m_MessageCount = static_cast<int>(m_MessageNameToIndex.size());
    // A forwarder's position is its class ID, so the count is one more than the highest class ID
    // that can be dispatched to.
    m_ClassCount = static_cast<int>(m_Forwarders.size());

    m_SupportedMessages.Resize(0, false);
    m_SupportedMessages.Reset(static_cast<std::uint32_t>(m_ClassCount) * static_cast<std::uint32_t>(m_MessageCount));

    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = m_Forwarders[classID];
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& identifier = m_MessageIdentifiers[messageID];
            bool supported = forwarder.HasMessageCallback(identifier);
            int registeredClass = forwarder.GetRegisteredParameterClass(messageID);
            // A callback that reads the data as another type than the message declares must not
            // receive it, so the mismatch is logged and the bit stays clear. A callback registered
            // without a parameter class passes, and so does a message covered only by the
            // catch-all.
            if (supported && registeredClass != kNoParameterClass && registeredClass != identifier.parameterClassID)
            {
                std::string message = FormatString(
                    "The message: %s in the class with classID: %d uses a parameter type that is different from "
                    "the message's parameter type: %d != %d.",
                    identifier.messageName, classID, registeredClass, identifier.parameterClassID);
                LogDebugString(message.c_str(), 0, kMessageHandlerFile, 153, kLogModeError);
                supported = false;
            }
            // Bits are grouped by message, one per class. With 200 classes, class 20 and message 3
            // share bit 20 + 3 * 200 = 620. ReceiversOf and SetMessageEnabled depend on this
            // layout.
            m_SupportedMessages.Assign(classID + messageID * m_ClassCount, supported);
        }
    }
}

bool MessageHandler::IsValidClassAndMessage(int classID, int messageID) const
{
    // The unsigned casts cover negative values with a single comparison: -1 becomes the largest
    // unsigned number and fails.
    if (static_cast<unsigned>(classID) < static_cast<unsigned>(m_ClassCount) &&
        static_cast<unsigned>(messageID) < static_cast<unsigned>(m_MessageCount))
        return true;
    ErrorString(FormatString("Can't dispatch message ID %d to class ID %d: no such message or class.", messageID,
                             classID));
    return false;
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    // Out-of-range pairs are ignored without a log entry, unlike in IsValidClassAndMessage.
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
        static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return;
    // Only the table bit changes. The callback stays in the forwarder, so a direct HandleMessage
    // call still reaches it, and enabling the bit does not supply a callback that was never
    // registered.
    const std::uint32_t bit = static_cast<std::uint32_t>(classID + messageID * m_ClassCount);
    if (enabled)
        m_SupportedMessages.Set(bit);
    else
        m_SupportedMessages.Clear(bit);
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!IsValidClassAndMessage(classID, messageID))
        return false;
    return m_Forwarders[classID].WillHandleMessage(receiver, m_MessageIdentifiers[messageID]);
}

MessageHandler::Receivers MessageHandler::ReceiversOf(int messageID) const
{
    Receivers receivers;
    // An unknown message, including the unnumbered -1, gives the default-constructed result and
    // logs nothing.
    if (static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
        return receivers;
    receivers.m_Words = m_SupportedMessages.GetWords();
    // Points into the handler's own array, so the result must not be kept across another
    // Initialize.
    receivers.m_Forwarders = m_Forwarders.data();
    // Start of this message's run of class bits: message 3 with 200 classes begins at bit 600 and
    // ends at 799.
    receivers.m_FirstBit = static_cast<std::uint32_t>(messageID) * static_cast<std::uint32_t>(m_ClassCount);
    receivers.m_ClassCount = static_cast<unsigned>(m_ClassCount);
    receivers.m_MessageID = messageID;
    return receivers;
}

void MessageHandler::HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
{
    if (!IsValidClassAndMessage(classID, messageID))
        return;
    // The support bit is not consulted, so callers that want disabled pairs skipped must have
    // tested it already.
    m_Forwarders[classID].HandleMessage(receiver, messageID, data);
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    // Tested against the identifier list and not m_ClassCount or the bit table, so names can be
    // looked up as soon as the messages are numbered, before Initialize.
    if (static_cast<unsigned>(messageID) >= m_MessageIdentifiers.size())
    {
        ErrorString(FormatString("There is no message with ID %d.", messageID));
        return nullptr;
    }
    return m_MessageIdentifiers[messageID].messageName;
}

int MessageHandler::MessageIDToParameter(int messageID) const
{
    if (static_cast<unsigned>(messageID) >= m_MessageIdentifiers.size())
    {
        ErrorString(FormatString("There is no message with ID %d.", messageID));
        return -1;
    }
    return m_MessageIdentifiers[messageID].parameterClassID;
}

MessageIdentifier MessageHandler::CopyMessageIdentifier(int messageID) const
{
    if (static_cast<unsigned>(messageID) >= m_MessageIdentifiers.size())
    {
        ErrorString(FormatString("There is no message with ID %d.", messageID));
        // A blank copy: copies are plain values that do not join the identifier list.
        MessageIdentifier unknown = m_MessageIdentifiers.empty() ? kOnTriggerEnter : m_MessageIdentifiers[0];
        unknown.messageName = "";
        unknown.scriptParameterName = nullptr;
        // With -1 the copy fails the range checks in this file, so it cannot be dispatched by
        // mistake.
        unknown.messageID = -1;
        unknown.parameterClassID = kNoParameterClass;
        unknown.options = 0;
        return unknown;
    }
    return m_MessageIdentifiers[messageID];
}

int MessageHandler::MessageNameToID(const std::string& name) const
{
    std::map<std::string, int>::const_iterator found = m_MessageNameToIndex.find(name);
    // An unknown name is an ordinary answer here and is not logged; the -1 is refused by
    // RegisterMessageCallback.
    return found != m_MessageNameToIndex.end() ? found->second : -1;
}

MessageHandler& GetMessageHandler()
{
    // Built on the first call, so code running during static initialisation can use it whatever
    // the order of the source files.
    static MessageHandler handler;
    return handler;
}
