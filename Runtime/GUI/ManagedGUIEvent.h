#pragma once
// The managed Event carries the native event record inline behind its object header (checked at
// assembly load), except that it never keeps the native command-name pointer: the name travels as
// a managed string of its own.

#include "Runtime/Input/EventRecord.h"

#include <cstddef>

typedef struct _MonoObject MonoObject;

// Bytes of the record the managed Event mirrors, up to and including the command-name slot.
enum { kManagedEventRecordBytes = 48 };

// A new managed Event holding a copy of the record; null without the engine assembly.
MonoObject* CreateManagedEvent(const EventRecord& record);
// The record inside a managed Event (positions and type can be read and rewritten in place);
// null for a null object.
EventRecord* GetManagedEventRecord(MonoObject* event);
int GetManagedEventType(MonoObject* event);
