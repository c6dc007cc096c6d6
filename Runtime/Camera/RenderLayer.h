#pragma once
// RenderLayer: the base of behaviours that draw as part of the camera on their own game object
// (flares, halos, the GUI). While enabled and active it is one of that camera's render layers.

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"

class RenderLayer : public Behaviour, public CameraRenderable
{
    REGISTER_DERIVED_ABSTRACT_CLASS(RenderLayer, Behaviour, 67)
public:
    explicit RenderLayer(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};

DECLARE_REGISTER_CLASS(RenderLayer);
