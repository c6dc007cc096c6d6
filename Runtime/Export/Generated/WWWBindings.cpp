// Internal calls of VemtaEngine.WWW: the engine's web request behind a script's WWW. The managed object
// holds one reference on the request in its first field.

#include "PlatformDependent/iPhonePlayer/WWW.h"
#include "PlatformDependent/iPhonePlayer/WebRequest.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

static void ReleaseRequest(void* request)
{
    WWW* www = static_cast<WWW*>(request);
    DestroyWWW(www, false);
}

static void CancelAndReleaseRequest(void* request)
{
    WWW* www = static_cast<WWW*>(request);
    DestroyWWW(www, true);
}

static void WWW_CUSTOM_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    const std::string text = StringFromScripting(url);
    std::vector<std::string> namesAndValues;
    const int headerCount = GetMonoArrayLengthOrZero(headers);
    namesAndValues.reserve(static_cast<size_t>(headerCount));
    for (int i = 0; i < headerCount; ++i)
        namesAndValues.push_back(StringFromScripting(mono_array_get(headers, MonoString*, i)));
    const void* body = postData != nullptr ? mono_array_addr_with_size(postData, 1, 0) : nullptr;
    const int bodyLength = postData != nullptr ? GetMonoArrayLength(postData) : -1;
    SetScriptingNativeHandle(self, CreateWWW(text.c_str(), body, bodyLength, namesAndValues));
}

static MonoString* WWW_Get_Custom_PropError(MonoObject* self)
{
    if (self == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    const char* error = GetWWWError(static_cast<WWW*>(GetScriptingNativeHandle(self)));
    return error != nullptr ? StringToScripting(error) : nullptr;
}

// Also reached from the finalizer, on the runtime's finalizer thread: the request is let go of on the main
// thread, which runs the downloads.
static void WWW_CUSTOM_DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    if (self == nullptr)
        return;
    void* request = GetScriptingNativeHandle(self);
    if (request == nullptr)
        return;
    SetScriptingNativeHandle(self, nullptr);
    RunOnMainThreadOrQueue(cancel ? &CancelAndReleaseRequest : &ReleaseRequest, request);
}

void RegisterBindings_WWW()
{
    RegisterInternalCall<&WWW_CUSTOM_InitWWW>("VemtaEngine.WWW::InitWWW");
    RegisterInternalCall<&WWW_Get_Custom_PropError>("VemtaEngine.WWW::get_error");
    RegisterThreadSafeInternalCall<&WWW_CUSTOM_DestroyWWW>("VemtaEngine.WWW::DestroyWWW");
}
