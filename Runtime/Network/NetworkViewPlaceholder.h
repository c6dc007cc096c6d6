#pragma once
// Placeholder for the network view until multiplayer networking is built: registered under its
// real name, class ID and base so that the component requirement rules see it. It synchronises
// nothing; the networking issue replaces this file.

#include "Runtime/GameCode/Behaviour.h"

class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour, 148)
public:
    explicit NetworkView(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

DECLARE_REGISTER_CLASS(NetworkView);
