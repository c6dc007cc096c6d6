#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"

IMPLEMENT_CLASS(MeshFilter)
IMPLEMENT_CLASS(MeshRenderer)
IMPLEMENT_CLASS(SkinnedMeshRenderer)
