#pragma once
// AnimationManager: holds the Animation components to update and updates them from the player
// loop: the normal list once per frame after the scripts' Update, the physics list (components
// that animate physics) once per fixed step. It owns neither the components nor their nodes.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AnimationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AnimationManager, GlobalGameManager, 71)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AnimationManager(BaseAllocator* allocator);
    // Unlinks every node of both lists.
    ~AnimationManager() override;

    // The physics list inside a fixed step, the normal list otherwise. A component that leaves
    // its list during the walk is not updated; one that joins is first updated in the next walk.
    virtual void Update();

    IntrusiveList& GetNormalList() { return m_NormalList; }
    IntrusiveList& GetPhysicsList() { return m_PhysicsList; }

    // Installs the player-loop hook that calls Update.
    static void InitializeClass();
    static void CleanupClass();

private:
    IntrusiveList m_NormalList;
    IntrusiveList m_PhysicsList;
};

// Manager-table entry 8, or null while there is none.
AnimationManager* GetAnimationManagerPtr();

DECLARE_REGISTER_CLASS(AnimationManager);
