// One player-loop frame with 1,000 behaviours on counting hooks, against calling the same hooks
// and behaviour slots in a flat loop: the ratio is what the loop's own bookkeeping costs.

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"
#include "Runtime/Animation/AnimationPlayerLoopHooks.h"
#include "Runtime/Audio/AudioPlayerLoopHooks.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevicePlayerLoopHooks.h"
#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"
#include "Runtime/Input/InputPlayerLoopHooks.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/MiscPlayerLoopHooks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kBehaviourCount = 1000;
// At NanosecondTimebase's 1e-9 seconds per tick, this is 20,000,000 * 1e-9 = 0.02 seconds of clock
// time per frame.
const std::uint64_t kFrameTicks = 20000000;  // one fixed step per frame

// The bench's clock is this counter, which moves only when a benchmark loop adds kFrameTicks.
// Frame times therefore don't depend on how fast the machine runs, and the second benchmark
// carries on from where the first left the clock.
std::uint64_t gTicks = 1000000000ull;
std::uint64_t BenchTicks() { return gTicks; }
bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

// Shared by the counting hooks and behaviour slots. Their bodies are a bare increment, so what
// differs between the two benchmarks is how the calls are reached. It is not reset between runs.
long gCalls = 0;

// A behaviour with one list node per manager, because it sits in the update, fixed-update and
// late-update lists at the same time and a single node could not be linked into all three.
class CountingBehaviour : public Behaviour
{
    REGISTER_DERIVED_CLASS(CountingBehaviour, Behaviour, 186)
public:
    explicit CountingBehaviour(BaseAllocator* allocator)
        : Behaviour(allocator), m_Update(this), m_FixedUpdate(this), m_LateUpdate(this) {}
    void Update() override { ++gCalls; }
    void FixedUpdate() override { ++gCalls; }
    void LateUpdate() override { ++gCalls; }

protected:
    void AddToManager() override
    {
        GetBehaviourManager().AddBehaviour(m_Update, 0);
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdate, 0);
        GetLateBehaviourManager().AddBehaviour(m_LateUpdate, 0);
    }
    // Must unlink exactly the nodes that AddToManager links. A node left behind would keep this
    // behaviour in that manager's list after it was taken out of the others.
    void RemoveFromManager() override
    {
        m_Update.RemoveFromList();
        m_FixedUpdate.RemoveFromList();
        m_LateUpdate.RemoveFromList();
    }

private:
    BehaviourListNode m_Update, m_FixedUpdate, m_LateUpdate;
};
IMPLEMENT_CLASS(CountingBehaviour)

struct CountingGfx : GfxDevicePlayerLoopHooks
{
    void PresentFrame() override { ++gCalls; }
    void ResetFrameStats() override { ++gCalls; }
    void BeginFrame() override { ++gCalls; }
    void EndFrame() override { ++gCalls; }
    // Answers without counting, as BM_FlatHookCalls makes no matching call.
    bool IsValidState() override { return true; }
};
struct CountingRender : RenderPlayerLoopHooks
{
    void SceneBeginFrame(short) override { ++gCalls; }
    void UpdateAllParticleEmitters() override { ++gCalls; }
    void ProcessPendingRendererUpdates() override { ++gCalls; }
    void RenderOffscreenCameras() override { ++gCalls; }
    void RenderCameras() override { ++gCalls; }
    void SceneEndFrame() override { ++gCalls; }
};
struct CountingGraphics : GraphicsPlayerLoopHooks
{
    void GarbageCollectRenderBuffers() override { ++gCalls; }
    void UpdateAllSkinnedMeshes() override { ++gCalls; }
};
struct CountingGUI : GUIPlayerLoopHooks
{
    void GarbageCollectTextMeshes() override { ++gCalls; }
    void ProcessInputEvents() override { ++gCalls; }
    void Repaint() override { ++gCalls; }
};
struct CountingInput : InputPlayerLoopHooks
{
    void ProcessInput() override { ++gCalls; }
    bool GetTextFieldInput() override { ++gCalls; return false; }
    void ClearFrameState() override { ++gCalls; }
};
struct CountingAudio : AudioPlayerLoopHooks
{
    void FixedUpdate() override { ++gCalls; }
    void Update() override { ++gCalls; }
};
struct CountingAnimation : AnimationPlayerLoopHooks
{
    void Update() override { ++gCalls; }
};
struct CountingShell : ShellPlayerLoopHooks
{
    void UpdateWebStreams() override { ++gCalls; }
    void SendQueuedPluginMessages() override { ++gCalls; }
};
struct CountingMisc : MiscPlayerLoopHooks
{
    void UpdatePreloadManager() override { ++gCalls; }
    void UpdateCaptureScreenshot() override { ++gCalls; }
};

// SetUpWorld hands out the addresses of these objects, so they have static storage and outlive
// both benchmarks.
CountingGfx gGfx;
CountingRender gRender;
CountingGraphics gGraphics;
CountingGUI gGUI;
CountingInput gInput;
CountingAudio gAudio;
CountingAnimation gAnimation;
CountingShell gShell;
CountingMisc gMisc;
ScreenManagerIPhone gScreen;
// The behaviours in creation order, so that BM_FlatHookCalls can call their slots directly instead
// of going through the managers' lists.
std::vector<Behaviour*> gBehaviours;

