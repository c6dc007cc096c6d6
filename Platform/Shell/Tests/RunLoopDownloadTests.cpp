// Downloads progress while the shell's run loop turns: the player's frames are all it runs, so a
// download that only a test pump could move would never finish in the player.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Foundation/Tests/LocalHTTPServer.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ShellApplication.h"
#include "PlatformDependent/iPhonePlayer/WebRequest.h"

namespace
{
// Starts a download at launch and looks at it once per frame, as a script waiting on it would;
// gives up after a bounded number of frames.
class DownloadingApplication : public ShellApplicationDelegate
{
public:
    explicit DownloadingApplication(const std::string& url) : m_URL(url) {}

    void ApplicationDidFinishLaunching() override
    {
        m_Download = new iPhoneWWW(m_URL.c_str(), nullptr, 0, iPhoneWWW::HeaderMap());
        m_Download->Retain();
        m_Frames.reset(new ShellDisplayLink([this] { Frame(); }));
        m_Frames->AddToRunLoop();
    }
    void ApplicationWillTerminate() override { m_Frames->Invalidate(); }

    void Frame()
    {
        ++frames;
        if (m_Download->IsDone())
        {
            body.assign(reinterpret_cast<const char*>(m_Download->GetData()), m_Download->GetSize());
            error = m_Download->GetError() != nullptr ? m_Download->GetError() : "";
            done = true;
            m_Download->Release();
            ShellRequestTerminate();
        }
        else if (frames >= kMaxFrames)
        {
            ShellRequestTerminate();
        }
    }

    static constexpr int kMaxFrames = 300;
    int frames = 0;
    bool done = false;
    std::string body;
    std::string error;

private:
    std::string m_URL;
    iPhoneWWW* m_Download = nullptr;
    std::unique_ptr<ShellDisplayLink> m_Frames;
};

TEST(ShellRunLoop, ADownloadFinishesWhileTheFramesRun)
{
    ClearProxyEnvironment();
    SetShellDisplayLinkPaced(true);
    LocalHTTPServer server([](const HTTPRequestRecord& request) {
        HTTPResponse response;
        response.body = "payload of " + request.target;
        return response;
    });
    DownloadingApplication application(server.URL("/level.data"));
    ShellResetTerminateRequest();
    EXPECT_EQ(0, ShellApplicationMain(application));
    ShellResetTerminateRequest();

    EXPECT_TRUE(application.done) << "not finished after " << application.frames << " frames";
    EXPECT_EQ("", application.error);
    EXPECT_EQ("payload of /level.data", application.body);
    EXPECT_LT(application.frames, DownloadingApplication::kMaxFrames);
    EXPECT_EQ(0, GetRunningURLConnectionCount());
}
}  // namespace
