/*
 * Logs calls into the shared trace and, where a tick count is configured, moves the fake host
 * clock, so a test can check both the order of calls and the effect of slow ones. Entries are
 * pushed before any base call, so whatever the base adds comes after them.
 */
#include "Runtime/Misc/Tests/RecordingClasses.h"

#include "Runtime/Misc/Tests/MiscTestSupport.h"

// One vector for the whole process, made on first use. Nothing here empties it, so entries stay
// until a caller clears them.
std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

void RecordingTimeManager::Update()
{
    Trace().push_back("Time.Update");
    TimeManager::Update();
}

void RecordingPhysicsManager::FixedStep()
{
    Trace().push_back("Physics.FixedStep");
    FakeHostClock::AdvanceTicks(fixedStepTicks);
}

void RecordingDelayedCallManager::Update(int mask)
{
    Trace().push_back("DelayedCalls(" + std::to_string(mask) + ")");
    // The clock moves before the base handles its calls, so those already see the later time.
    FakeHostClock::AdvanceTicks(ticksPerUpdate);
    DelayedCallManager::Update(mask);
}

RecordingBehaviour::RecordingBehaviour(BaseAllocator* allocator)
    : Behaviour(allocator)
    , m_UpdateNode(this)
    , m_FixedUpdateNode(this)
    , m_LateUpdateNode(this)
    , m_UpdateManagerNode(this)
{
}

// Turning record off silences only the trace entry; the ticks and the callback still happen. The
// callback runs last, with the entry written and the clock moved.
void RecordingBehaviour::Update()
{
    if (record)
        Trace().push_back(name + ".Update");
    FakeHostClock::AdvanceTicks(updateTicks);
    if (onUpdate)
        onUpdate();
}

void RecordingBehaviour::FixedUpdate()
{
    if (record)
        Trace().push_back(name + ".FixedUpdate");
    FakeHostClock::AdvanceTicks(fixedUpdateTicks);
}

void RecordingBehaviour::LateUpdate()
{
    if (record)
        Trace().push_back(name + ".LateUpdate");
    FakeHostClock::AdvanceTicks(lateUpdateTicks);
}

void RecordingBehaviour::AddToManager()
{
    if (joinUpdate)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, BaseBehaviourManager::kNativeComponentKey);
    if (joinFixedUpdate)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, BaseBehaviourManager::kNativeComponentKey);
    if (joinLateUpdate)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, BaseBehaviourManager::kNativeComponentKey);
    if (joinUpdateManager)
        GetUpdateManager().AddBehaviour(m_UpdateManagerNode, BaseBehaviourManager::kNativeComponentKey);
}

void RecordingBehaviour::RemoveFromManager()
{
    // All four nodes are unlinked whatever the flags say now, so a flag changed after joining
    // leaves no node behind. RemoveFromList therefore has to accept a node that never joined, as
    // m_UpdateManagerNode by default.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_UpdateManagerNode.RemoveFromList();
}

IMPLEMENT_CLASS(RecordingTimeManager)
IMPLEMENT_CLASS(RecordingPhysicsManager)
IMPLEMENT_CLASS(RecordingNetworkManager)
IMPLEMENT_CLASS(RecordingMasterServer)
IMPLEMENT_CLASS(RecordingDelayedCallManager)
IMPLEMENT_CLASS(RecordingBehaviour)

void RegisterRecordingClasses()
{
    // A class added to the list above also needs its own line here.
    RegisterClass_RecordingTimeManager();
    RegisterClass_RecordingPhysicsManager();
    RegisterClass_RecordingNetworkManager();
    RegisterClass_RecordingMasterServer();
    RegisterClass_RecordingDelayedCallManager();
    RegisterClass_RecordingBehaviour();
}
