/*
 * Answers what primitive creation asks of the engine through a replaceable object. gHooks starts
 * at the static default and returns to it when null is installed, so the getter can dereference it
 * without a test.
 */
#include "Runtime/Misc/PrimitiveCreationHooks.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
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

void PrimitiveCreationHooks::SetSharedMesh(MeshFilter& filter, int meshInstanceID)
{
    filter.SetSharedMesh(PPtr<Mesh>::FromInstanceID(meshInstanceID));
}

void PrimitiveCreationHooks::SetMaterial(Renderer& renderer, int materialInstanceID, int index)
{
    // Only slots the renderer already has are written. With one material, index 0 is stored and
    // index 1 is ignored.
    if (index >= 0 && index < renderer.GetMaterialCount())
        renderer.SetMaterial(materialInstanceID, index);
}

PrimitiveCreationHooks& GetPrimitiveCreationHooks()
{
    return *gHooks;
}

void SetPrimitiveCreationHooks(PrimitiveCreationHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
