#pragma once
// Meta flags of the global settings' serialized fields.

#include "Runtime/Serialize/SerializationMetaFlags.h"

enum
{
    // The field belongs to the settings' plain view (most settings fields carry it).
    kSettingsFieldMask = 0x800,
    // The field is listed but not editable (built-in layer names).
    kSettingsReadOnlyFieldMask = 0x10,
};
