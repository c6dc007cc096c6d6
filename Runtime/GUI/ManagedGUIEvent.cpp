/*
 * Copies native event records into new managed Event objects and gives access to the record such
 * an object holds. Creation and the type query both reach the inline record through one accessor,
 * so a single offset governs them.
 */
#include "Runtime/GUI/ManagedGUIEvent.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstring>
#include <mono/metadata/object.h>

// A change in the record's size stops the build here instead of shifting what managed code reads.
static_assert(sizeof(EventRecord) == kManagedEventRecordBytes, "the managed Event mirrors the whole record");

namespace
{
// The plain fields before the command-name pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const std::size_t kPlainFieldBytes = offsetof(EventRecord, keyCode) + sizeof(std::uint16_t);
#pragma GCC diagnostic pop
}

MonoObject* CreateManagedEvent(const EventRecord& record)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().event : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoObject* event = mono_object_new(mono_domain_get(), klass);
    if (event == nullptr)
        return nullptr;
    // mono_object_new zeroes the object and runs no constructor, so whatever the copy leaves out
    // stays zero.
    EventRecord* inside = GetManagedEventRecord(event);
    // Plain fields only: the command-name slot stays null, the name goes into the managed string.
    std::memcpy(static_cast<void*>(inside), &record, kPlainFieldBytes);
    if (const char* name = record.GetCommandName())
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, "m_CommandName"))
            mono_field_set_value(event, field, StringToScripting(name));
    }
    return event;
}

EventRecord* GetManagedEventRecord(MonoObject* event)
{
    if (event == nullptr)
        return nullptr;
    // Points into the managed object itself, so it is usable only while that object is alive.
    return reinterpret_cast<EventRecord*>(reinterpret_cast<char*>(event) + kScriptingNativeHandleOffset);
}

int GetManagedEventType(MonoObject* event)
{
    EventRecord* record = GetManagedEventRecord(event);
    // A null object reads as kIgnore, which spares callers a null check.
    return record != nullptr ? record->type : EventRecord::kIgnore;
}
