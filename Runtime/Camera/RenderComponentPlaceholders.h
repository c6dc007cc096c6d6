#pragma once
// Placeholders for the rendering pipeline's components until it is built: cameras, renderers,
// lights, render layers, GUI elements and particles, registered under their real names, class
// IDs and bases so that the component requirement rules and the main-camera search see them.
// They hold no state and do nothing; the rendering issues replace this file.

#include "Runtime/GameCode/Behaviour.h"

class Camera : public Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour, 20)
public:
    explicit Camera(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class Renderer : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Component, 25)
public:
    explicit Renderer(BaseAllocator* allocator) : Component(allocator) {}
};

class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer, 26)
public:
    explicit ParticleRenderer(BaseAllocator* allocator) : Renderer(allocator) {}
};

class LineRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(LineRenderer, Renderer, 120)
public:
    explicit LineRenderer(BaseAllocator* allocator) : Renderer(allocator) {}
};

class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour, 108)
public:
    explicit Light(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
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

DECLARE_REGISTER_CLASS(Camera);
DECLARE_REGISTER_CLASS(Renderer);
DECLARE_REGISTER_CLASS(ParticleRenderer);
DECLARE_REGISTER_CLASS(LineRenderer);
DECLARE_REGISTER_CLASS(Light);
DECLARE_REGISTER_CLASS(RenderLayer);
DECLARE_REGISTER_CLASS(GUILayer);
DECLARE_REGISTER_CLASS(FlareLayer);
DECLARE_REGISTER_CLASS(GUIElement);
DECLARE_REGISTER_CLASS(GUITexture);
DECLARE_REGISTER_CLASS(GUIText);
DECLARE_REGISTER_CLASS(ParticleEmitter);
DECLARE_REGISTER_CLASS(EllipsoidParticleEmitter);
DECLARE_REGISTER_CLASS(ParticleAnimator);
