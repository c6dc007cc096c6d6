#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_CLASS(RenderLayer)
IMPLEMENT_CLASS(FlareLayer)
