// The engine entry block, each case in a child process of its own: start-up failures print their
// line and end the process with exit code 1; a quit request ends it with 0; anti-aliasing reaches
// the window surface; the web view's Close resumes the started player.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/DemoDataVariant.h"
#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Platform/Shell/WebViewController.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class FailingScriptingRuntime : public ScriptingStartupHook
{
public:
    bool InitializeScriptingRuntime(const std::vector<std::string>&, const std::string&, int,
                                    const std::string&) override
    {
        return false;
    }
    void ShutdownScriptingRuntime() override {}
};

// Runs the set-up and then EngineInit on the folder in a fresh copy of this program (the engine
// starts GL, which a forked child of a process that has used GL cannot), with its output caught.
ChildProcessResult RunEngineInitInChild(const std::function<void()>& setUp, const std::string& bundle,
                                        const std::function<void()>& afterStart = [] {})
{
    return RunInFreshProcess([&]() {
        OwnDataHome preferences;
        setUp();
        EngineInit(bundle.c_str());
        afterStart();
        return 42;  // start-up went through
    });
}

FailingScriptingRuntime gFailingRuntime;

// The demo's main data with the object of that local ID listed under another class in the object
// table.
std::string DemoMainDataWithClassAt(std::int32_t pathID, std::int16_t classID)
{
    std::string bytes = DemoMainData();
    const std::size_t entry = ObjectEntryOffset(bytes, pathID);
    if (entry != std::string::npos)
        std::memcpy(&bytes[entry + 16], &classID, 2);
    return bytes;
}

struct StartUpFailureCase
{
    const char* name;
    std::function<void()> setUp;
    std::string bundle;
    const char* lastLines;
    const char* neverPrinted;
};

TEST(EngineInitFailure, EachStepPrintsItsLineAndExitsWithOne)
{
    TempFolder empty("vemta-engine-init");
    ASSERT_FALSE(empty.Path().empty());
    // The tag manager's slot (local ID 3) holds another global manager.
    const DemoDataVariant wrongManager(DemoMainDataWithClassAt(3, PhysicsManager::kClassID));
    const StartUpFailureCase cases[] = {
        // The scripting runtime fails before any asset file is opened: even a folder without
        // "mainData" gives only the runtime's line.
        {"scripting runtime", [] { SetScriptingStartupHook(&gFailingRuntime); }, empty.Path(),
         "   mono intialization failed\n", "mainData"},
        {"no mainData", [] {}, empty.Path(),
         "No mainData file was found, quitting player!\n   engine intialization failed\n", "gfx"},
        // A surface no device can allocate: no GL context for the shell.
        {"no GL context", [] { SetShellGLContextSettings(1, 1 << 20, 1 << 20); }, DemoDataFolder(),
         "   gfx device intialization failed\n", "gfx intialization"},
        {"unsupported context API", [] { SetShellGLContextSettings(3, 32, 32); }, DemoDataFolder(),
         "   gfx device intialization failed\n", "gfx intialization"},
        {"a global manager of the wrong class", [] {}, wrongManager.Path(),
         "PlayerInitEngineGraphics: Could not load global game manager #2\n\n   gfx intialization failed\n",
         "device intialization"},
    };
    for (const StartUpFailureCase& c : cases)
    {
        const ChildProcessResult result = RunEngineInitInChild(c.setUp, c.bundle);
        EXPECT_EQ(result.exitCode, 1) << c.name << "\n" << result.output;
        EXPECT_THAT(result.output, ::testing::EndsWith(c.lastLines)) << c.name;
        EXPECT_EQ(result.output.find(c.neverPrinted), std::string::npos) << c.name << "\n" << result.output;
    }
}
}  // namespace

namespace
{
struct FrameCase
{
    const char* name;
    int pause;
    int exitCode;  // 42: EngineRunFrame came back
};

// A script's quit request ends the process right after its frame, with exit code 0; while paused
// the frame does not run and the request waits.
TEST(EngineRunFrameQuit, AQuitRequestEndsTheProcessAfterTheFrameUnlessPaused)
{
    const FrameCase cases[] = {{"running", 0, 0}, {"paused", 2, 42}};
    for (const FrameCase& c : cases)
    {
        const int pause = c.pause;
        const ChildProcessResult result = RunEngineInitInChild(
            [] { InstallMonoStartupHook(); }, DemoDataFolder(),
            [pause] {
                SetPlayerPause(pause);
                GetInputManager().SetShouldQuit(true);
                EngineRunFrame();
            });
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        EXPECT_EQ(result.output.find("failed"), std::string::npos) << c.name << "\n" << result.output;
    }
}
}  // namespace

