#include "Runtime/Misc/PrimitiveCreationHooks.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/ResourceManager.h"

namespace
{
PrimitiveCreationHooks gDefaultHooks;
PrimitiveCreationHooks* gHooks = &gDefaultHooks;
}

int PrimitiveCreationHooks::GetBuiltinResource(int classID, const std::string& fileName)
{
    Object* resource = GetBuiltinResourceManager().GetBuiltinResource(classID, fileName);
    return resource != nullptr ? resource->GetInstanceID() : 0;
}

PrimitiveCreationHooks& GetPrimitiveCreationHooks()
{
    return *gHooks;
}

void SetPrimitiveCreationHooks(PrimitiveCreationHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
