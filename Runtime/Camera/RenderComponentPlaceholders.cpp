/*
 * Holds nothing but the class implementation macro for FlareLayer.
 */
#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(FlareLayer)
