#pragma once
// What primitive creation asks of the built-in resources, the mesh filter and the renderer. The
// default looks resources up in the built-in resource table and stores them in the filter and the
// renderer. Tests install recording versions.

#include <string>

class MeshFilter;
class Renderer;

class PrimitiveCreationHooks
{
public:
    virtual ~PrimitiveCreationHooks() {}

    // The instance ID of the built-in resource of that class and file name; 0 when there is none.
    virtual int GetBuiltinResource(int classID, const std::string& fileName);
    // Stores the mesh (0: none) and passes it on to the game object's mesh renderer.
    virtual void SetSharedMesh(MeshFilter& filter, int meshInstanceID);
    // Stores the material (0: none) in an existing material slot.
    virtual void SetMaterial(Renderer& renderer, int materialInstanceID, int index);
};

PrimitiveCreationHooks& GetPrimitiveCreationHooks();
// Null restores the default. The hooks are not owned.
void SetPrimitiveCreationHooks(PrimitiveCreationHooks* hooks);
