/*
 * Provides the class registration code for the geometry-free Mesh.
 */
#include "Runtime/Filters/Mesh/MeshPlaceholder.h"

IMPLEMENT_CLASS(Mesh)
