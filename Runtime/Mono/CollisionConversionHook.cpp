/*
 * Keeps one process-wide converter pointer and turns a collision record into a script object
 * through it.
 */
#include "Runtime/Mono/CollisionConversionHook.h"

namespace
{
CollisionToScriptingFunction* gConverter = nullptr;
}

void SetCollisionToScriptingFunction(CollisionToScriptingFunction* function)
{
    gConverter = function;
}

MonoObject* CollisionToScripting(void* record)
{
    return gConverter != nullptr && record != nullptr ? gConverter(record) : nullptr;
}
