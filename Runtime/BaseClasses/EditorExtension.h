#pragma once
// EditorExtension: the thin base of game objects, components and named assets; it adds the
// prefab query, which every object of this engine answers with false.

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