// Both benchmarks call this, and the library may enter each of them several times while it settles
// the iteration count. The flag makes later calls return at once; without it a second call would
// register the classes again and grow gBehaviours from 1,000 to 2,000.
void SetUpWorld()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Installed before the time manager is created, so that its first reading already comes from
    // gTicks.
    SetHostClockForTesting(&BenchTicks, &NanosecondTimebase);
    // Registration comes before the registry is initialised, with the base Behaviour ahead of
    // CountingBehaviour, and all of it before the Produce calls below, which ask for classes by
    // ID.
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_Behaviour();
    RegisterClass_CountingBehaviour();
    Object::InitializeClassRegistry();
    Object::CallClassInitCallbacks();

    SetGfxDevicePlayerLoopHooks(&gGfx);
    SetRenderPlayerLoopHooks(&gRender);
    SetGraphicsPlayerLoopHooks(&gGraphics);
    SetGUIPlayerLoopHooks(&gGUI);
    SetInputPlayerLoopHooks(&gInput);
    SetAudioPlayerLoopHooks(&gAudio);
    SetAnimationPlayerLoopHooks(&gAnimation);
    SetShellPlayerLoopHooks(&gShell);
    SetMiscPlayerLoopHooks(&gMisc);
    SetScreenManagerForTesting(&gScreen);

    ManagerTable& table = GetManagerTable();
    table.managers[ManagerTable::kTimeManager] = static_cast<GameManager*>(Object::Produce(TimeManager::kClassID));
    GetTimeManager().Awake(0);
    table.managers[ManagerTable::kDelayedCallManager] =
        static_cast<GameManager*>(Object::Produce(DelayedCallManager::kClassID));
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        Behaviour* behaviour = static_cast<Behaviour*>(Object::Produce(CountingBehaviour::kClassID));
        // Nothing in this file calls AddToManager itself; enabling the behaviour is what brings it
        // into the three managers' lists.
        behaviour->UpdateEnabledState(true);
        gBehaviours.push_back(behaviour);
    }
}

void BM_PlayerLoopFrame(benchmark::State& state)
{
    SetUpWorld();
    for (auto _ : state)
    {
        // The clock moves before the frame runs. If it stood still, the frame would see no time
        // pass and no new fixed step would fall due.
        gTicks += kFrameTicks;
        PlayerLoop(false, true);
    }
    benchmark::DoNotOptimize(gCalls);
}
BENCHMARK(BM_PlayerLoopFrame);

// The same hooks, managers and behaviour slots, called one after another.
void BM_FlatHookCalls(benchmark::State& state)
{
    // Needed here too, since a benchmark filter can run this function without the other one.
    SetUpWorld();
    // The two managers are looked up once, outside the timed loop, while the hook getters below
    // are called again on each use.
    TimeManager& time = GetTimeManager();
    DelayedCallManager& delayedCalls = GetDelayedCallManager();
    for (auto _ : state)
    {
        gTicks += kFrameTicks;
        GfxDevicePlayerLoopHooks& gfx = GetGfxDevicePlayerLoopHooks();
        gfx.PresentFrame();
        gfx.ResetFrameStats();
        gfx.BeginFrame();
        // Has to come before the StepFixedTime loop, which hands out fixed steps from the time
        // taken in here.
        time.Update();
        GetShellPlayerLoopHooks().UpdateWebStreams();
        GetMiscPlayerLoopHooks().UpdatePreloadManager();
        GetRenderPlayerLoopHooks().SceneBeginFrame(0);
        GetGraphicsPlayerLoopHooks().GarbageCollectRenderBuffers();
        GetGUIPlayerLoopHooks().GarbageCollectTextMeshes();
        GetInputPlayerLoopHooks().ProcessInput();
        // Nothing in this file queues a delayed call, so the Update calls on this manager cost
        // only what it spends with nothing to run.
        delayedCalls.Update(4);
        // Runs once per fixed step that is due. With one step, a frame adds 3,027 to gCalls: 1,002
        // in this loop (audio, 1,000 behaviours, animation), 2,000 from Update and LateUpdate, and
        // 25 from the other hooks.
        while (time.StepFixedTime())
        {
            GetAudioPlayerLoopHooks().FixedUpdate();
            for (Behaviour* behaviour : gBehaviours)
                behaviour->FixedUpdate();
            GetAnimationPlayerLoopHooks().Update();
            delayedCalls.Update(1);
        }
        GetInputPlayerLoopHooks().GetTextFieldInput();
        GetGUIPlayerLoopHooks().ProcessInputEvents();
        for (Behaviour* behaviour : gBehaviours)
            behaviour->Update();
        delayedCalls.Update(2);
        // The same animation hook as in the fixed-step loop, so a frame with one fixed step calls
        // it twice.
        GetAnimationPlayerLoopHooks().Update();
        for (Behaviour* behaviour : gBehaviours)
            behaviour->LateUpdate();
        delayedCalls.Update(2);
        GetAudioPlayerLoopHooks().Update();
        GetRenderPlayerLoopHooks().UpdateAllParticleEmitters();
        GetRenderPlayerLoopHooks().ProcessPendingRendererUpdates();
        GetGraphicsPlayerLoopHooks().UpdateAllSkinnedMeshes();
        GetShellPlayerLoopHooks().SendQueuedPluginMessages();
        GetRenderPlayerLoopHooks().RenderOffscreenCameras();
        GetRenderPlayerLoopHooks().RenderCameras();
        GetGUIPlayerLoopHooks().Repaint();
        delayedCalls.Update(32);
        GetRenderPlayerLoopHooks().SceneEndFrame();
        GetMiscPlayerLoopHooks().UpdateCaptureScreenshot();
        gfx.EndFrame();
        // gScreen is a real ScreenManagerIPhone rather than a counting stub, so this call does the
        // class's own work.
        GetScreenManager().ApplyRequestedChanges();
        GetInputPlayerLoopHooks().ClearFrameState();
        GetInputPlayerLoopHooks().GetTextFieldInput();
    }
    // Keeps the counter's final value observable, so the increments cannot be discarded as unused.
    benchmark::DoNotOptimize(gCalls);
}
BENCHMARK(BM_FlatHookCalls);
}
