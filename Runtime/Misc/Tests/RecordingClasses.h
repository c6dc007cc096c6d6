/*
 * The classes derive from the engine's manager and behaviour types, so the player loop reaches
 * them through the usual virtual methods. The time and delayed-call managers pass Update on to
 * their real base, while the physics, network and master server ones stop at recording. Public
 * fields set how long a pass takes and which managers a behaviour joins, and the resulting order
 * is read back from Trace().
 */
#pragma once
// Managers and behaviours that write what the player loop asks of them into one shared trace.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/TimeManager.h"

#include <functional>
#include <string>
#include <vector>

// Returned by reference, so callers read and empty the same vector the classes write to.
std::vector<std::string>& Trace();
void RegisterRecordingClasses();

class RecordingTimeManager : public TimeManager
{
    REGISTER_DERIVED_CLASS(RecordingTimeManager, TimeManager, 180)
public:
    explicit RecordingTimeManager(BaseAllocator* allocator) : TimeManager(allocator) {}
    void Update() override;
};

// No physics runs behind these hooks. FixedStep is the one that also costs host time, which lets a
// test make fixed steps slow.
class RecordingPhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RecordingPhysicsManager, GlobalGameManager, 181)
public:
    explicit RecordingPhysicsManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    void AfterScriptUpdate() override { Trace().push_back("Physics.AfterScriptUpdate"); }
    void BeforeFixedSteps() override { Trace().push_back("Physics.BeforeFixedSteps"); }
    void BeforeRender() override { Trace().push_back("Physics.BeforeRender"); }
    void FixedStep() override;
    void AfterFixedSteps() override { Trace().push_back("Physics.AfterFixedSteps"); }
    void WhileTimeStopped() override { Trace().push_back("Physics.WhileTimeStopped"); }
    void NetworkUpdate() override { Trace().push_back("Physics.NetworkUpdate"); }

    // Host ticks each fixed step takes.
    std::uint64_t fixedStepTicks = 0;
};

// Uses its own prefix because the physics and master server classes answer the same hook, and
// their order could not be told apart otherwise.
class RecordingNetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RecordingNetworkManager, GlobalGameManager, 182)
public:
    explicit RecordingNetworkManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    void NetworkUpdate() override { Trace().push_back("Network.NetworkUpdate"); }
};

class RecordingMasterServer : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RecordingMasterServer, GlobalGameManager, 183)
public:
    explicit RecordingMasterServer(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
    void NetworkUpdate() override { Trace().push_back("MasterServer.NetworkUpdate"); }
};

class RecordingDelayedCallManager : public DelayedCallManager
{
    REGISTER_DERIVED_CLASS(RecordingDelayedCallManager, DelayedCallManager, 184)
public:
    explicit RecordingDelayedCallManager(BaseAllocator* allocator) : DelayedCallManager(allocator) {}
    void Update(int mask) override;

    // Host ticks spent on each Update, before the base class does its work.
    std::uint64_t ticksPerUpdate = 0;
};

// Joins the managers named at creation; each pass writes "<name>.<pass>".
class RecordingBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(RecordingBehaviour, Behaviour, 185)
public:
    explicit RecordingBehaviour(BaseAllocator* allocator);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    std::string name = "Script";
    // Set these before the behaviour is added, since AddToManager is where they are read; a later
    // change waits for the next add.
    bool joinUpdate = true, joinFixedUpdate = true, joinLateUpdate = true, joinUpdateManager = false;
    bool record = true;
    // Host ticks each pass takes.
    std::uint64_t updateTicks = 0, fixedUpdateTicks = 0, lateUpdateTicks = 0;
    // Called at the end of Update, even when record is false; an empty function is skipped.
    std::function<void()> onUpdate;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // One node for each manager, because a behaviour can be in several managers' lists at once.
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_UpdateManagerNode;
};
