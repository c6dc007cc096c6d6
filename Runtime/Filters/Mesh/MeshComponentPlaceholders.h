#pragma once
// The mesh components: the filter, the mesh renderer and the skinned mesh renderer (their own
// headers), gathered for the code that registers or creates them together.

#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
