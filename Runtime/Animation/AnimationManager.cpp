/*
 * Connects the player loop to the Animation components. The installed hook forwards to the
 * manager, if there is one, and the manager walks the physics or the normal list depending on
 * whether the time manager is inside a fixed step.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationPlayerLoopHooks.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
class AnimationManagerLoopHooks : public AnimationPlayerLoopHooks
{
public:
    void Update() override
    {
        if (AnimationManager* manager = GetAnimationManagerPtr())
            manager->Update();
    }
};

AnimationManagerLoopHooks gLoopHooks;
}  // namespace

IMPLEMENT_CLASS_HAS_INIT(AnimationManager)
IMPLEMENT_OBJECT_SERIALIZE(AnimationManager)

template <class TransferFunction>
void AnimationManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void AnimationManager::InitializeClass()
{
    SetAnimationPlayerLoopHooks(&gLoopHooks);
}

void AnimationManager::CleanupClass()
{
    // Puts the default hooks back, so the loop no longer reaches the manager.
    SetAnimationPlayerLoopHooks(nullptr);
}

AnimationManager::AnimationManager(BaseAllocator* allocator) : GlobalGameManager(allocator)
{
}

AnimationManager::~AnimationManager()
{
    m_NormalList.Clear();
    m_PhysicsList.Clear();
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    const bool fixedStep = time != nullptr && time->IsInFixedStep();
    // Without a time manager the normal list is walked with time 0.
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    IntrusiveList& list = fixedStep ? m_PhysicsList : m_NormalList;

    // Every node waits in a local list and goes back to the end of the manager's list just
    // before its component updates; a node unlinked meanwhile is simply gone from the walk.
    IntrusiveList pending;
    // After the swap the manager's list is empty, so components that join during the walk are kept
    // apart from those still waiting.
    pending.Swap(list);
    while (!pending.IsEmpty())
    {
        ListNode<Animation>& node = *static_cast<ListNode<Animation>*>(pending.GetFirst());
        // Relinking takes the node out of pending, which is what lets the loop end. It comes
        // before Update because the component may unlink its node there, and a later push would
        // put it back.
        list.PushBack(node);
        node.GetOwner()->Update(now);
    }
}

AnimationManager* GetAnimationManagerPtr()
{
    return static_cast<AnimationManager*>(GetManagerPointerFromTable(ManagerTable::kAnimationManager));
}