namespace
{
// The quality level's anti-aliasing reaches the surface at the next present: on a context that can
// multisample, the multisample framebuffer is made then, rendering goes to it, and the present
// after that resolves it into the main framebuffer.
TEST(EngineEntryAntiAliasing, TheQualityLevelsSampleCountIsClampedAndTakesEffectAtTheNextPresent)
{
    const ChildProcessResult result = RunEngineInitInChild(
        [] {
            InstallMonoStartupHook();
            SetShellGLContextSettings(2, 32, 32);
        },
        DemoDataFolder(),
        [] {
            QualitySetting& level = const_cast<QualitySetting&>(GetQualitySettings().GetCurrent());
            for (int asked : {8, -1, 2, 0})
            {
                level.antiAliasing = asked;
                std::printf("samples %d -> %d\n", asked, EngineGetMSAASamples(0));
            }
            const WindowSurface& surface = GetWindowSurface();
            std::printf("before: %d samples, renders to main %d\n", surface.sampleCount,
                        int(GetDefaultFramebuffer() == surface.framebuffer));
            level.antiAliasing = 4;
            PresentFrameToShell();
            const int expected = GetMaxSampleCount() < 4 ? GetMaxSampleCount() : 4;
            std::printf("after: expected %d, %d samples, renders to multisample %d\n",
                        IsMultisampleSupported() ? expected : 0, surface.sampleCount,
                        int(surface.msaaFramebuffer != 0 && GetDefaultFramebuffer() == surface.msaaFramebuffer));

            auto clearColor =
                reinterpret_cast<void (*)(float, float, float, float)>(GLContextGetProcAddress("glClearColor"));
            auto clear = reinterpret_cast<void (*)(unsigned)>(GLContextGetProcAddress("glClear"));
            clearColor(0.0f, 1.0f, 0.0f, 1.0f);
            clear(0x4000);
            PresentFrameToShell();
            std::vector<std::uint8_t> pixels;
            int width = 0, height = 0;
            ReadWindowSurfacePixels(pixels, width, height);
            std::printf("resolved %d %d %d\n", pixels[0], pixels[1], pixels[2]);
        });
    EXPECT_EQ(result.exitCode, 42) << result.output;
    EXPECT_NE(result.output.find("samples 8 -> 4\nsamples -1 -> 0\nsamples 2 -> 2\nsamples 0 -> 0\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("before: 0 samples, renders to main 1\n"), std::string::npos) << result.output;
    int expected = -1, samples = -2, toMultisample = -1;
    const std::size_t at = result.output.find("after: ");
    ASSERT_NE(at, std::string::npos) << result.output;
    ASSERT_EQ(std::sscanf(result.output.c_str() + at, "after: expected %d, %d samples, renders to multisample %d",
                          &expected, &samples, &toMultisample),
              3);
    EXPECT_EQ(samples, expected);
    EXPECT_EQ(toMultisample, expected >= 2 ? 1 : 0);
    EXPECT_NE(result.output.find("resolved 0 255 0\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("OpenGLES error"), std::string::npos) << result.output;
}
}  // namespace

namespace
{
// Close resumes the player that start-up made, as it would after a page shown over a paused game.
TEST(EngineEntryWebView, CloseAfterStartUpResumesAPausedPlayer)
{
    const ChildProcessResult result = RunEngineInitInChild([] { InstallMonoStartupHook(); }, DemoDataFolder(), [] {
        SetPlayerPause(kPlayerPaused);
        WebViewController page;
        page.Load("http://example.com/help");
        page.Action();
        std::printf("pause after close %d\n", GetPlayerPause());
    });
    EXPECT_EQ(result.exitCode, 42) << result.output;
    EXPECT_NE(result.output.find("pause after close 0\n"), std::string::npos) << result.output;
}
}  // namespace
