#pragma once
// Direct calls of parameterless script methods through their compiled code, safe for every return
// type: the result is the returned object for reference results and null otherwise.

#include <mono/metadata/object.h>

MonoObject* InvokeScriptMethodFast(MonoMethod* method, void* code, MonoObject* instance, MonoException** exception);
