#pragma once
// The rendering components, gathered for the code that registers or creates them together:
// cameras, renderers, lights, render layers, flare layers, the particle components, the GUI
// elements and line renderers (their own headers).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/GameCode/Behaviour.h"

// The GUI elements and layer are built (their own headers); registration of them is declared
// here for the placeholders' users.
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
