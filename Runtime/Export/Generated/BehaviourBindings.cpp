// Internal calls of VemtaEngine.Behaviour: the enabled state.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/GameCode/Behaviour.h"

#include <mono/metadata/object.h>

// Reads and writes a behaviour's enabled flag for scripts. Both calls resolve the wrapper first;
// when that fails, an exception is pending, the getter answers false and the setter changes
// nothing.
static MonoBoolean Behaviour_Get_Custom_PropEnabled(MonoObject* self)
{
    Behaviour* behaviour = ObjectFromScriptingAs<Behaviour>(self);
    return behaviour != nullptr && behaviour->GetEnabled();
}

static void Behaviour_Set_Custom_PropEnabled(MonoObject* self, MonoBoolean value)
{
    // Each nonzero byte from managed code counts as true.
    if (Behaviour* behaviour = ObjectFromScriptingAs<Behaviour>(self))
        behaviour->SetEnabled(value != 0);
}

void RegisterBindings_Behaviour()
{
    RegisterInternalCall<&Behaviour_Get_Custom_PropEnabled>("VemtaEngine.Behaviour::get_enabled");
    RegisterInternalCall<&Behaviour_Set_Custom_PropEnabled>("VemtaEngine.Behaviour::set_enabled");
}
