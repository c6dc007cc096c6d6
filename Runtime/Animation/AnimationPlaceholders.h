#pragma once
// Placeholders until the animation system is built: the animation manager's place in the manager
// table and the animation component, registered under their own names and class IDs so that data
// files and the manager table validate.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Behaviour.h"

class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager, 71)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimationManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

class Animation : public Behaviour
{
    REGISTER_DERIVED_CLASS(Animation, Behaviour, 111)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Animation(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

DECLARE_REGISTER_CLASS(AnimationManager);
DECLARE_REGISTER_CLASS(Animation);
