#pragma once
// EditorExtension: the thin base of game objects, components and named assets; it adds the
// prefab query: game objects and components that live in an asset file answer true, everything
// else false.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeMacros.h"

class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object, 18)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit EditorExtension(BaseAllocator* allocator) : Object(allocator) {}

    virtual bool IsPrefab() const { return false; }
};

DECLARE_REGISTER_CLASS(EditorExtension);
