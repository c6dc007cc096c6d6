#pragma once
// The render manager's place in the manager table until the rendering pipeline is built: a
// global manager registered under its own name and class ID, with no cameras and no state.

#include "Runtime/BaseClasses/GameManager.h"

class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager, 30)
public:
    explicit RenderManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

DECLARE_REGISTER_CLASS(RenderManager);
