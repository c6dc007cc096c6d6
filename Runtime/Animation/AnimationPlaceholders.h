#pragma once
// Placeholders until the animation system is built: the animation manager's place in the manager
// table, the animation clip asset and the animation component, registered under their own names
// and class IDs so that data files and the manager table validate.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GameCode/Behaviour.h"

class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager, 71)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimationManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

class AnimationClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AnimationClip, NamedObject, 74)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimationClip(BaseAllocator* allocator) : NamedObject(allocator) {}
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
DECLARE_REGISTER_CLASS(AnimationClip);
DECLARE_REGISTER_CLASS(Animation);
