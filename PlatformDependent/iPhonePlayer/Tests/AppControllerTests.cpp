// The application delegate's activation changes: resigning pauses the engine, becoming active
// resumes it only after a resign, and every change prints its trace line; its terminate path stores
// the preferences.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// The pause state changes only in a started player, which has build settings in the manager table;
// the slot's occupant is only tested for presence.
class StartedPlayerTable
{
public:
    StartedPlayerTable()
        : m_Previous(GetManagerTable().managers[ManagerTable::kBuildSettings])
    {
        GetManagerTable().managers[ManagerTable::kBuildSettings] = reinterpret_cast<GameManager*>(&m_Stand);
    }
    ~StartedPlayerTable()
    {
        SetPlayerPause(0);
        GetManagerTable().managers[ManagerTable::kBuildSettings] = m_Previous;
    }

private:
    GameManager* m_Previous;
    long m_Stand = 0;
    TempFolder m_Preferences;
    ScopedEnvironmentVariable m_DataHome{"XDG_DATA_HOME", m_Preferences.Path()};
};

struct ActivationCase
{
    const char* name;
    int pauseBefore;
    const char* events;  // r: resign active, a: become active
    const char* pausesAfter;  // the player's pause state after each event
    const char* trace;
};

TEST(AppControllerActivation, PausesOnResignAndResumesOnlyAfterIt)
{
    StartedPlayerTable started;
    const ActivationCase cases[] = {
        {"resign then active", 0, "ra", "20",
         "-> applicationDidResignActive()\n-> applicationDidBecomeActive()\n"},
        {"resign twice, active once", 0, "rra", "220",
         "-> applicationDidResignActive()\n-> applicationDidResignActive()\n-> applicationDidBecomeActive()\n"},
        // Paused by someone else: becoming active without a resign leaves it paused.
        {"active without resign", 1, "a", "1", "-> applicationDidBecomeActive()\n"},
        {"active twice after one resign", 0, "raa", "200",
         "-> applicationDidResignActive()\n-> applicationDidBecomeActive()\n-> applicationDidBecomeActive()\n"},
    };
    for (const ActivationCase& c : cases)
    {
        SetPlayerPause(c.pauseBefore);
        AppController controller("");
        std::string pauses;
        testing::internal::CaptureStdout();
        for (const char* event = c.events; *event; ++event)
        {
            if (*event == 'r')
                controller.ApplicationWillResignActive();
            else
                controller.ApplicationDidBecomeActive();
            pauses += char('0' + GetPlayerPause());
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.trace) << c.name;
        EXPECT_EQ(pauses, c.pausesAfter) << c.name;
        EXPECT_FALSE(controller.WasPaused()) << c.name;
    }
}

TEST(AppControllerActivation, FocusChangesOfTheWindowResignAndBecomeActive)
{
    StartedPlayerTable started;
    SetPlayerPause(0);
    AppController controller("");
    testing::internal::CaptureStdout();
    controller.FocusLost();
    EXPECT_EQ(GetPlayerPause(), 2);
    EXPECT_TRUE(controller.WasPaused());
    controller.FocusGained();
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidResignActive()\n-> applicationDidBecomeActive()\n");
}
}  // namespace

namespace
{
// Every way of closing the overlay resumes the engine its launch paused.
TEST(AppControllerActivation, TheSocialOverlayPausesWhileItIsShown)
{
    const struct
    {
        const char* name;
        void (*close)(VelvoriaWebView&);
    } closes[] = {
        {"exit button", [](VelvoriaWebView& view) { view.exit(); }},
        {"cancel", [](VelvoriaWebView& view) { view.cancel(); }},
        {"failure", [](VelvoriaWebView& view) { view.dismissWithError("offline", false); }},
        {"dismiss link", [](VelvoriaWebView& view) { view.GetWebView().RequestURL("kovrel:command:dismissWebView"); }},
    };
    for (const auto& close : closes)
    {
        StartedPlayerTable started;
        SetPlayerPause(0);
        AppController controller("");
        ScopedLogCapture log;
        Velvoria::initializeWithProductKey("ABCDEFGHI", "ABCDEFGH", "Test", {},
                                           VelvoriaDelegatesContainer::containerWithVelvoriaDelegate(&controller));
        Velvoria::launchVelvoria();
        EXPECT_EQ(GetPlayerPause(), 2) << close.name;
        close.close(*Velvoria::sharedInstance()->GetView());
        EXPECT_EQ(GetPlayerPause(), 0) << close.name;
        EXPECT_FALSE(Velvoria::sharedInstance()->GetView()->IsOnScreen()) << close.name;
        Velvoria::shutdown();
    }
}
}  // namespace

namespace
{
// The window system's connection is lost between frames: the terminate path still stores the
// preferences, so a value changed after the last write, just before the loss, is on disk.
TEST(AppControllerTermination, ALostWindowSystemStoresTheValuesChangedJustBefore)
{
    struct LoseTheWindowSystem : AppFrameObserver
    {
        void DidRunFrame(std::uint32_t frame) override
        {
            PlayerPrefs::SetInt("Frame", int(frame));
            if (frame < 3)
                return;
            PlayerPrefs::Sync();
            PlayerPrefs::SetInt("Lost at frame", int(frame));
            ShellTerminateNow(1);
        }
    };
    const ChildProcessResult result = RunInFreshProcess([] {
        // The process ends inside ShellTerminateNow: what it stored is shown on the way out.
        static OwnDataHome* home = new OwnDataHome;
        std::atexit([] {
            std::ifstream stored(DemoPreferencesFile(home->Path()));
            std::printf("stored:\n%s", std::string(std::istreambuf_iterator<char>(stored), {}).c_str());
        });
        InstallMonoStartupHook();
        SetShellDisplayLinkPaced(false);
        AppController controller(DemoDataFolder());
        LoseTheWindowSystem observer;
        controller.SetFrameObserver(&observer);
        return ShellApplicationMain(controller);
    });
    EXPECT_EQ(1, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("-> applicationWillTerminate()\n")) << result.output;
    const std::size_t storedAt = result.output.find("stored:\n");
    ASSERT_NE(std::string::npos, storedAt) << result.output;
    const std::string stored = result.output.substr(storedAt);
    EXPECT_NE(std::string::npos, stored.find("\ni 3 Lost at frame\n")) << stored;
    EXPECT_NE(std::string::npos, stored.find("\ni 3 Frame\n")) << stored;
}
}  // namespace
