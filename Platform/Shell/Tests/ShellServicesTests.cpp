/*
 * Tests how the shell hands URLs to an external opener program, and how the two web views record
 * and log what they load. The opener tests install a small shell script that writes down its own
 * arguments, then poll until that record or a log line appears, since the opener runs as a
 * separate process. The opener path, the list of opened URLs, the resume function and the status
 * bar flag outlast a single test, so tests first set the ones they depend on.
 */
#include "Platform/Shell/ShellServices.h"
#include "Platform/Shell/ShellWebView.h"
#include "Platform/Shell/WebViewController.h"
#include "PlatformDependent/iPhonePlayer/OpenURL.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace
{
// An opener that records how it was called: its argument count and arguments, one a line.
class RecordingOpener
{
public:
    explicit RecordingOpener(const std::string& body = "printf '%s\\n' \"$#\" \"$@\" > \"$0.called\"")
    {
        std::ofstream script(Path());
        script << "#!/bin/sh\n" << body << "\n";
        // Closing flushes the text and ends the write access; Linux refuses to run a file that is
        // still open for writing.
        script.close();
        chmod(Path().c_str(), 0755);
        ShellSetURLOpener(Path());
    }
    // This body runs before the members are destroyed, so the path is replaced while the script's
    // folder still exists.
    ~RecordingOpener() { ShellSetURLOpener(""); }

    std::string Path() const { return m_Folder.File("opener"); }

    // Collects openers until none is left running (at most a few seconds) and answers the record.
    std::string WaitForCall() const
    {
        // 500 turns of 10 ms bound the sleeping to 5 seconds; after that the answer is an empty
        // string, which fails the caller's comparison.
        for (int wait = 0; wait < 500; ++wait)
        {
            ShellCollectURLOpeners();
            std::ifstream called(Path() + ".called");
            std::stringstream text;
            text << called.rdbuf();
            // The shell creates the file before printf fills it, so a file that exists but is
            // still empty means another turn.
            if (called && !text.str().empty())
                return text.str();
            usleep(10000);
        }
        return std::string();
    }

    // For an opener that leaves no record: polls until the captured log says it ended. On a
    // timeout it simply returns, and the caller's expectation on the log fails.
    void WaitForEnd() const
    {
        for (int wait = 0; wait < 500 && !m_Log.Contains("ended"); ++wait)
        {
            ShellCollectURLOpeners();
            usleep(10000);
        }
    }

    const ScopedLogCapture& Log() const { return m_Log; }

private:
    TempFolder m_Folder{"vemta-opener"};
    ScopedLogCapture m_Log;
};

TEST(OpenURLTest, TextThatIsNotAnAbsoluteURLIsRefusedWithALine)
{
    const char* const notURLs[] = {
        "", "example.com", "http://exa mple.com", "://example.com", "1http://example.com",
        "-http://example.com", "http://example.com/<script>", "http://example.com/\xC3\xA9",
    };
    // A working opener is installed so that a refusal comes from the text and not from the lack of
    // an opener.
    RecordingOpener opener;
    ClearShellOpenedURLs();
    for (const char* text : notURLs)
    {
        // A fresh capture for each text keeps the line of an earlier refusal from satisfying a
        // later check.
        ScopedLogCapture log;
        EXPECT_FALSE(ShellOpenURL(text)) << text;
        EXPECT_TRUE(log.Contains("not an absolute URL")) << text;
    }
    EXPECT_TRUE(GetShellOpenedURLs().empty());
}

TEST(OpenURLTest, WithoutADesktopNothingOpensAndTheRefusalIsLogged)
{
    ShellSetURLOpener("");
    ClearShellOpenedURLs();
    ScopedLogCapture log;
    OpenURL("http://example.com/help");
    EXPECT_FALSE(ShellOpenURL("http://example.com/help"));
    // One line from each of the two calls above, OpenURL and ShellOpenURL.
    EXPECT_EQ(2u, log.CountContaining("Could not open http://example.com/help: the player has no desktop"));
    EXPECT_TRUE(GetShellOpenedURLs().empty());
}

// Characters a shell would act on reach the opener untouched, as its one argument.
TEST(OpenURLTest, TheDesktopOpenerGetsTheURLAsItsOnlyArgument)
{
    const std::string url = "http://example.com/a?b=$(id)&c='d';e=*&f=~g#h!";
    RecordingOpener opener;
    ClearShellOpenedURLs();
    EXPECT_TRUE(ShellOpenURL(url));
    // The leading 1 is the argument count: had a shell cut the URL at the & or the ;, the recorded
    // text would differ.
    EXPECT_EQ("1\n" + url + "\n", opener.WaitForCall());
    EXPECT_TRUE(opener.Log().Contains("Open URL: " + url));
    EXPECT_FALSE(opener.Log().Contains("Could not open"));
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(1u, GetShellOpenedURLs().size());
    EXPECT_EQ(url, GetShellOpenedURLs()[0]);
}

// Starting and failing are told apart: a script that starts and exits with 3 still answers true,
// and its failure is found in the log after collecting, while a path that cannot be run answers
// false at once.
TEST(OpenURLTest, AnOpenerThatFailsIsReported)
{
    {
        RecordingOpener opener("exit 3");
        EXPECT_TRUE(ShellOpenURL("https://example.com/"));
        opener.WaitForEnd();
        EXPECT_TRUE(opener.Log().Contains("Could not open https://example.com/: " + opener.Path() + " ended with status 3."));
    }
    {
        ScopedLogCapture log;
        ShellSetURLOpener("/nonexistent/opener");
        EXPECT_FALSE(ShellOpenURL("https://example.com/"));
        EXPECT_TRUE(log.Contains("/nonexistent/opener could not be started (No such file or directory)"));
        // No RecordingOpener is in scope here to reset the path.
        ShellSetURLOpener("");
    }
}

// A global, because the resume hook is a plain function pointer and can carry no state of its own.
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
        // Hidden beforehand, so that Load showing the bar and Action hiding it again both register
        // as changes.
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
    // The hook is static and would stay installed for later tests.
    WebViewController::SetResumePlayerFunction(nullptr);
}

