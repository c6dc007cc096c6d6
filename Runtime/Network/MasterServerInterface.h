#pragma once
// The master-server interface's place in the manager table until multiplayer networking is built:
// a global manager registered under its own name and class ID whose network hooks do nothing.

#include "Runtime/BaseClasses/GameManager.h"

class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager, 155)
public:
    explicit MasterServerInterface(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

DECLARE_REGISTER_CLASS(MasterServerInterface);
