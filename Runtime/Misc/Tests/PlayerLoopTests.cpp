/*
 * Checks which steps one call of PlayerLoop runs, in what order and under which conditions. Hook
 * objects and recording managers stand in for the subsystems and append a line to one shared
 * trace; RunFrame moves the fake clock, runs a frame and returns that trace for comparison with
 * kFullFrame or a part of it. Some steps also advance the clock by a set number of ticks, so the
 * time measured for a phase is known exactly. The fixture installs everything before a test and
 * has to take it out again, because the loop keeps its hooks in global state.
 */
#include "Runtime/Misc/PlayerLoop.h"

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"
#include "Runtime/Animation/AnimationPlayerLoopHooks.h"
#include "Runtime/Audio/AudioPlayerLoopHooks.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GfxDevicePlayerLoopHooks.h"
#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"
#include "Runtime/Input/InputPlayerLoopHooks.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/MiscPlayerLoopHooks.h"
#include "Runtime/Misc/Tests/MiscTestSupport.h"
#include "Runtime/Misc/Tests/RecordingClasses.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>

namespace
{
// The recording managers and behaviours write to the same trace, which is what makes the order
// between hooks and managers visible.
void Record(const std::string& step) { Trace().push_back(step); }

struct RecordingGfx : GfxDevicePlayerLoopHooks
{
    bool valid = true;
    void PresentFrame() override { Record("Gfx.PresentFrame"); }
    void ResetFrameStats() override { Record("Gfx.ResetFrameStats"); }
    void BeginFrame() override { Record("Gfx.BeginFrame"); }
    void EndFrame() override { Record("Gfx.EndFrame"); }
    // A query, not a step, so it leaves no line in the trace.
    bool IsValidState() override { return valid; }
};

struct RecordingRender : RenderPlayerLoopHooks
{
    // Ticks that pass while the cameras render. The fake clock stands still otherwise, so the loop
    // measures exactly this much for the step.
    std::uint64_t renderTicks = 0;
    void SceneBeginFrame(short stamp) override { Record("Scene.BeginFrame(" + std::to_string(stamp) + ")"); }
    void UpdateAllParticleEmitters() override { Record("Particles.UpdateAllEmitters"); }
    void ProcessPendingRendererUpdates() override { Record("Renderer.ProcessPendingUpdates"); }
    void RenderOffscreenCameras() override { Record("Render.OffscreenCameras"); }
    void RenderCameras() override
    {
        Record("Render.Cameras");
        FakeHostClock::AdvanceTicks(renderTicks);
    }
    void SceneEndFrame() override { Record("Scene.EndFrame"); }
};

struct RecordingGraphics : GraphicsPlayerLoopHooks
{
    std::uint64_t skinningTicks = 0;
    void GarbageCollectRenderBuffers() override { Record("RenderBuffers.GarbageCollect"); }
    void UpdateAllSkinnedMeshes() override
    {
        Record("SkinnedMeshes.Update");
        FakeHostClock::AdvanceTicks(skinningTicks);
    }
};

struct RecordingGUI : GUIPlayerLoopHooks
{
    // Lets a test run code in the middle of a frame; left empty, it is skipped.
    std::function<void()> onRepaint;
    void GarbageCollectTextMeshes() override { Record("TextMeshes.GarbageCollect"); }
    void ProcessInputEvents() override { Record("GUI.ProcessInputEvents"); }
    void Repaint() override
    {
        Record("GUI.Repaint");
        if (onRepaint)
            onRepaint();
    }
};

struct RecordingInput : InputPlayerLoopHooks
{
    std::deque<bool> textFieldInput;  // answers in turn; false once used up
    float mouseX = 0.0f, mouseY = 0.0f;
    void ProcessInput() override { Record("Input.ProcessInput"); }
    bool GetTextFieldInput() override
    {
        // Recorded even when no answer is queued. The loop asks twice in a full frame, near its
        // start and as its last step, so a test queues two answers for one frame.
        Record("Input.GetTextFieldInput");
        if (textFieldInput.empty())
            return false;
        bool answer = textFieldInput.front();
        textFieldInput.pop_front();
        return answer;
    }
    void ClearFrameState() override { Record("Input.ClearFrameState"); }
    void ResetInputState() override { Record("Input.ResetInputState"); }
    void GetMousePosition(float* x, float* y) override
    {
        *x = mouseX;
        *y = mouseY;
    }
};

struct RecordingAudio : AudioPlayerLoopHooks
{
    void FixedUpdate() override { Record("Audio.FixedUpdate"); }
    void Update() override { Record("Audio.Update"); }
};

struct RecordingAnimation : AnimationPlayerLoopHooks
{
    std::uint64_t ticks = 0;
    void Update() override
    {
        // The loop calls this same hook from the fixed steps and from the frame update, and the
        // time manager tells the two apart. It may be null, since one test removes it; the line
        // then reads as the frame update.
        TimeManager* time = GetTimeManagerPtr();
        Record(time != nullptr && time->IsInFixedStep() ? "Animation.Update(fixed)" : "Animation.Update");
        FakeHostClock::AdvanceTicks(ticks);
    }
};

struct RecordingShell : ShellPlayerLoopHooks
{
    void UpdateWebStreams() override { Record("WebStreams.Update"); }
    void SendQueuedPluginMessages() override { Record("PluginMessages.Send"); }
};

struct RecordingMisc : MiscPlayerLoopHooks
{
    void UpdatePreloadManager() override { Record("Preload.UpdateMainThread"); }
    void UpdateCaptureScreenshot() override { Record("Screenshot.Update"); }
};

struct RecordingScreen : ScreenManagerIPhone
{
    void ApplyRequestedChanges() override
    {
        Record("Screen.ApplyRequestedChanges");
        ScreenManagerIPhone::ApplyRequestedChanges();
    }
    // Records where the cursor was found to be, not the argument, and leaves out the base class.
    // The mouse starts at (0, 0), which counts as inside, hence the "(in)" that opens kFullFrame.
    void SetShowCursor(bool show) override
    {
        Record(std::string("Screen.CursorInsideWindow(") + (GetCursorInsideWindow() ? "in" : "out") + ")");
    }
};

// The steps of a frame that is not the first, with the world playing, rendering on, a valid device
// and one fixed step.
const std::vector<std::string> kFullFrame = {
    "Screen.CursorInsideWindow(in)",
    "Gfx.PresentFrame",
    "Gfx.ResetFrameStats",
    "Gfx.BeginFrame",
    "Time.Update",
    "WebStreams.Update",
    "Preload.UpdateMainThread",
    "Scene.BeginFrame(1)",
    "RenderBuffers.GarbageCollect",
    "TextMeshes.GarbageCollect",
    "Input.ProcessInput",
    "DelayedCalls(4)",
    "Physics.BeforeFixedSteps",
    "Audio.FixedUpdate",
    "Script.FixedUpdate",
    "Animation.Update(fixed)",
    "Physics.FixedStep",
    "DelayedCalls(1)",
    "Physics.AfterFixedSteps",
    "Input.GetTextFieldInput",
    "GUI.ProcessInputEvents",
    "Script.Update",
    "DelayedCalls(2)",
    "Animation.Update",
    "Physics.AfterScriptUpdate",
    "Network.NetworkUpdate",
    "MasterServer.NetworkUpdate",
    "Script.LateUpdate",
    "DelayedCalls(2)",
    "Audio.Update",
    "Particles.UpdateAllEmitters",
    "Physics.BeforeRender",
    "Renderer.ProcessPendingUpdates",
    "SkinnedMeshes.Update",
    "PluginMessages.Send",
    "UpdateManager.Update",
    "Render.OffscreenCameras",
    "Render.Cameras",
    "GUI.Repaint",
    "DelayedCalls(32)",
    "Scene.EndFrame",
    "Screenshot.Update",
    "Gfx.EndFrame",
    "Screen.ApplyRequestedChanges",
    "Input.ClearFrameState",
    "Input.GetTextFieldInput",
};

const std::set<std::string> kRenderBlock = {"Render.OffscreenCameras", "Render.Cameras", "GUI.Repaint",
                                            "DelayedCalls(32)", "Scene.EndFrame"};

// Keeps the order of kFullFrame and drops every occurrence of a missing step, so naming
// "DelayedCalls(2)" would remove both of its lines. A name that matches no step removes nothing.
std::vector<std::string> FullFrameWithout(std::set<std::string> missing)
{
    std::vector<std::string> steps;
    for (const std::string& step : kFullFrame)
    {
        if (missing.count(step) == 0)
            steps.push_back(step);
    }
    return steps;
}

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const char kDeviceLostMessage[] = "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

// The hooks are members and the player loop holds plain pointers to them, so they must be
// uninstalled before the fixture goes. Tests that go through several cases call TearDown and SetUp
// themselves to start each one with fresh managers and a loop that has run no frame.
class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMiscTestClassesOnce();
        ResetPlayerLoopForTesting();
        SetWorldPlayingForTesting(true);
        // Set again here because an earlier case of the same test may have left the device
        // invalid.
        m_Gfx.valid = true;
        SetGfxDevicePlayerLoopHooks(&m_Gfx);
        SetRenderPlayerLoopHooks(&m_Render);
        SetGraphicsPlayerLoopHooks(&m_Graphics);
        SetGUIPlayerLoopHooks(&m_GUI);
        SetInputPlayerLoopHooks(&m_Input);
        SetAudioPlayerLoopHooks(&m_Audio);
        SetAnimationPlayerLoopHooks(&m_Animation);
        SetShellPlayerLoopHooks(&m_Shell);
        SetMiscPlayerLoopHooks(&m_Misc);
        m_PreviousScreen = SetScreenManagerForTesting(&m_Screen);

