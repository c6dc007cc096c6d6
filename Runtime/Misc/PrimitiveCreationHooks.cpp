#include "Runtime/Misc/PrimitiveCreationHooks.h"

namespace
{
PrimitiveCreationHooks gDefaultHooks;
PrimitiveCreationHooks* gHooks = &gDefaultHooks;
}

PrimitiveCreationHooks& GetPrimitiveCreationHooks()
{
    return *gHooks;
}

void SetPrimitiveCreationHooks(PrimitiveCreationHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
