#pragma once
// The mesh components: the filter and mesh renderer are built (their own headers); the skinned
// mesh renderer stays a placeholder registered under its real name, class ID and base, drawing
// nothing, until skinning is built.

#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"

class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer, 137)
public:
    explicit SkinnedMeshRenderer(BaseAllocator* allocator) : Renderer(allocator, kRendererSkinnedMesh) {}
};

DECLARE_REGISTER_CLASS(SkinnedMeshRenderer);