        ManagerTable& table = GetManagerTable();
        m_Time = CreateTimeManagerInTable(RecordingTimeManager::kClassID);
        m_Physics = static_cast<RecordingPhysicsManager*>(Object::Produce(RecordingPhysicsManager::kClassID));
        table.managers[ManagerTable::kPhysicsManager] = m_Physics;
        m_Network = static_cast<GameManager*>(Object::Produce(RecordingNetworkManager::kClassID));
        table.managers[ManagerTable::kNetworkManager] = m_Network;
        m_MasterServer = static_cast<GameManager*>(Object::Produce(RecordingMasterServer::kClassID));
        table.managers[ManagerTable::kMasterServerInterface] = m_MasterServer;
        m_DelayedCalls =
            static_cast<RecordingDelayedCallManager*>(Object::Produce(RecordingDelayedCallManager::kClassID));
        table.managers[ManagerTable::kDelayedCallManager] = m_DelayedCalls;

        // Takes part in the ordinary updates and gives the "Script." lines of the trace.
        m_Script = static_cast<RecordingBehaviour*>(Object::Produce(RecordingBehaviour::kClassID));
        m_Script->UpdateEnabledState(true);
        // Takes part in the update manager only, so a full frame shows it just once, as
        // "UpdateManager.Update" between the plugin messages and the offscreen cameras.
        m_UpdateManagerMember = static_cast<RecordingBehaviour*>(Object::Produce(RecordingBehaviour::kClassID));
        m_UpdateManagerMember->name = "UpdateManager";
        m_UpdateManagerMember->joinUpdate = m_UpdateManagerMember->joinFixedUpdate = false;
        m_UpdateManagerMember->joinLateUpdate = false;
        m_UpdateManagerMember->joinUpdateManager = true;
        m_UpdateManagerMember->UpdateEnabledState(true);
        // Drops whatever creating and enabling the objects above may have recorded.
        Trace().clear();
    }

    void TearDown() override
    {
        // DestroyObject accepts null, which a test relies on when it has already destroyed some of
        // the managers.
        DestroyObject(m_Script);
        DestroyObject(m_UpdateManagerMember);
        DestroyObject(m_DelayedCalls);
        DestroyObject(m_MasterServer);
        DestroyObject(m_Network);
        DestroyObject(m_Physics);
        DestroyObject(m_Time);
        SetScreenManagerForTesting(m_PreviousScreen);
        SetGfxDevicePlayerLoopHooks(nullptr);
        SetRenderPlayerLoopHooks(nullptr);
        SetGraphicsPlayerLoopHooks(nullptr);
        SetGUIPlayerLoopHooks(nullptr);
        SetInputPlayerLoopHooks(nullptr);
        SetAudioPlayerLoopHooks(nullptr);
        SetAnimationPlayerLoopHooks(nullptr);
        SetShellPlayerLoopHooks(nullptr);
        SetMiscPlayerLoopHooks(nullptr);
        SetWorldPlayingForTesting(true);
        ResetPlayerLoopForTesting();
    }

    // Runs one frame `wallGap` seconds after the previous one and answers its trace.
    std::vector<std::string> RunFrame(double wallGap, bool batchMode = false, bool performRendering = true)
    {
        // The clock moves before the loop runs, so the frame sees the gap as time passed since the
        // last one. The trace is returned as a copy; the next frame clears the shared one.
        FakeHostClock::Advance(wallGap);
        Trace().clear();
        EXPECT_TRUE(PlayerLoop(batchMode, performRendering));
        return Trace();
    }

    // Constructed before SetUp runs and destroyed after TearDown, so the time manager never sees
    // the host's real clock. It is not restarted between the cases of a test.
    FakeHostClock m_Clock;
    RecordingGfx m_Gfx;
    RecordingRender m_Render;
    RecordingGraphics m_Graphics;
    RecordingGUI m_GUI;
    RecordingInput m_Input;
    RecordingAudio m_Audio;
    RecordingAnimation m_Animation;
    RecordingShell m_Shell;
    RecordingMisc m_Misc;
    RecordingScreen m_Screen;
    ScreenManager* m_PreviousScreen = nullptr;

    TimeManager* m_Time = nullptr;
    RecordingPhysicsManager* m_Physics = nullptr;
    GameManager* m_Network = nullptr;
    GameManager* m_MasterServer = nullptr;
    RecordingDelayedCallManager* m_DelayedCalls = nullptr;
    RecordingBehaviour* m_Script = nullptr;
    RecordingBehaviour* m_UpdateManagerMember = nullptr;
};

