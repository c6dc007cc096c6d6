#include "Runtime/Camera/RenderComponentPlaceholders.h"

IMPLEMENT_CLASS(ParticleRenderer)
IMPLEMENT_CLASS(LineRenderer)
IMPLEMENT_CLASS(RenderLayer)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_CLASS(ParticleEmitter)
IMPLEMENT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_CLASS(ParticleAnimator)
