#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_CLASS(FlareLayer)
