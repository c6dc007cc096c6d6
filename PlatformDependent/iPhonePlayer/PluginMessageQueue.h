#pragma once
// The plug-in message bridge: native plug-ins, on any thread, queue a message (game object name,
// script method name, argument) and the player loop delivers the queue once per frame by calling
// the method on the scripts of the named game object.

#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <vector>

class GameObject;

// An owned byte string, or none when made from no string. A copy of an empty string has none.
class PluginString
{
public:
    PluginString() = default;
    explicit PluginString(const char* text);
    PluginString(const PluginString& other);
    PluginString(PluginString&& other) noexcept;
    PluginString& operator=(const PluginString& other);
    PluginString& operator=(PluginString&& other) noexcept;
    ~PluginString();

    // Null when there is no buffer.
    const char* GetBuffer() const { return m_Buffer; }
    // The text, or "" when there is no buffer.
    const char* c_str() const { return m_Buffer != nullptr ? m_Buffer : ""; }
    std::int32_t GetLength() const { return m_Length; }

private:
    std::int32_t m_Length = 0;
    char* m_Buffer = nullptr;
};

// The argument of a message: none, an integer, a float, a string or a list of values.
struct PluginValue
{
    enum Kind
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kList = 5,
    };

    // kString, integer -1, float -1, the text (no buffer when text is null).
    static PluginValue MakeString(const char* text);

    std::int32_t kind = kNone;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    PluginString stringValue;
    std::vector<PluginValue> list;
};

struct PluginMessage
{
    PluginString objectName;
    PluginString methodName;
    PluginValue argument;
};

struct PluginMessageQueue
{
    Mutex mutex;
    std::vector<PluginMessage> messages;
};

// Any thread: appends one message with a string argument. Any of the texts may be null. Plug-ins
// are C code: the entry point has C linkage.
extern "C" void QueueObjectMessage(const char* objectName, const char* methodName, const char* argument);
// Main thread, once per frame: delivers every queued message and empties the queue. Messages that
// receivers queue meanwhile are delivered in the same call for a few more rounds; what is queued
// after those waits for the next call, so a receiver that queues itself again cannot hold the frame.
void SendMessage(PluginMessageQueue& queue);
// Made on first use, never destroyed.
PluginMessageQueue& GetPluginMessageQueue();
// Appends copies of the messages in order, under the queue's lock.
void AppendPluginMessages(PluginMessageQueue& queue, int count, const PluginMessage* messages);
// The player loop's step: SendMessage on the process's queue.
void SendQueuedPluginMessages();

// Calls the method on the scripts of a game object. The scripting bridge installs its own; the
// default, with no scripts to call, reports that nobody received the message.
class PluginMessageReceivers
{
public:
    virtual ~PluginMessageReceivers() {}
    // True when at least one script of the game object had the method.
    virtual bool SendMessageToScripts(GameObject& gameObject, const char* methodName, const PluginValue& argument)
    {
        return false;
    }
};
PluginMessageReceivers& GetPluginMessageReceivers();
// Null restores the default. Not owned.
void SetPluginMessageReceivers(PluginMessageReceivers* receivers);

// Builds the script-side value of an argument; the scripting bridge makes boxed integers and
// floats, strings and object arrays. Null is a null reference.
class PluginValueBuilder
{
public:
    virtual ~PluginValueBuilder() {}
    virtual void* MakeInteger(std::int32_t value) = 0;
    virtual void* MakeFloat(float value) = 0;
    virtual void* MakeString(const char* text) = 0;
    virtual void* MakeArray(int count) = 0;
    virtual void SetArrayElement(void* array, int index, void* element) = 0;
};
// Converts a value, lists recursively; a value nested more than 10 deep becomes null, and so does
// a value of no known kind. Main thread only.
void* ConvertPluginValue(const PluginValue& value, PluginValueBuilder& builder);
