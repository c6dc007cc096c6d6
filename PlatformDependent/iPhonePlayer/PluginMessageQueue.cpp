/*
 * Carries messages from plug-in threads to scripts on the main thread. QueueObjectMessage packs
 * three texts into a PluginMessage and appends a copy under the queue's mutex; once per frame
 * SendQueuedPluginMessages takes the waiting messages out in batches and hands each one to the
 * installed receivers. ConvertPluginValue is the step for a receiver that needs a script-side
 * value: it walks the argument and lets a builder make the objects. The mutex guards only the
 * queue; the receivers pointer and the conversion depth have no lock.
 */
#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <utility>

namespace
{
// Rounds of one delivery call: the queued messages, then what receivers queued while they ran.
const int kDeliveryRounds = 5;
const int kMaxConversionDepth = 10;

PluginMessageReceivers gDefaultReceivers;
PluginMessageReceivers* gReceivers = &gDefaultReceivers;
int gConversionDepth = 0;

// Copies length + 1 bytes, so the text must have its closing zero at that position. The caller
// owns the result and frees it with delete[].
char* CopyBuffer(const char* text, std::int32_t length)
{
    char* buffer = new char[static_cast<std::size_t>(length) + 1];
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    return buffer;
}

// Looks the object up at delivery, not when the message was queued. A message without a target or
// a receiver is logged and dropped, not kept for a later frame.
void DeliverMessage(const PluginMessage& message)
{
    const char* objectName = message.objectName.c_str();
    Transform* target = FindActiveTransformByPath(objectName);
    if (target == nullptr)
    {
        PrintConsole("SendMessage: object %s not found!\n", objectName);
        return;
    }
    const char* methodName = message.methodName.c_str();
    if (!GetPluginMessageReceivers().SendMessageToScripts(target->GetGameObject(), methodName, message.argument))
        PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
}

// Counts one level for as long as ConvertPluginValue is in a call; the destructor takes it back on
// every way out, early returns included.
struct ConversionDepthScope
{
    ConversionDepthScope() { ++gConversionDepth; }
    ~ConversionDepthScope() { --gConversionDepth; }
};
}

PluginString::PluginString(const char* text)
{
    if (text == nullptr)
        return;
    m_Length = static_cast<std::int32_t>(std::strlen(text));
    m_Buffer = CopyBuffer(text, m_Length);
}

PluginString::PluginString(const PluginString& other) : m_Length(other.m_Length)
{
    // An empty text is copied without a buffer. As the queue stores copies, a receiver sees no
    // difference between an empty argument and a null one: both have length 0 and a null buffer.
    if (other.m_Buffer != nullptr && other.m_Length > 0)
        m_Buffer = CopyBuffer(other.m_Buffer, other.m_Length);
}

// Takes over the buffer and empties the source, so only one destructor frees it. Being noexcept,
// it lets a growing vector move its messages instead of copying their texts.
PluginString::PluginString(PluginString&& other) noexcept : m_Length(other.m_Length), m_Buffer(other.m_Buffer)
{
    other.m_Length = 0;
    other.m_Buffer = nullptr;
}

PluginString& PluginString::operator=(const PluginString& other)
{
    // Without this check, assigning a string to itself would free the buffer that is about to be
    // copied.
    if (this == &other)
        return *this;
    delete[] m_Buffer;
    m_Buffer = nullptr;
    m_Length = other.m_Length;
    if (other.m_Buffer != nullptr && other.m_Length > 0)
        m_Buffer = CopyBuffer(other.m_Buffer, other.m_Length);
    return *this;
}

PluginString& PluginString::operator=(PluginString&& other) noexcept
{
    if (this == &other)
        return *this;
    delete[] m_Buffer;
    m_Length = other.m_Length;
    m_Buffer = other.m_Buffer;
    other.m_Length = 0;
    other.m_Buffer = nullptr;
    return *this;
}

PluginString::~PluginString()
{
    delete[] m_Buffer;
}

PluginValue PluginValue::MakeString(const char* text)
{
    PluginValue value;
    value.kind = kString;
    value.intValue = -1;
    value.floatValue = -1.0f;
    value.stringValue = PluginString(text);
    return value;
}

void QueueObjectMessage(const char* objectName, const char* methodName, const char* argument)
{
    PluginMessage message;
    message.objectName = PluginString(objectName);
    message.methodName = PluginString(methodName);
    message.argument = PluginValue::MakeString(argument);
    AppendPluginMessages(GetPluginMessageQueue(), 1, &message);
}

void SendMessage(PluginMessageQueue& queue)
{
    // Receivers run without the lock, so plug-in threads never wait for scripts and a script may
    // wait for a plug-in thread that is queueing.
    for (int round = 0; round < kDeliveryRounds; ++round)
    {
        // The swap empties the queue in one short locked step. What receivers queue meanwhile goes
        // into the queue, not into the batch being walked; a message that queues itself again is
        // delivered five times in this call and then waits for the next.
        std::vector<PluginMessage> batch;
        {
            AutoLock lock(queue.mutex);
            batch.swap(queue.messages);
        }
        if (batch.empty())
            return;
        for (const PluginMessage& message : batch)
            DeliverMessage(message);
    }
}

PluginMessageQueue& GetPluginMessageQueue()
{
    // The local static is initialised once even when several threads ask first, and without a
    // destructor run at exit a plug-in thread that is still queueing keeps a valid queue.
    static PluginMessageQueue* queue = new PluginMessageQueue();
    return *queue;
}

void AppendPluginMessages(PluginMessageQueue& queue, int count, const PluginMessage* messages)
{
    AutoLock lock(queue.mutex);
    for (int i = 0; i < count; ++i)
        queue.messages.push_back(messages[i]);
}

void SendQueuedPluginMessages()
{
    SendMessage(GetPluginMessageQueue());
}

PluginMessageReceivers& GetPluginMessageReceivers()
{
    return *gReceivers;
}

void SetPluginMessageReceivers(PluginMessageReceivers* receivers)
{
    // Keeps gReceivers from ever being null, so delivery needs no check. Whoever installs
    // receivers must put the default back before destroying them.
    gReceivers = receivers != nullptr ? receivers : &gDefaultReceivers;
}

void* ConvertPluginValue(const PluginValue& value, PluginValueBuilder& builder)
{
    ConversionDepthScope depth;
    // The outermost value counts as level 1: an integer inside nine nested lists is at level 10
    // and is converted, inside ten it is at level 11 and becomes null.
    if (gConversionDepth > kMaxConversionDepth)
        return nullptr;
    switch (value.kind)
    {
        case PluginValue::kInteger:
            return builder.MakeInteger(value.intValue);
        case PluginValue::kFloat:
            return builder.MakeFloat(value.floatValue);
        case PluginValue::kString:
            return builder.MakeString(value.stringValue.c_str());
        case PluginValue::kList:
        {
            const int count = static_cast<int>(value.list.size());
            void* array = builder.MakeArray(count);
            // An element that converts to null still takes its place, so the array keeps the
            // length and order of the list.
            for (int i = 0; i < count; ++i)
                builder.SetArrayElement(array, i, ConvertPluginValue(value.list[i], builder));
            return array;
        }
        default:
            return nullptr;
    }
}
