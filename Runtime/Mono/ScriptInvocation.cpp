/*
 * Calls a parameterless script method through its compiled thunk when the return type allows it,
 * and through mono_runtime_invoke otherwise.
 */
#include "Runtime/Mono/ScriptInvocation.h"

#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>

namespace
{
typedef MonoObject* (*ObjectThunk)(MonoObject* self, MonoException** exception);
typedef void (*VoidThunk)(MonoObject* self, MonoException** exception);
}

MonoObject* InvokeScriptMethodFast(MonoMethod* method, void* code, MonoObject* instance, MonoException** exception)
{
    *exception = nullptr;
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    const int returnCode = returnType != nullptr ? mono_type_get_type(returnType) : MONO_TYPE_VOID;
    // This test comes first because a null return type also counts as void, so
    // mono_type_is_reference below never gets a null type.
    if (code != nullptr && returnCode == MONO_TYPE_VOID)
    {
        reinterpret_cast<VoidThunk>(code)(instance, exception);
        return nullptr;
    }
    // A thunk hands value results back raw; only reference results are objects.
    if (code != nullptr && mono_type_is_reference(returnType))
    {
        MonoObject* result = reinterpret_cast<ObjectThunk>(code)(instance, exception);
        return *exception == nullptr ? result : nullptr;
    }
    // Reached without compiled code or for a value result, which mono_runtime_invoke hands back
    // boxed.
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(method, instance, nullptr, &thrown);
    *exception = reinterpret_cast<MonoException*>(thrown);
    return thrown != nullptr || returnCode == MONO_TYPE_VOID ? nullptr : result;
}
