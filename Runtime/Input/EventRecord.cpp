/*
 * Gives each event record its own heap copy of the command name, so records can be copied and
 * destroyed independently. Copy construction, assignment and SetCommandName all get that copy from
 * CopyText, and the destructor frees it.
 */
#include "Runtime/Input/EventRecord.h"

#include <cstdlib>
#include <cstring>

namespace
{
char* CopyText(const char* text)
{
    // A null name stays null, and a failed allocation also yields null, so a record can lose its
    // name but never holds a partial one.
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}
}

EventRecord::EventRecord(const EventRecord& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), commandName(CopyText(other.commandName))
{
}

EventRecord& EventRecord::operator=(const EventRecord& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

EventRecord::~EventRecord()
{
    std::free(commandName);
}

void EventRecord::SetCommandName(const char* name)
{
    // Copy before freeing: name may point into the current commandName.
    char* copy = CopyText(name);
    std::free(commandName);
    commandName = copy;
}