TEST_F(PlayerLoopTest, FramesRunEveryStepInOrderWithTheirVariants)
{
    const std::set<std::string> beforeRenderAndSkinning = {"Physics.BeforeRender", "SkinnedMeshes.Update"};
    struct Case
    {
        const char* name;
        bool firstFrame;
        bool batchMode;
        bool performRendering;
        bool deviceValid;
        bool worldPlaying;
        // Steps of kFullFrame that this case leaves out; the others must still come in the same
        // order.
        std::set<std::string> missingSteps;
        bool logsDeviceLost;
    };
    // The cases differ in more than the render block. Batch mode on a valid device still prepares
    // physics and skins meshes although it draws nothing, while a lost device or rendering
    // switched off drops those two steps as well. Only the lost device is logged. A world that
    // does not play still runs the script updates and the rendering.
    const Case cases[] = {
        {"later frame", false, false, true, true, true, {}, false},
        // The first frame has nothing to present and keeps the statistics it starts with.
        {"first frame", true, false, true, true, true, {"Gfx.PresentFrame", "Gfx.ResetFrameStats"}, false},
        {"device lost", false, false, true, false, true, Union(beforeRenderAndSkinning, kRenderBlock), true},
        {"rendering off", false, false, false, true, true, Union(beforeRenderAndSkinning, kRenderBlock), false},
        {"batch mode", false, true, true, true, true,
         Union({"Screen.CursorInsideWindow(in)", "Gfx.PresentFrame"}, kRenderBlock), false},
        {"batch mode, device lost", false, true, true, false, true,
         Union(Union({"Screen.CursorInsideWindow(in)", "Gfx.PresentFrame"}, beforeRenderAndSkinning), kRenderBlock),
         true},
        {"world not playing", false, false, true, true, false,
         {"Input.ProcessInput", "Physics.BeforeFixedSteps", "Audio.FixedUpdate", "Script.FixedUpdate",
          "Animation.Update(fixed)", "Physics.FixedStep", "DelayedCalls(1)", "Physics.AfterFixedSteps",
          "Animation.Update", "Physics.AfterScriptUpdate", "Network.NetworkUpdate", "MasterServer.NetworkUpdate",
          "Physics.BeforeRender"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp for the test, so each case begins by undoing the
        // one before. The SetUp of the last case is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        // This extra frame runs with a valid device and a playing world, so the settings of the
        // case affect only the frame that is compared.
        if (!c.firstFrame)
            RunFrame(0.1);

        m_Gfx.valid = c.deviceValid;
        SetWorldPlayingForTesting(c.worldPlaying);
        // Opened after the extra frame, so the counts below cover the compared frame alone.
        ScopedLogCapture log;
        std::vector<std::string> expected = FullFrameWithout(c.missingSteps);
        // The stamp follows the number of frames rendered so far: 0 in the first frame, 1 in the
        // one after it.
        if (c.firstFrame)
            std::replace(expected.begin(), expected.end(), std::string("Scene.BeginFrame(1)"),
                         std::string("Scene.BeginFrame(0)"));
        EXPECT_EQ(expected, RunFrame(0.1, c.batchMode, c.performRendering));
        // The fixed step is counted whether or not the world plays.
        EXPECT_EQ(1u, GetPlayerFrameStatistics()->fixedStepCount);

        if (c.logsDeviceLost)
        {
            ASSERT_EQ(1u, log.Count());
            EXPECT_EQ(kDeviceLostMessage, log.Entries()[0].message);
            EXPECT_EQ(kLogModeLog, log.Entries()[0].mode);
        }
        else
        {
            EXPECT_EQ(0u, log.Count());
        }
    }
}

TEST_F(PlayerLoopTest, TheFixedStepLoopRunsItsBodyOncePerElapsedStep)
{
    // Each of these two frames runs one fixed step; together they bring the time to the 0.02 that
    // the example below starts from.
    RunFrame(0.1);
    RunFrame(0.1);

    // 0.05 s at time 0.02 with the fixed time at 0.02: steps at 0.04 and 0.06.
    std::vector<std::string> trace = RunFrame(0.05);
    const std::vector<std::string> step = {"Audio.FixedUpdate", "Script.FixedUpdate", "Animation.Update(fixed)",
                                           "Physics.FixedStep", "DelayedCalls(1)"};
    std::vector<std::string> expectedLoop = {"Physics.BeforeFixedSteps"};
    expectedLoop.insert(expectedLoop.end(), step.begin(), step.end());
    expectedLoop.insert(expectedLoop.end(), step.begin(), step.end());
    expectedLoop.push_back("Physics.AfterFixedSteps");
    // Cuts out the part after the delayed calls of mask 4 up to and including the end of the fixed
    // steps, so a step too many or too few shows up as a difference.
    auto begin = std::find(trace.begin(), trace.end(), "DelayedCalls(4)") + 1;
    auto end = std::find(trace.begin(), trace.end(), "Physics.AfterFixedSteps") + 1;
    EXPECT_EQ(expectedLoop, std::vector<std::string>(begin, end));
    EXPECT_EQ(2u, GetPlayerFrameStatistics()->fixedStepCount);

    // A frame shorter than a fixed step runs none and does not announce fixed steps.
    trace = RunFrame(0.005);
    // Time is now 0.075 and the next fixed step is due at 0.08. The entry right after the delayed
    // calls is already the closing one, so "Physics.BeforeFixedSteps" is missing too.
    begin = std::find(trace.begin(), trace.end(), "DelayedCalls(4)") + 1;
    EXPECT_EQ("Physics.AfterFixedSteps", *begin);
    EXPECT_EQ(0u, GetPlayerFrameStatistics()->fixedStepCount);
}

TEST_F(PlayerLoopTest, PhysicsKeepsConsistentWhileTimeStandsStill)
{
    struct Case
    {
        float timeScale;
        bool whileTimeStopped;
    };
    // The limit lies between 0.5e-6 and 2e-6 and ignores the sign: a scale of -0.5e-6 counts as
    // stopped just as 0 does, while 2e-6 counts as running.
    const Case cases[] = {{0.0f, true}, {0.5e-6f, true}, {-0.5e-6f, true}, {2e-6f, false}, {1.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        TearDown();
        SetUp();
        RunFrame(0.1);
        RunFrame(0.1);
        m_Time->SetTimeScale(c.timeScale);
        // Two frames, because the call must come in each frame while time is stopped and not just
        // in the one where it stops.
        for (int frame = 0; frame < 2; ++frame)
        {
            // A gap of 0.001 is shorter than a fixed step, so even at scale 1 no fixed step comes
            // between the delayed calls and the entry checked next.
            std::vector<std::string> trace = RunFrame(0.001);
            auto delayedCalls = std::find(trace.begin(), trace.end(), "DelayedCalls(4)");
            ASSERT_NE(trace.end(), delayedCalls);
            EXPECT_EQ(c.whileTimeStopped, *(delayedCalls + 1) == "Physics.WhileTimeStopped");
            EXPECT_EQ(c.whileTimeStopped ? 1 : 0, std::count(trace.begin(), trace.end(), "Physics.WhileTimeStopped"));
        }
    }
}

TEST_F(PlayerLoopTest, KeysHeldWhenATextFieldTakesInputAreResetOnce)
{
    RunFrame(0.1);
    // No text input at the frame's start, text input at its end.
    m_Input.textFieldInput = {false, true};
    std::vector<std::string> trace = RunFrame(0.1);
    ASSERT_GE(trace.size(), 2u);
    // The last three entries are the clearing of the frame's state, the second text field question
    // and the reset. The reset has to follow the question, whose answer decides it.
    EXPECT_EQ("Input.ClearFrameState", trace[trace.size() - 3]);
    EXPECT_EQ("Input.ResetInputState", trace.back());

    // Only a change from false to true within a frame causes a reset. A field that had the input
    // all along, or gives it up during the frame, causes none.
    m_Input.textFieldInput = {true, true};
    trace = RunFrame(0.1);
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "Input.ResetInputState"));
    m_Input.textFieldInput = {true, false};
    trace = RunFrame(0.1);
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "Input.ResetInputState"));
}

