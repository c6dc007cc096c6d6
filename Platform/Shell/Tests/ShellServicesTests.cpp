#include "Platform/Shell/ShellServices.h"
#include "Platform/Shell/WebViewController.h"
#include "PlatformDependent/iPhonePlayer/OpenURL.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(OpenURLTest, AbsoluteURLsAreOpenedAndOtherTextDoesNothing)
{
    struct Case
    {
        const char* text;
        bool opened;
    };
    const Case cases[] = {
        {"http://example.com/a?b=c&d=%20", true},
        {"https://example.com:8080/path#frag", true},
        {"mailto:someone@example.com", true},
        {"itms-apps://x.y/app", true},
        {"", false},
        {"example.com", false},
        {"http://exa mple.com", false},
        {"://example.com", false},
        {"1http://example.com", false},
        {"http://example.com/<script>", false},
        {"http://example.com/\xC3\xA9", false},
    };
    for (const Case& c : cases)
    {
        ClearShellOpenedURLs();
        ScopedLogCapture log;
        OpenURL(c.text);
        EXPECT_EQ(c.opened ? 1u : 0u, GetShellOpenedURLs().size()) << c.text;
        EXPECT_EQ(c.opened ? 1u : 0u, log.Count()) << c.text;
        if (c.opened)
        {
            EXPECT_EQ(c.text, GetShellOpenedURLs()[0]);
            EXPECT_TRUE(log.Contains(c.text));
        }
    }
    ClearShellOpenedURLs();
}

int gResumeCount = 0;
void CountResume() { ++gResumeCount; }

TEST(WebViewControllerTest, ShowsThePageAndCloseResumesThePlayer)
{
    WebViewController::SetResumePlayerFunction(&CountResume);
    gResumeCount = 0;
    ScopedLogCapture log;
    {
        WebViewController controller;
        EXPECT_EQ("Close", controller.GetCloseButtonTitle());
        EXPECT_FALSE(controller.IsShown());
        ShellSetStatusBarHidden(true);

        controller.Load("http://example.com/help");
        EXPECT_TRUE(controller.IsShown());
        EXPECT_FALSE(ShellIsStatusBarHidden());
        EXPECT_EQ("http://example.com/help", controller.GetLoadedURL());
        controller.WebViewDidStartLoad();
        controller.WebViewDidFinishLoad();

        // Close resumes the player even when it was not paused.
        controller.Action();
        EXPECT_FALSE(controller.IsShown());
        EXPECT_TRUE(ShellIsStatusBarHidden());
        EXPECT_EQ(1, gResumeCount);
    }
    WebViewController::SetResumePlayerFunction(nullptr);
}

TEST(WebViewControllerTest, AFailedLoadShowsTheErrorPageWithTheDescriptionEscaped)
{
    ScopedLogCapture log;
    WebViewController controller;
    controller.Load("http://unreachable.invalid/");
    log.Clear();
    controller.WebViewDidFailLoad("The host <b>\"unreachable.invalid\"</b> & 'friends' were not found.");
    EXPECT_TRUE(controller.IsShown());
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>"
              "The host &lt;b&gt;&quot;unreachable.invalid&quot;&lt;/b&gt; &amp; &#39;friends&#39; were not found."
              "</font></center></html>",
              controller.GetLoadedHTML());
    EXPECT_EQ(1u, log.Count());
}
}
