#pragma once
// Placeholders for the mesh components until meshes are built: the mesh filter and the mesh and
// skinned-mesh renderers, registered under their real names, class IDs and bases so that the
// component requirement rules see them. They hold no state; the mesh issues replace this file.

#include "Runtime/Camera/RenderComponentPlaceholders.h"

class MeshFilter : public Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Component, 33)
public:
    explicit MeshFilter(BaseAllocator* allocator) : Component(allocator) {}
};

class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer, 23)
public:
    explicit MeshRenderer(BaseAllocator* allocator) : Renderer(allocator) {}
};

class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer, 137)
public:
    explicit SkinnedMeshRenderer(BaseAllocator* allocator) : Renderer(allocator) {}
};

DECLARE_REGISTER_CLASS(MeshFilter);
DECLARE_REGISTER_CLASS(MeshRenderer);
DECLARE_REGISTER_CLASS(SkinnedMeshRenderer);
