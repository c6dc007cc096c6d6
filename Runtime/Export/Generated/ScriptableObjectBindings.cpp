// Internal calls of VemtaEngine.ScriptableObject: construction with new from scripts.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

// The engine binds the instances it makes itself (also on the loading thread) before their constructor
// runs; only a script's own new makes the native object here, on the main thread.
static void ScriptableObject_CUSTOM_Ctor(MonoObject* self)
{
    if (self == nullptr || GetScriptingObjectCachedPtr(self) != nullptr)
        return;
    if (!RequireMainThread("VemtaEngine.ScriptableObject::.ctor"))
        return;
    CreateScriptableObjectFromConstructor(self);
}

void RegisterBindings_ScriptableObject()
{
    RegisterThreadSafeInternalCall<&ScriptableObject_CUSTOM_Ctor>("VemtaEngine.ScriptableObject::.ctor");
}
