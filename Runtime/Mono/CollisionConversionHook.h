#pragma once
// The collision messages carry the physics integration's record; its bindings turn it into the
// script's Collision object. Until they install their converter scripts receive null.

#include <mono/metadata/object.h>

typedef MonoObject* CollisionToScriptingFunction(void* record);

void SetCollisionToScriptingFunction(CollisionToScriptingFunction* function);
MonoObject* CollisionToScripting(void* record);
