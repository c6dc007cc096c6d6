#pragma once
// The update managers: lists of the behaviours that take part in the Update, FixedUpdate and
// LateUpdate passes, ordered by execution-order key. Behaviours may join and leave during a pass:
// additions take effect at the next pass, removals at once.

#include "Runtime/Utilities/IntrusiveList.h"

#include <map>

class Behaviour;

// Embedded in a behaviour subclass, one per manager it can join.
typedef ListNode<Behaviour> BehaviourListNode;

class BaseBehaviourManager
{
public:
    // Native components use key -1; scripts their script's execution order.
    enum { kNativeComponentKey = -1 };

    BaseBehaviourManager() {}
    // Every node left in the lists becomes unlinked.
    virtual ~BaseBehaviourManager();

    // One pass.
    virtual void Update() = 0;

    // Appends the node to the pending list of its key (unlinking it from any list first).
    void AddBehaviour(BehaviourListNode& node, int key);
    // Unlinks the node; harmless when it is not linked.
    void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }

protected:
    typedef void (Behaviour::*BehaviourSlot)();
    // Moves the pending lists into the active ones, then calls the slot on every active behaviour.
    void CommonUpdate(BehaviourSlot slot);

private:
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    struct Lists
    {
        IntrusiveList active;
        IntrusiveList pending;
    };
    void IntegrateLists();

    // Both heads of a key are created on its first addition and kept until the manager goes.
    std::map<int, Lists*> m_Lists;
};

// The scripts' Update pass.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// An Update pass that nothing joins in this engine.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
// Null outside the behaviour class's init and cleanup (programs that never set the managers up).
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// Created in this order by the Behaviour class's init callback, deleted in the same order by its
// cleanup callback.
void CreateBehaviourManagers();
void DeleteBehaviourManagers();
