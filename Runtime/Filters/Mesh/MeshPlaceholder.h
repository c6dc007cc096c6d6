#pragma once
// Placeholder for the mesh asset until meshes are built: registered under its real name, class ID
// and base, so that built-in meshes can be named and referenced. It holds no geometry; the mesh
// issue replaces this file.

#include "Runtime/BaseClasses/NamedObject.h"

class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject, 43)
public:
    explicit Mesh(BaseAllocator* allocator) : NamedObject(allocator) {}
};

DECLARE_REGISTER_CLASS(Mesh);
