// Internal calls of VemtaEngine.AsyncOperation: the handle's reference on its engine operation.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

static void ReleaseAsyncOperation(void* operation)
{
    static_cast<AsyncOperation*>(operation)->Release();
}

// Reached from the finalizer thread: the reference is dropped on the main thread.
static void AsyncOperation_CUSTOM_InternalDestroy(MonoObject* self)
{
    void* operation = GetScriptingNativeHandle(self);
    if (operation == nullptr)
        return;
    SetScriptingNativeHandle(self, nullptr);
    RunOnMainThreadOrQueue(&ReleaseAsyncOperation, operation);
}

void RegisterBindings_AsyncOperation()
{
    RegisterThreadSafeInternalCall<&AsyncOperation_CUSTOM_InternalDestroy>("VemtaEngine.AsyncOperation::InternalDestroy");
}
