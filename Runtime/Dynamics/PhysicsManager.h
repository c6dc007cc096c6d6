#pragma once
// The physics manager's place in the manager table until the physics integration is built: a
// global manager registered under its own name and class ID whose frame hooks do nothing.

#include "Runtime/BaseClasses/GameManager.h"

class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager, 55)
public:
    explicit PhysicsManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

DECLARE_REGISTER_CLASS(PhysicsManager);
