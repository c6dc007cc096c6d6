#pragma once
// Message dispatch: MessageData carries a message's value, a MessageForwarder holds one class's
// handlers, and the MessageHandler turns all forwarders into one bit table so that "does this
// class handle this message" is a single bit test.

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/BitSet.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class Object;

// The value a message carries and its parameter class (0 none, a class ID for an object, or one
// of the k...ParameterClass values). Integers, floats and booleans are stored in the slot itself.
struct MessageData
{
    int type;

    MessageData() : type(kNoParameterClass), m_Value(0) {}

    template <class T>
    void SetData(T value, int parameterClass)
    {
        static_assert(sizeof(T) <= sizeof(m_Value), "a message value fits its slot");
        type = parameterClass;
        m_Value = 0;
        std::memcpy(&m_Value, &value, sizeof(T));
    }
    template <class T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(m_Value), "a message value fits its slot");
        T value;
        std::memcpy(&value, &m_Value, sizeof(T));
        return value;
    }

private:
    std::uintptr_t m_Value;
};

class MessageForwarder
{
public:
    typedef void MessageCallback(Object* receiver, int messageID, MessageData& data);
    typedef bool CanHandleMessageCallback(Object* receiver, int messageID, MessageData& data);

    MessageForwarder() : m_AllMessagesCallback(nullptr), m_CanHandleCallback(nullptr) {}

    void RegisterMessageCallback(int messageID, MessageCallback* callback, int parameterClass);
    void RegisterAllMessagesCallback(MessageCallback* callback, CanHandleMessageCallback* canHandle);

    // The handler for the message, else the all-messages handler; nothing when neither exists.
    void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
    bool HasMessageCallback(const MessageIdentifier& identifier) const;
    bool WillHandleMessage(Object* receiver, const MessageIdentifier& identifier) const;
    // Takes every handler (with its parameter class) this forwarder lacks, and the all-messages
    // handler when it has none.
    void AddBaseMessages(const MessageForwarder& base);

    MessageCallback* GetMessageCallback(int messageID) const;
    int GetRegisteredParameterClass(int messageID) const;
    MessageCallback* GetAllMessagesCallback() const { return m_AllMessagesCallback; }

private:
    std::vector<MessageCallback*> m_Callbacks;
    std::vector<int> m_ParameterClasses;
    MessageCallback* m_AllMessagesCallback;
    CanHandleMessageCallback* m_CanHandleCallback;
};

typedef std::vector<MessageForwarder> MessageForwarders;

class MessageHandler
{
public:
    // One message's row of the bit table, for a walk over many components: a class test is a
    // single bit read, and switching a class off during the walk still stops its later
    // deliveries. Valid until the handler is initialized again.
    class Receivers
    {
    public:
        bool Has(int classID) const
        {
            const std::uint32_t bit = m_FirstBit + static_cast<std::uint32_t>(classID);
            return static_cast<unsigned>(classID) < m_ClassCount && ((m_Words[bit >> 5] >> (bit & 31)) & 1u) != 0;
        }
        // For a class Has accepted.
        void Deliver(Object* receiver, int classID, MessageData& data) const
        {
            m_Forwarders[classID].HandleMessage(receiver, m_MessageID, data);
        }

    private:
        friend class MessageHandler;
        Receivers() = default;

        const std::uint32_t* m_Words = nullptr;
        const MessageForwarder* m_Forwarders = nullptr;
        std::uint32_t m_FirstBit = 0;
        unsigned m_ClassCount = 0;
        int m_MessageID = 0;
    };

    MessageHandler() : m_ClassCount(0), m_MessageCount(0) {}

    // Numbers the messages by name in byte-wise ascending order.
    void InitializeMessageIdentifiers();
    // Takes over the per-class forwarders and builds the supported bits.
    void Initialize(const MessageForwarders& forwarders);

    // False for class or message IDs outside the tables.
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageID) >= static_cast<unsigned>(m_MessageCount))
            return false;
        return m_SupportedMessages.Test(classID + messageID * m_ClassCount);
    }
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;
    // No class receives a message ID outside the tables.
    Receivers ReceiversOf(int messageID) const;
    // Switches delivery of one message to one class off and on again (the handler stays
    // registered); used around the physics write-back. Nothing for IDs outside the tables.
    void SetMessageEnabled(int classID, int messageID, bool enabled);
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const;

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    // Null or -1 (logged) for IDs that name no message.
    const char* MessageIDToName(int messageID) const;
    int MessageIDToParameter(int messageID) const;
    MessageIdentifier CopyMessageIdentifier(int messageID) const;
    int MessageNameToID(const std::string& name) const;

private:
    bool IsValidClassAndMessage(int classID, int messageID) const;

    BitSet m_SupportedMessages;
    MessageForwarders m_Forwarders;
    int m_ClassCount;
    int m_MessageCount;
    std::vector<MessageIdentifier> m_MessageIdentifiers;
    std::map<std::string, int> m_MessageNameToIndex;
};

MessageHandler& GetMessageHandler();
