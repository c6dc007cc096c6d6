#pragma once
// Placeholder for the material asset until materials are built: registered under its real name,
// class ID and base, so that built-in materials can be named and referenced. It holds no shader
// or properties; the material issue replaces this file.

#include "Runtime/BaseClasses/NamedObject.h"

class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject, 21)
public:
    explicit Material(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(Material);
