/*
 * Provides the class registration code for the skinned mesh renderer.
 */
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"

IMPLEMENT_CLASS(SkinnedMeshRenderer)
