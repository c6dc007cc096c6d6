/*
 * Supplies the class registration for a Material that adds nothing to NamedObject.
 */
#include "Runtime/Shaders/MaterialPlaceholder.h"

IMPLEMENT_CLASS(Material)
