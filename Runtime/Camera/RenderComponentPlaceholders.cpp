#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(ParticleRenderer)
IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_CLASS(GUILayer)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_CLASS(GUIElement)
IMPLEMENT_CLASS(GUITexture)
IMPLEMENT_CLASS(GUIText)
IMPLEMENT_CLASS(ParticleEmitter)
IMPLEMENT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_CLASS(ParticleAnimator)
