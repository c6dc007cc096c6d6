#pragma once
// The network manager's place in the manager table until multiplayer networking is built: a
// global manager registered under its own name and class ID whose network hooks do nothing.

#include "Runtime/BaseClasses/GameManager.h"

class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager, 149)
public:
    explicit NetworkManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

DECLARE_REGISTER_CLASS(NetworkManager);
