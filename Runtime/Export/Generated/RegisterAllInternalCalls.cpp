/*
 * Expands the list in BindingGroups.def twice, into declarations and then into calls, so both
 * cover the same groups.
 */
#include "Runtime/Export/Generated/RegisterAllInternalCalls.h"

#define BINDING_GROUP(name) void RegisterBindings_##name();
#include "Runtime/Export/Generated/BindingGroups.def"
#undef BINDING_GROUP

void RegisterAllInternalCalls()
{
#define BINDING_GROUP(name) RegisterBindings_##name();
#include "Runtime/Export/Generated/BindingGroups.def"
#undef BINDING_GROUP
}
