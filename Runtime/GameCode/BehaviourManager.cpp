/*
 * Runs one member function of Behaviour over the linked behaviours, grouped by integer key and
 * visited in ascending key order. AddBehaviour only fills the pending list of a key; CommonUpdate
 * first merges the pending lists into the active ones and then walks those. The four global
 * managers exist between CreateBehaviourManagers and DeleteBehaviourManagers, and the getters that
 * return references must be called only in that span.
 */
#include "Runtime/GameCode/BehaviourManager.h"

#include "Runtime/GameCode/Behaviour.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Only the list heads are owned here; the nodes are embedded in the behaviours.
    for (std::map<int, Lists*>::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
        delete it->second;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int key)
{
    // For a new key, operator[] stores a null pointer, and the reference lets the new Lists land
    // in that same map slot.
    Lists*& lists = m_Lists[key];
    if (lists == nullptr)
        lists = new Lists();
    lists->pending.PushBack(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (std::map<int, Lists*>::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
        it->second->active.AppendList(it->second->pending);
}

void BaseBehaviourManager::CommonUpdate(BehaviourSlot slot)
{
    // Merging happens once, for all keys, before the first call. A behaviour that a key 0 callback
    // adds under key 5 therefore stays pending although key 5 is still to be walked.
    IntegrateLists();

    for (std::map<int, Lists*>::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        IntrusiveList& active = it->second->active;
        // Walk a detached copy: each node goes back to the active list just before its call, so a
        // behaviour unlinked during the pass is skipped and one re-added waits in the pending list.
        IntrusiveList remaining;
        remaining.Swap(active);
        while (!remaining.IsEmpty())
        {
            BehaviourListNode* node = static_cast<BehaviourListNode*>(remaining.GetFirst());
            // Linking the node into the active list takes it out of remaining, which is what makes
            // the loop advance and end.
            active.PushBack(*node);
            (node->GetOwner()->*slot)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}

void CreateBehaviourManagers()
{
    gBehaviourManager = new BehaviourManager();
    gFixedBehaviourManager = new FixedBehaviourManager();
    gLateBehaviourManager = new LateBehaviourManager();
    gUpdateManager = new UpdateManager();
}

void DeleteBehaviourManagers()
{
    delete gBehaviourManager;
    gBehaviourManager = nullptr;
    delete gFixedBehaviourManager;
    gFixedBehaviourManager = nullptr;
    delete gLateBehaviourManager;
    gLateBehaviourManager = nullptr;
    delete gUpdateManager;
    gUpdateManager = nullptr;
}
