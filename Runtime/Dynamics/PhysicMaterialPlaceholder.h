#pragma once
// Placeholder until the physics integration is built: the physic material asset, registered under
// its own name and class ID so that data files validate.

#include "Runtime/BaseClasses/NamedObject.h"

class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject, 134)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PhysicMaterial(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(PhysicMaterial);
