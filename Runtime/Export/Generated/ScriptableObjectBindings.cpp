// Internal calls of VemtaEngine.ScriptableObject: construction with new from scripts.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

static void ScriptableObject_CUSTOM_Ctor(MonoObject* self)
{
    CreateScriptableObjectFromConstructor(self);
}

void RegisterBindings_ScriptableObject()
{
    RegisterInternalCall<&ScriptableObject_CUSTOM_Ctor>("VemtaEngine.ScriptableObject::.ctor");
}
