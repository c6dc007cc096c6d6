#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_CLASS(RenderLayer)
IMPLEMENT_CLASS(GUILayer)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_CLASS(GUIElement)
IMPLEMENT_CLASS(GUITexture)
IMPLEMENT_CLASS(GUIText)
