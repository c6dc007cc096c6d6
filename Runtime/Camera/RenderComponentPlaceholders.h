#pragma once
// Placeholders for the rendering components not built yet: render layers, GUI elements and lines,
// registered under their real names, class IDs and bases so that the component requirement rules
// see them. They hold no state and draw nothing. Cameras, renderers, lights and the particle
// components are built (their own headers, included here for the placeholders' users).

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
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

class RenderLayer : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(RenderLayer, Behaviour, 67)
public:
    explicit RenderLayer(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class GUILayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(GUILayer, RenderLayer, 92)
public:
    explicit GUILayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
};

class FlareLayer : public RenderLayer
{
    REGISTER_DERIVED_CLASS(FlareLayer, RenderLayer, 124)
public:
    explicit FlareLayer(BaseAllocator* allocator) : RenderLayer(allocator) {}
};

class GUIElement : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GUIElement, Behaviour, 133)
public:
    explicit GUIElement(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement, 131)
public:
    explicit GUITexture(BaseAllocator* allocator) : GUIElement(allocator) {}
};

class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement, 132)
public:
    explicit GUIText(BaseAllocator* allocator) : GUIElement(allocator) {}
};

DECLARE_REGISTER_CLASS(LineRenderer);
DECLARE_REGISTER_CLASS(RenderLayer);
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(FlareLayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