TEST_F(PlayerLoopTest, ANestedCallIsRefusedWithAnError)
{
    bool nestedResult = false;
    // Runs inside the "Script.Update" step, while the outer call is still busy. The lambda refers
    // to a local variable, so it is taken off the script again once the frame is over.
    m_Script->onUpdate = [&nestedResult]() { nestedResult = PlayerLoop(false, true); };
    ScopedLogCapture log;
    std::vector<std::string> trace = RunFrame(0.1);
    m_Script->onUpdate = nullptr;

    // The refused call still answers true; only the log shows that it was refused. Had it run a
    // frame, the clock and device steps below would appear twice.
    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Time.Update"));
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Gfx.BeginFrame"));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("PlayerLoop called recursively!", log.Entries()[0].message);
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);

    // The guard is released afterwards.
    trace = RunFrame(0.1);
    // The full frame expects scene stamp 1, so this also shows that the refused call did not count
    // as a rendered frame.
    EXPECT_EQ(kFullFrame, trace);
}

TEST_F(PlayerLoopTest, FrameStatisticsAddUpTheTicksOfEachPhase)
{
    // The first frame keeps what the record held at start-up.
    GetPlayerFrameStatistics()->renderTime = 5;
    RunFrame(0.1);
    EXPECT_EQ(5u, GetPlayerFrameStatistics()->renderTime);
    // The second frame clears the 5 and brings the time to 0.02, from where a gap of 0.05 gives
    // two fixed steps.
    RunFrame(0.1);

    // A different number for each source, so ticks booked to the wrong phase change the sums. A
    // tick is a nanosecond, too little to alter the number of fixed steps.
    m_Script->fixedUpdateTicks = 3;
    m_Physics->fixedStepTicks = 5;
    m_Script->updateTicks = 7;
    m_Script->lateUpdateTicks = 11;
    m_DelayedCalls->ticksPerUpdate = 13;
    m_Render.renderTicks = 17;
    m_Graphics.skinningTicks = 19;
    m_Animation.ticks = 23;
    RunFrame(0.05);  // two fixed steps
    // Refers to the live record, so the checks after the next frame read that frame's values
    // through the same name.
    const PlayerFrameStatistics& statistics = *GetPlayerFrameStatistics();
    EXPECT_EQ(2u * 3u, statistics.fixedBehaviourTime);
    EXPECT_EQ(2u * 5u, statistics.physicsTime);
    // The update and the late update of the scripts are added to one field.
    EXPECT_EQ(7u + 11u, statistics.behaviourTime);
    // Masks 4, 1 per fixed step and 2 twice; the end-of-frame calls count as rendering.
    EXPECT_EQ(5u * 13u, statistics.delayedCallTime);
    // 17 ticks of the cameras plus 13 of the delayed calls with mask 32, which is why the line
    // above counts five calls and not six.
    EXPECT_EQ(17u + 13u, statistics.renderTime);
    EXPECT_EQ(19u, statistics.skinningTime);
    // Two fixed steps and one frame update, 23 ticks each: 69.
    EXPECT_EQ(3u * 23u, statistics.animationTime);
    EXPECT_EQ(2u, statistics.fixedStepCount);

    // Each later frame starts from zero.
    m_Script->fixedUpdateTicks = m_Physics->fixedStepTicks = m_Script->updateTicks = m_Script->lateUpdateTicks = 0;
    m_DelayedCalls->ticksPerUpdate = m_Render.renderTicks = m_Graphics.skinningTicks = m_Animation.ticks = 0;
    // This gap takes the time to about 0.075, short of the step due at 0.08, so the number of
    // fixed steps is zero along with the times.
    RunFrame(0.005);
    EXPECT_EQ(0u, statistics.fixedBehaviourTime + statistics.physicsTime + statistics.behaviourTime +
                      statistics.delayedCallTime + statistics.renderTime + statistics.skinningTime +
                      statistics.animationTime + statistics.fixedStepCount);
}

