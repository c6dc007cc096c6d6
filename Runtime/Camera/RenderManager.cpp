#include "Runtime/Camera/RenderManager.h"

IMPLEMENT_CLASS(RenderManager)
