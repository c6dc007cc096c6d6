/*
 * Adds and removes a layer on its own game object's camera; without one, nothing happens.
 */
#include "Runtime/Camera/RenderLayer.h"

void RenderLayer::AddToManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        camera->AddRenderLayer(*this);
}

void RenderLayer::RemoveFromManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        camera->RemoveRenderLayer(*this);
}

IMPLEMENT_CLASS(RenderLayer)
