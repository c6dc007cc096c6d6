/*
 * Runs one frame by calling the subsystems in a fixed order through their hooks and managers. A
 * re-entry flag, a first-frame flag and the frame statistics carry over between calls; scoped
 * timers add elapsed ticks to the statistics, which keep the last frame's numbers until the next
 * frame has presented. Fixed steps, animation and networking need a playing world, while drawing
 * needs a valid device, the caller's request and no batch mode.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"
#include "Runtime/Animation/AnimationPlayerLoopHooks.h"
#include "Runtime/Audio/AudioPlayerLoopHooks.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevicePlayerLoopHooks.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"
#include "Runtime/Input/InputPlayerLoopHooks.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/MiscPlayerLoopHooks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
bool gInsidePlayerLoop = false;
bool gFirstFrame = true;
PlayerFrameStatistics gFrameStatistics = {};

// Adds the host ticks of its lifetime to one statistics field.
class ScopedFrameTimer
{
public:
    // Holds a reference, so the field must outlive the timer. Adding instead of assigning lets
    // several scopes share a field, as the Update and LateUpdate passes do with behaviourTime.
    explicit ScopedFrameTimer(std::uint64_t& field) : m_Field(field), m_Start(GetHostTicks()) {}
    ~ScopedFrameTimer() { m_Field += GetHostTicks() - m_Start; }

private:
    std::uint64_t& m_Field;
    std::uint64_t m_Start;
};

GameManager* GetPhysicsManagerHooks()
{
    return GetManagerFromTable(ManagerTable::kPhysicsManager);
}

void UpdateDelayedCalls(int mask)
{
    ScopedFrameTimer timer(gFrameStatistics.delayedCallTime);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->Update(mask);
}

void UpdateAnimations()
{
    ScopedFrameTimer timer(gFrameStatistics.animationTime);
    GetAnimationPlayerLoopHooks().Update();
}
}

PlayerFrameStatistics* GetPlayerFrameStatistics()
{
    return &gFrameStatistics;
}

void UpdateCursorInsideWindow()
{
    float x, y;
    GetInputPlayerLoopHooks().GetMousePosition(&x, &y);
    ScreenManager& screen = GetScreenManager();
    // Both edges count as inside: with a width of 1024, x = 1024 is inside and x = 1024.5 is not.
    bool inside = x >= 0.0f && x <= static_cast<float>(screen.GetWidth()) && y >= 0.0f &&
                  y <= static_cast<float>(screen.GetHeight());
    screen.SetCursorInsideWindow(inside);
}

bool PlayerLoop(bool batchMode, bool performRendering)
{
    // A nested call is refused before it touches any state, so the outer frame carries on
    // undisturbed.
    if (gInsidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    gInsidePlayerLoop = true;

    GfxDevicePlayerLoopHooks& device = GetGfxDevicePlayerLoopHooks();
    RenderPlayerLoopHooks& render = GetRenderPlayerLoopHooks();
    GUIPlayerLoopHooks& gui = GetGUIPlayerLoopHooks();
    InputPlayerLoopHooks& input = GetInputPlayerLoopHooks();
    AudioPlayerLoopHooks& audio = GetAudioPlayerLoopHooks();

    if (!batchMode)
        UpdateCursorInsideWindow();

    // What the previous call drew is presented here. The statistics are zeroed only afterwards,
    // because the present step reads them; the first frame has nothing to present.
    if (!gFirstFrame)
    {
        if (!batchMode)
            device.PresentFrame();
        device.ResetFrameStats();
        gFrameStatistics = PlayerFrameStatistics();
    }
    gFirstFrame = false;

    device.BeginFrame();

    // Read once, so the whole frame keeps to one answer even if the play state changes midway.
    const bool worldPlaying = IsWorldPlaying();

    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        time->Update();

    GetShellPlayerLoopHooks().UpdateWebStreams();
    GetMiscPlayerLoopHooks().UpdatePreloadManager();

    int renderFrameCount = time != nullptr ? time->GetRenderFrameCount() : 0;
    // Only the low 16 bits are passed on, as a signed value: a count of 65537 arrives as 1, and
    // 40000 as -25536. The count is raised after this call, so the scene sees the old value.
    render.SceneBeginFrame(static_cast<short>(renderFrameCount & 0xFFFF));
    if (time != nullptr)
        time->IncreaseRenderFrameCount();

    GetGraphicsPlayerLoopHooks().GarbageCollectRenderBuffers();
    gui.GarbageCollectTextMeshes();

    if (worldPlaying)
        input.ProcessInput();

    UpdateDelayedCalls(DelayedCallManager::kRunStartupFrame);

    // A tolerance stands in for an exact zero test, so a scale of 0.0000005 also counts as
    // stopped. This runs whether or not the world plays.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
    {
        if (GameManager* physics = GetPhysicsManagerHooks())
            physics->WhileTimeStopped();
    }

    std::uint32_t fixedSteps = 0;
    // The time manager decides how many steps run, possibly none. Without a playing world the
    // steps are still taken and counted, but their work is skipped.
    while (time != nullptr && time->StepFixedTime())
    {
        if (worldPlaying)
        {
            GameManager* physics = GetPhysicsManagerHooks();
            // Called once, ahead of the frame's first step, and not at all in a frame without
            // steps; AfterFixedSteps below does not depend on the step count.
            if (fixedSteps == 0 && physics != nullptr)
                physics->BeforeFixedSteps();
            audio.FixedUpdate();
            {
                ScopedFrameTimer timer(gFrameStatistics.fixedBehaviourTime);
                GetFixedBehaviourManager().Update();
            }
            // Scripts and animation come before the physics step, so physics works on what they
            // set in this same step.
            UpdateAnimations();
            {
                ScopedFrameTimer timer(gFrameStatistics.physicsTime);
                if (physics != nullptr)
                    physics->FixedStep();
            }
            UpdateDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
        }
        ++fixedSteps;
    }
    gFrameStatistics.fixedStepCount = fixedSteps;

    if (worldPlaying)
    {
        if (GameManager* physics = GetPhysicsManagerHooks())
            physics->AfterFixedSteps();
    }

    // Remembered before GUI events and scripts run, so the end of the frame can tell whether text
    // input began during it.
    const bool textFieldInputAtStart = input.GetTextFieldInput();

    gui.ProcessInputEvents();

    {
        ScopedFrameTimer timer(gFrameStatistics.behaviourTime);
        // Unlike the fixed pass, this one and the LateUpdate pass are called even when the world
        // is not playing.
        GetBehaviourManager().Update();
    }
    UpdateDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);

    if (worldPlaying)
    {
        UpdateAnimations();
        if (GameManager* physics = GetPhysicsManagerHooks())
            physics->AfterScriptUpdate();
        if (GameManager* network = GetManagerFromTable(ManagerTable::kNetworkManager))
            network->NetworkUpdate();
        if (GameManager* masterServer = GetManagerFromTable(ManagerTable::kMasterServerInterface))
            masterServer->NetworkUpdate();
    }

    {
        ScopedFrameTimer timer(gFrameStatistics.behaviourTime);
        GetLateBehaviourManager().Update();
    }
    UpdateDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);

    audio.Update();
    render.UpdateAllParticleEmitters();

    // Batch mode is not tested here or for skinning, so both still run in it when rendering is
    // requested and the device is valid.
    if (worldPlaying && performRendering && device.IsValidState())
    {
        if (GameManager* physics = GetPhysicsManagerHooks())
            physics->BeforeRender();
    }

    render.ProcessPendingRendererUpdates();

    {
        ScopedFrameTimer timer(gFrameStatistics.skinningTime);
        if (performRendering && device.IsValidState())
            GetGraphicsPlayerLoopHooks().UpdateAllSkinnedMeshes();
    }

    GetShellPlayerLoopHooks().SendQueuedPluginMessages();

    GetUpdateManager().Update();

    if (!batchMode && performRendering && device.IsValidState())
    {
        ScopedFrameTimer timer(gFrameStatistics.renderTime);
        // Offscreen cameras go first so that later cameras can use their results; the GUI is
        // repainted after both.
        render.RenderOffscreenCameras();
        render.RenderCameras();
        gui.Repaint();
        // Called directly instead of through UpdateDelayedCalls, so its ticks count once, as
        // renderTime.
        if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
            delayedCalls->Update(DelayedCallManager::kEndOfFrame);
        render.SceneEndFrame();
    }
    else if (!device.IsValidState())
    {
        // Depends on the device alone; frames left undrawn because of batch mode or the caller's
        // choice are not logged.
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
    }

    GetMiscPlayerLoopHooks().UpdateCaptureScreenshot();

    device.EndFrame();

    // Applied after EndFrame, so a requested screen change does not take effect in the middle of a
    // frame.
    GetScreenManager().ApplyRequestedChanges();

    input.ClearFrameState();
    // Only a change from off to on resets the input; a text field that was already active keeps
    // its state.
    if (input.GetTextFieldInput() && !textFieldInputAtStart)
        input.ResetInputState();

    // Memory taken from the frame arena must not be used beyond this point.
    GetFrameArena().Reset(false);

    gInsidePlayerLoop = false;
    return true;
}

void ResetPlayerLoopForTesting()
{
    gFirstFrame = true;
    gFrameStatistics = PlayerFrameStatistics();
}