TEST_F(PlayerLoopTest, TheFrameArenaIsRewoundAtTheEndOfTheFrame)
{
    // The second request is three times the default block size, so it cannot share a default block
    // with the first and the arena has to grow during the frame. A failed ASSERT in here leaves
    // only the lambda; the frame goes on.
    m_GUI.onRepaint = []() {
        ASSERT_NE(nullptr, GetFrameArena().Allocate(1000, 16));
        ASSERT_NE(nullptr, GetFrameArena().Allocate(3 * BlockArena::kDefaultBlockSize, 16));
    };
    RunFrame(0.1);
    m_GUI.onRepaint = nullptr;
    // However much the arena grew, a single block is left after the frame, with nothing in use.
    ASSERT_EQ(1u, GetFrameArena().GetBlockCount());
    EXPECT_EQ(0u, GetFrameArena().GetBlockUsed(0));
}

TEST_F(PlayerLoopTest, TheSceneStampIsTheLow16BitsOfTheRenderFrameCount)
{
    // After 0xFFFE = 65534 frames the low 16 bits read as a short give 65534 - 65536 = -2. The
    // next frames give -1 and, at 65536, 0 again. The stamp is taken before the frame is counted,
    // so three frames end at 65537 = 0x10001.
    for (int i = 0; i < 0xFFFE; ++i)
        m_Time->IncreaseRenderFrameCount();
    std::vector<std::string> trace = RunFrame(0.1);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Scene.BeginFrame(-2)"));
    trace = RunFrame(0.1);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Scene.BeginFrame(-1)"));
    trace = RunFrame(0.1);
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Scene.BeginFrame(0)"));
    EXPECT_EQ(0x10001, m_Time->GetRenderFrameCount());
}

