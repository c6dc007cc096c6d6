#pragma once
// Placeholders for the rendering components not built yet: render layers, particles and lines,
// registered under their real names, class IDs and bases so that the component requirement rules
// see them. They hold no state and draw nothing. Cameras, renderers and lights
// are built (their own headers, included here for the placeholders' users).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"

class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer, 26)
public:
    explicit ParticleRenderer(BaseAllocator* allocator) : Renderer(allocator, kRendererParticle) { m_Visible = false; }
};

class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer, 120)
public:
    explicit LineRenderer(BaseAllocator* allocator) : Renderer(allocator, kRendererLine) { m_Visible = false; }
};

class RenderLayer : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(RenderLayer, Behaviour, 67)
public:
    explicit RenderLayer(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class FlareLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(FlareLayer, RenderLayer, 124)
public:
    explicit FlareLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
};

class ParticleEmitter : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(ParticleEmitter, Component, 88)
public:
    explicit ParticleEmitter(BaseAllocator* allocator) : Component(allocator) {}
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
public:
    explicit EllipsoidParticleEmitter(BaseAllocator* allocator) : ParticleEmitter(allocator) {}
};

class ParticleAnimator : public Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Component, 12)
public:
    explicit ParticleAnimator(BaseAllocator* allocator) : Component(allocator) {}
};

DECLARE_REGISTER_CLASS(ParticleRenderer);
DECLARE_REGISTER_CLASS(LineRenderer);
DECLARE_REGISTER_CLASS(RenderLayer);
DECLARE_REGISTER_CLASS(FlareLayer);
DECLARE_REGISTER_CLASS(ParticleEmitter);
DECLARE_REGISTER_CLASS(EllipsoidParticleEmitter);
DECLARE_REGISTER_CLASS(ParticleAnimator);

// The GUI elements and layer are built (their own headers); registration of them is declared
// here for the placeholders' users.
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
