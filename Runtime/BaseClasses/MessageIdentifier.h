#pragma once
// A message the engine sends to components ("OnTriggerEnter", ...): its name, its parameter class,
// its options and the message ID the message handler numbers it with. Identifiers are static
// objects; each one adds itself to the list of all identifiers when it is constructed.

#include <map>
#include <vector>
#include <string>

// Parameter classes that are not engine classes.
enum
{
    kNoParameterClass = 0,
    kIntParameterClass = 100000,
    kBoolParameterClass = 100001,
    kFloatParameterClass = 100002,
    kManagedObjectParameterClass = 100003,
    kCollisionParameterClass = 100004,
};

class MessageIdentifier
{
public:
    enum Options
    {
        kNoOptions = 0,
        kSendToScripts = 1,           // reaches a class's all-messages handler (scripts)
        kUseNotificationManager = 2,  // a notification, numbered by the notification manager
        kDontSendToDisabled = 4,      // not delivered to disabled script behaviours
    };

    typedef std::map<std::string, MessageIdentifier> SortedMessages;

    const char* messageName;
    const char* scriptParameterName;  // scripting API type that scripts receive, or null
    int messageID;                    // -1 until numbered
    int parameterClassID;
    int options;

    MessageIdentifier(const char* name, int options = kNoOptions, int parameterClassID = kNoParameterClass,
                      const char* scriptParameterName = nullptr);
    // Copies are plain values and are not added to the list.
    MessageIdentifier(const MessageIdentifier& other) = default;
    MessageIdentifier& operator=(const MessageIdentifier& other) = default;
    // An identifier that goes away leaves the list.
    ~MessageIdentifier();

    // Copies of the identifiers whose notification option equals the argument, by name; a second
    // definition of a name is compared with the first and a conflict is logged.
    static SortedMessages GetRegisteredMessages(bool notifications);
};

// Every identifier constructed so far, in construction order (null once cleaned up).
typedef std::vector<MessageIdentifier*> MessageIdentifierList;
MessageIdentifierList* GetMessageIdentifierList();
void CleanupMessageIdentifiers();