TEST_F(PlayerLoopTest, MissingManagersAreSkipped)
{
    DestroyObject(m_Physics);
    DestroyObject(m_Network);
    DestroyObject(m_MasterServer);
    DestroyObject(m_DelayedCalls);
    DestroyObject(m_Time);
    // Cleared so that TearDown does not destroy the same objects a second time.
    m_Physics = nullptr;
    m_Network = m_MasterServer = nullptr;
    m_DelayedCalls = nullptr;
    m_Time = nullptr;

    RunFrame(0.1);
    std::vector<std::string> trace = RunFrame(0.1);
    for (const std::string& step : trace)
    {
        EXPECT_EQ(std::string::npos, step.find("Physics.")) << step;
        // Matches "Network.NetworkUpdate" and "MasterServer.NetworkUpdate" alike, so one check
        // covers both managers.
        EXPECT_EQ(std::string::npos, step.find("Network")) << step;
        EXPECT_EQ(std::string::npos, step.find("DelayedCalls")) << step;
    }
    // The scripts hang on none of the removed managers and still get their update. Without a time
    // manager no fixed step is counted, where an ordinary second frame counts one.
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Script.Update"));
    EXPECT_EQ(0u, GetPlayerFrameStatistics()->fixedStepCount);
}

// Both edges belong to the screen: 0 and 320 across, 0 and 480 up. The positions just outside are
// fractions on purpose: cut to whole numbers, 320.5, -0.1 and 480.01 would become 320, 0 and 480
// and count as inside.
TEST_F(PlayerLoopTest, TheCursorIsInsideTheScreenEdgesIncluded)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // Portrait: 320 x 480.
    const Case cases[] = {
        {0.0f, 0.0f, true},    {320.0f, 480.0f, true},  {160.0f, 240.0f, true}, {320.5f, 10.0f, false},
        {-0.1f, 5.0f, false},  {10.0f, 480.01f, false}, {10.0f, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        m_Input.mouseX = c.x;
        m_Input.mouseY = c.y;
        // Called directly, without a frame; it takes the position from the input hook and leaves
        // the answer in the screen manager.
        UpdateCursorInsideWindow();
        EXPECT_EQ(c.inside, m_Screen.GetCursorInsideWindow()) << c.x << ", " << c.y;
    }
}
}
