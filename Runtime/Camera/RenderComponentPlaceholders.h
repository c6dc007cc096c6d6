#pragma once
// Placeholders for the rendering components not built yet: flare layers, registered
// under their real names, class IDs and bases so that the component requirement rules see them.
// They hold no state and draw nothing. Cameras, renderers, lights, render layers, the particle
// components and the GUI elements are built (their own headers, included here for the
// placeholders' users), and so are line renderers.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/GameCode/Behaviour.h"

class FlareLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(FlareLayer, RenderLayer, 124)
public:
    explicit FlareLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera&) override {}
};

DECLARE_REGISTER_CLASS(FlareLayer);
// The GUI elements and layer are built (their own headers); registration of them is declared
// here for the placeholders' users.
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
