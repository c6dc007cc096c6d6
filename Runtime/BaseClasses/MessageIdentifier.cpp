/*
 * Keeps a process-wide list of pointers to message identifiers and derives from it a table of
 * distinct messages sorted by name. Constructing an identifier appends it and destroying one takes
 * it out, both on a single heap-allocated vector created on first use. GetRegisteredMessages reads
 * whatever is listed at that moment, so identifiers have to be constructed before it is called.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Utilities/LogAssert.h"

#include <utility>

namespace
{
const char* const kMessageIdentifierFile = "Runtime/BaseClasses/MessageIdentifier";

// Constant-initialized, so it is already null before a static identifier in another source file
// runs its constructor, whatever the order of the files.
MessageIdentifierList* gMessageIdentifiers = nullptr;
}

MessageIdentifierList* GetMessageIdentifierList()
{
    return gMessageIdentifiers;
}

void CleanupMessageIdentifiers()
{
    // Frees the list alone; the identifiers it points to are not owned by it.
    delete gMessageIdentifiers;
    gMessageIdentifiers = nullptr;
}

MessageIdentifier::MessageIdentifier(const char* name, int options, int parameterClassID,
                                     const char* scriptParameterName)
    : messageName(name),
      scriptParameterName(scriptParameterName),
      messageID(-1),
      parameterClassID(parameterClassID),
      options(options)
{
    if (gMessageIdentifiers == nullptr)
        gMessageIdentifiers = new MessageIdentifierList();
    gMessageIdentifiers->push_back(this);
}

MessageIdentifier::~MessageIdentifier()
{
    if (gMessageIdentifiers == nullptr)
        return;
    // Copies run this destructor too. The search goes by address, so a copy, which was never
    // listed, matches nothing and removes nothing.
    for (MessageIdentifierList::iterator it = gMessageIdentifiers->begin(); it != gMessageIdentifiers->end(); ++it)
    {
        if (*it == this)
        {
            gMessageIdentifiers->erase(it);
            return;
        }
    }
}

MessageIdentifier::SortedMessages MessageIdentifier::GetRegisteredMessages(bool notifications)
{
    SortedMessages sorted;
    if (gMessageIdentifiers == nullptr)
        return sorted;

    for (const MessageIdentifier* identifier : *gMessageIdentifiers)
    {
        // Options 5 gives 5 & 2 = 0, an ordinary message; options 2 gives a notification.
        bool isNotification = (identifier->options & kUseNotificationManager) != 0;
        if (isNotification != notifications)
            continue;

        // insert leaves an existing entry alone, so for a repeated name the definition constructed
        // first stays and later ones are merely compared with it.
        std::pair<SortedMessages::iterator, bool> inserted =
            sorted.insert(SortedMessages::value_type(identifier->messageName, *identifier));
        if (inserted.second)
            continue;

        const MessageIdentifier& first = inserted.first->second;
        const std::string name = identifier->messageName;
        if (first.parameterClassID != identifier->parameterClassID)
            LogDebugStringFromStdString("There are conflicting definitions of the message: " + name +
                                            ". The parameter of one message has to be the same across all "
                                            "definitions of that message.",
                                        0, kMessageIdentifierFile, 55, kLogModeError);
        if (first.scriptParameterName != identifier->scriptParameterName)
            LogDebugStringFromStdString("There are conflicting definitions of the message: " + name +
                                            ". The parameter of one message has to be the same across all "
                                            "definitions of that message.",
                                        0, kMessageIdentifierFile, 63, kLogModeError);
        if (first.options != identifier->options)
            LogDebugStringFromStdString("There are conflicting options of the message: " + name, 0,
                                        kMessageIdentifierFile, 70, kLogModeError);
    }
    return sorted;
}
