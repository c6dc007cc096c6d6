#pragma once
// Placeholders for the rendering components not built yet: flare layers and lines, registered
// under their real names, class IDs and bases so that the component requirement rules see them.
// They hold no state and draw nothing. Cameras, renderers, lights, render layers, the particle
// components and the GUI elements are built (their own headers, included here for the
// placeholders' users).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/GameCode/Behaviour.h"

class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer, 120)
public:
    explicit LineRenderer(BaseAllocator* allocator) : Renderer(allocator, kRendererLine) { m_Visible = false; }
};

class FlareLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(FlareLayer, RenderLayer, 124)
public:
    explicit FlareLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera&) override {}
};

DECLARE_REGISTER_CLASS(LineRenderer);
DECLARE_REGISTER_CLASS(FlareLayer);
// The GUI elements and layer are built (their own headers); registration of them is declared
// here for the placeholders' users.
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