TEST(WebViewControllerTest, AFailedLoadShowsTheErrorPageWithTheDescriptionEscaped)
{
    ScopedLogCapture log;
    WebViewController controller;
    controller.Load("http://unreachable.invalid/");
    // Drops the line that Load wrote, so the count at the end covers the failure alone.
    log.Clear();
    controller.WebViewDidFailLoad("The host <b>\"unreachable.invalid\"</b> & 'friends' were not found.");
    EXPECT_TRUE(controller.IsShown());
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>"
              "The host &lt;b&gt;&quot;unreachable.invalid&quot;&lt;/b&gt; &amp; &#39;friends&#39; were not found."
              "</font></center></html>",
              controller.GetLoadedHTML());
    EXPECT_EQ(1u, log.Count());
}

// A page's link is outside text: each web view logs it on one line, whatever bytes it holds.
TEST(WebViewLinkLineTest, ALoadedLinkIsLoggedOnOnePrintableLine)
{
    const std::string link = "http://example.com/a\r\nWeb view: forged\x7f\xc3\xa9";
    // Five bytes turn into question marks: CR and LF after the a, then 0x7F and the two bytes of a
    // UTF-8 é at the end. The stored URL keeps them all.
    const std::string line = "Web view: load http://example.com/a??Web view: forged???";
    {
        ScopedLogCapture log;
        ShellWebView view;
        EXPECT_TRUE(view.RequestURL(link));
        EXPECT_EQ(link, view.GetLoadedURL());
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(line, log.Entries()[0].message);
    }
    {
        ScopedLogCapture log;
        WebViewController controller;
        controller.Load(link);
        EXPECT_EQ(link, controller.GetLoadedURL());
        ASSERT_EQ(1u, log.Count());
        EXPECT_EQ(line, log.Entries()[0].message);
    }
}
}
