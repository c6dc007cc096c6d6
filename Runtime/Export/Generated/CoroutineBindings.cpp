// Internal calls of VemtaEngine.Coroutine.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/Coroutine.h"

#include <mono/metadata/object.h>

namespace
{
// Reached from the managed finalizer, on the runtime's finalizer thread: the record is only
// queued; the main thread lets go of it.
void Coroutine_CUSTOM_ReleaseCoroutine(MonoObject* self)
{
    if (self == nullptr)
        return;
    if (CoroutineRecord* record = TakeCoroutineRecordFromManaged(self))
        QueueCoroutineCleanupFromManaged(record);
}
}

void RegisterBindings_Coroutine()
{
    RegisterThreadSafeInternalCall<&Coroutine_CUSTOM_ReleaseCoroutine>("VemtaEngine.Coroutine::ReleaseCoroutine");
}
