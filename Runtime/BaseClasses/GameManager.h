#pragma once
// GameManager: the base of the engine-wide services (time, input, physics, tags, ...), with the
// frame hooks the player loop calls; GlobalGameManager and LevelGameManager are the bases of the
// managers from the main data file and of the per-level managers. Each is named by its class.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeMacros.h"

class Ray;

class GameManager : public Object
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GameManager, Object, 9)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GameManager(BaseAllocator* allocator) : Object(allocator) {}
    // Clears every manager-table entry that points at this manager.
    ~GameManager() override;

    // Frame hooks, in slot order.
    virtual void AfterScriptUpdate() {}
    virtual void BeforeFixedSteps() {}
    virtual void BeforeRender() {}
    virtual void FixedStep() {}
    virtual void AfterFixedSteps() {}
    virtual void AfterLevelObjectsDestroyed() {}
    virtual bool RaycastAny(const Ray& ray, float distance, int layerMask) { return false; }
    virtual void WhileTimeStopped() {}
    virtual void OnQuit() {}
    virtual void NetworkUpdate() {}
};

class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(GlobalGameManager, GameManager, 6)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GlobalGameManager(BaseAllocator* allocator) : GameManager(allocator) {}

    const char* GetName() const override { return GetClassName().c_str(); }
};

class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_ABSTRACT_CLASS(LevelGameManager, GameManager, 3)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit LevelGameManager(BaseAllocator* allocator) : GameManager(allocator) {}

    const char* GetName() const override { return GetClassName().c_str(); }
};

DECLARE_REGISTER_CLASS(GameManager);
DECLARE_REGISTER_CLASS(LevelGameManager);
