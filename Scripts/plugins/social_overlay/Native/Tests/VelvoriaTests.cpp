// The social overlay: its life cycle and misuse reports, the pages it builds from the bundle, the
// links it handles, its landscape-only layout, and the pause it asks for while shown.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Shell/ShellServices.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Scripts/plugins/social_overlay/Native/Velvoria.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kBundle = std::string(VEMTA_SOURCE_ROOT) + "/Data/Overlay";

// The process works in another folder for as long as the object lives.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder) : m_Previous(getcwd(nullptr, 0))
    {
        EXPECT_EQ(0, chdir(folder.c_str())) << folder;
    }
    ~ScopedWorkingFolder()
    {
        EXPECT_EQ(0, chdir(m_Previous));
        std::free(m_Previous);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    char* m_Previous;
};

class RecordingDelegate : public VelvoriaDelegate
{
public:
    void velvoriaWillAppear() override { calls += "appear "; }
    void velvoriaWillDisappear() override { calls += "disappear "; }
    std::string calls;
};

// A tablet in portrait with the fixture bundle.
class VelvoriaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VelvoriaPlatform platform;
        platform.bundleFolder = kBundle;
        platform.screenWidth = 768.0f;
        platform.screenHeight = 1024.0f;
        platform.frameX = 0.0f;
        platform.frameY = 20.0f;
        platform.frameWidth = 768.0f;
        platform.frameHeight = 1004.0f;
        SetVelvoriaPlatform(platform);
        ShellSetStatusBarOrientation(kShellPortrait);
    }
    void TearDown() override
    {
        if (Velvoria::isInitialized())
            Velvoria::shutdown();
        SetVelvoriaPlatform(VelvoriaPlatform());
        ShellSetStatusBarOrientation(kShellPortrait);
    }
    void Initialize()
    {
        Velvoria::initializeWithProductKey("PRODUCTKY", "SECRETXY", "Brantel Company", {},
                                           VelvoriaDelegatesContainer::containerWithVelvoriaDelegate(&delegate));
        ASSERT_TRUE(Velvoria::isInitialized());
    }
    // The bundle folder as the platform names it (relative ones resolve against the working folder).
    void InitializeWithBundle(const std::string& bundle)
    {
        VelvoriaPlatform platform = GetVelvoriaPlatform();
        platform.bundleFolder = bundle;
        SetVelvoriaPlatform(platform);
        Initialize();
    }
    VelvoriaWebView& View() { return *Velvoria::sharedInstance()->GetView(); }

    RecordingDelegate delegate;
};

TEST_F(VelvoriaTest, InitialisingLogsTheVersionAndMisuseIsReportedWithoutHarm)
{
    ScopedLogCapture log;
    Initialize();
    EXPECT_TRUE(log.Contains("Using Velvoria version 20101025 (0.0.2)."));
    EXPECT_EQ("Brantel Company", Velvoria::sharedInstance()->GetDisplayName());
    Velvoria* first = Velvoria::sharedInstance();

    Velvoria::initializeWithProductKey("PRODUCTKY", "SECRETXY", "Other", {}, VelvoriaDelegatesContainer());
    EXPECT_TRUE(log.Contains("Attempting to initialize Velvoria a second time. This is not allowed."));
    EXPECT_EQ(first, Velvoria::sharedInstance()) << "the second call keeps the first instance";
    EXPECT_EQ("Brantel Company", Velvoria::sharedInstance()->GetDisplayName());

    Velvoria::shutdown();
    EXPECT_EQ(nullptr, Velvoria::sharedInstance());
    Velvoria::shutdown();
    EXPECT_TRUE(log.Contains("Attempting to shutdown Velvoria when it has not been initialized. This is not allowed."));
    Velvoria::launchVelvoria();
    EXPECT_EQ("", delegate.calls) << "launching without an instance does nothing";
}

TEST_F(VelvoriaTest, ThePageTakesTheResourceFolderOfTheScreenAndTheBundleInfo)
{
    Initialize();
    const ShellWebView& web = View().GetWebView();
    EXPECT_EQ(1024, View().GetResolution());
    EXPECT_EQ("<html><head><link rel=\"stylesheet\" href=\"vask-1024/style.css\"></head>\n"
              "<body><img src=\"vask-1024/banner.png\"><p>Brantel Arena 1.2</p>\n"
              "<a href=\"kovrel:command:dismissWebView\">Back to the game</a></body></html>\n",
              web.GetHTML());
    EXPECT_EQ("file://" + kBundle + "/", web.GetBaseURL());
    EXPECT_TRUE(web.GetScalesPageToFit());
    // The exit image of that folder (48 x 60) sits at the left, centred on half the screen's width.
    EXPECT_EQ(0.0f, View().GetExitButtonFrame().x);
    EXPECT_EQ(384.0f - 30.0f, View().GetExitButtonFrame().y);
    EXPECT_EQ(48.0f, View().GetExitButtonFrame().width);
    EXPECT_EQ(60.0f, View().GetExitButtonFrame().height);

    View().loadWebView(1);
    EXPECT_EQ("", View().GetWebView().GetHTML()) << "a missing page shows empty";
}

TEST_F(VelvoriaTest, LinksAreHandledByTheirScheme)
{
    const struct
    {
        const char* url;
        bool loads;
        bool staysOnScreen;
    } cases[] = {
        {"kovrel:command:dismissWebView", false, false},
        {"kovrel:foo", false, true},
        {"kovrel:command:other", false, true},
        {"kovrel:command", false, true},
        {"kovrel", false, true},  // one part and not a web link: refused
        {"http://example.org/news", true, true},
        {"https://example.org:8443/a:b", true, true},
        {"javascript:alert(1)", false, true},
        {"file:///etc/passwd", false, true},
    };
    for (const auto& test : cases)
    {
        ScopedLogCapture log;
        Initialize();
        Velvoria::launchVelvoria();
        const bool loaded = View().GetWebView().RequestURL(test.url);
        EXPECT_EQ(test.loads, loaded) << test.url;
        EXPECT_EQ(test.loads ? std::string(test.url) : "", View().GetWebView().GetLoadedURL()) << test.url;
        EXPECT_EQ(test.staysOnScreen, View().IsOnScreen()) << test.url;
        EXPECT_EQ(test.staysOnScreen ? "appear " : "appear disappear ", delegate.calls) << test.url;
        Velvoria::shutdown();
        delegate.calls.clear();
    }
}

// A file link is judged by the file it names once decoded and resolved, however it is spelt.
TEST_F(VelvoriaTest, BundleFileLinksMustResolveInsideTheBundle)
{
    const struct
    {
        const char* tail;  // after "file://" and the bundle folder
        bool loads;
    } cases[] = {
        {"/vask-1024/exit.png", true},
        {"/", true},
        {"/vask-1024/./exit.png", true},
        {"/vask-1024/../vask-1024/exit.png", true},
        {"/%76ask-1024/exit.png", true},
        {"/vask-1024/exit.png?../../x#..", true},
        {"/../secret.txt", false},
        {"/%2e%2e/secret.txt", false},
        {"/%2e./secret.txt", false},
        {"/.%2E/secret.txt", false},
        {"/%2e%2e", false},
        {"/vask-1024%2f..%2f..%2fsecret.txt", false},
        // An encoded slash is one segment's text to a URL parser, which applies ".." before decoding.
        {"%2Fx/../secret.txt", false},
        {"%2f1%2f2%2f3/../../../etc/passwd", false},
        // URL parsers drop spaces at the link's end, and the segment is then "..".
        {"/.. ", false},
        {"/vask-1024/.%2e ", false},
        {"/vask-1024/..\\..\\secret.txt", false},
        {"/vask-1024%5c..%5c..%5csecret.txt", false},
        {"/../../../../../../../../etc/passwd", false},
        {"/%00", false},
        {"/%zz", false},
        {"/%2", false},
        {"-other/x", false},
        {"/..", false},
    };
    Initialize();
    for (const auto& test : cases)
    {
        ScopedLogCapture log;
        const std::string url = "file://" + kBundle + test.tail;
        EXPECT_EQ(test.loads, View().GetWebView().RequestURL(url)) << url;
        EXPECT_EQ(!test.loads, log.Contains("refused to load")) << url;
    }
    EXPECT_FALSE(View().GetWebView().RequestURL("file://localhost" + kBundle + "/vask-1024/exit.png"))
        << "a link with a host names no bundle file";
}

// The bundle folder may be given relative to the working folder; links are judged against where it
// really is, and bytes that readers of a link disagree on refuse it.
TEST_F(VelvoriaTest, FileLinksAreJudgedAgainstTheBundleWhereverItIsNamedFrom)
{
    const std::string data = std::string(VEMTA_SOURCE_ROOT) + "/Data";
    const struct
    {
        std::string workingFolder;
        std::string bundle;
        std::string url;
        bool loads;
    } cases[] = {
        {kBundle, ".", "file://" + kBundle + "/vask-1024/exit.png", true},
        {kBundle, ".", "file:///x", false},
        {kBundle, "", "file:///x", false},
        {data, "Overlay", "file://" + kBundle + "/vask-1024/exit.png", true},
        {data, "./Overlay/", "file://" + kBundle + "/vask-1024/exit.png", true},
        {data, "Overlay", "file:///Overlay/x", false},
        {data, "Overlay", "file://" + data + "/secret.txt", false},
        {data, kBundle, "file://" + kBundle + "/.\t.", false},
        {data, kBundle, "file://" + kBundle + std::string("/..\0", 4), false},
        {data, kBundle, "file://" + kBundle + "\\x/..", false},
        {data, kBundle, "file://" + kBundle + "%5Cx/..", false},
        {data, kBundle, "file://" + kBundle + "%5cx/..", false},
        {data, kBundle, "file://" + kBundle + "/vask-1024/exit.png\r\n", false},
        {data, kBundle, "file://" + kBundle + "/vask-1024/exit.png\x7f", false},
        {data, kBundle, "file://" + kBundle + "/vask-1024/exit.png?\x1f", false},
        {data, kBundle, "file://" + kBundle + "/%255C", true},  // a file named "%5C"
    };
    for (const auto& test : cases)
    {
        ScopedWorkingFolder working(test.workingFolder);
        InitializeWithBundle(test.bundle);
        ScopedLogCapture log;
        EXPECT_EQ(test.loads, View().GetWebView().RequestURL(test.url)) << test.bundle << ": " << test.url;
        EXPECT_EQ(!test.loads, log.Contains("refused to load")) << test.bundle << ": " << test.url;
        Velvoria::shutdown();
    }
}

// A bundle holding symbolic links, beside a folder of secrets:
//   Overlay/common/c.txt, Overlay/vask-480/shared -> ../common, Overlay/root -> /,
//   Overlay/vask-480/away -> ../../Secret, Overlay/out -> ../Secret, Overlay/gone -> ../Secret/none,
//   Secret/s.txt, OverlayLink -> Overlay.
// Links are followed only where they stay inside the bundle. A ".." after a link climbs from where
// the link leads to the file system, but from the link itself to a URL parser: both must stay inside.
TEST_F(VelvoriaTest, FileLinksAreJudgedWhereTheirSymbolicLinksLead)
{
    TempFolder folder("vemta-overlay-links");
    const std::string root = folder.Path();
    ASSERT_FALSE(root.empty());
    for (const char* made : {"/Overlay", "/Overlay/common", "/Overlay/vask-480", "/Secret"})
        ASSERT_EQ(0, mkdir((root + made).c_str(), 0755)) << made;
    for (const char* file : {"/Overlay/common/c.txt", "/Secret/s.txt"})
        std::ofstream(root + file) << "text";
    const struct
    {
        const char* target;
        const char* link;
    } links[] = {{"../common", "/Overlay/vask-480/shared"}, {"../../Secret", "/Overlay/vask-480/away"},
                 {"/", "/Overlay/root"},                    {"../Secret", "/Overlay/out"},
                 {"../Secret/none", "/Overlay/gone"},       {"Overlay", "/OverlayLink"}};
    for (const auto& link : links)
        ASSERT_EQ(0, symlink(link.target, (root + link.link).c_str())) << link.link;

    const struct
    {
        const char* bundle;
        std::string path;  // after "file://" and the temporary folder
        bool loads;
    } cases[] = {
        {"/Overlay", "/Overlay/vask-480/shared/c.txt", true},
        {"/Overlay", "/Overlay/root" + root + "/Overlay/common/c.txt", true},
        {"/Overlay", "/Overlay/new/file.txt", true},
        {"/Overlay", "/Overlay/root/etc/passwd", false},
        {"/Overlay", "/Overlay/out/s.txt", false},
        {"/Overlay", "/Overlay/out", false},
        {"/Overlay", "/Overlay/gone", false},
        {"/Overlay", "/Overlay/vask-480/shared/../../Secret/s.txt", false},
        {"/Overlay", "/Overlay/vask-480/shared/../away/s.txt", false},  // "Overlay/away" does not exist
        // What does not exist is judged as written, from where the links before it led.
        {"/Overlay", "/Overlay/vask-480/shared/new/../../../Secret/s.txt", false},
        {"/OverlayLink", "/OverlayLink/common/c.txt", true},
        {"/OverlayLink", "/Overlay/common/c.txt", true},
        {"/OverlayLink", "/OverlayLink/../Secret/s.txt", false},
    };
    for (const auto& test : cases)
    {
        InitializeWithBundle(root + test.bundle);
        ScopedLogCapture log;
        const std::string url = "file://" + root + test.path;
        EXPECT_EQ(test.loads, View().GetWebView().RequestURL(url)) << test.bundle << ": " << url;
        EXPECT_EQ(!test.loads, log.Contains("refused to load")) << test.bundle << ": " << url;
        Velvoria::shutdown();
    }
}

// The link is the page's own text: the refusal shows it on one line, so that it cannot forge another.
TEST_F(VelvoriaTest, ARefusedLinkIsLoggedOnOneLine)
{
    Initialize();
    ScopedLogCapture log;
    EXPECT_FALSE(View().GetWebView().RequestURL("file:///x\r\nError: forged\x1b[1A\x7f\xc3\xa9"));
    EXPECT_TRUE(log.HasError("Social overlay: refused to load 'file:///x??Error: forged?[1A???'."))
        << log.ConsoleText();
    EXPECT_EQ(std::string::npos, log.ConsoleText().find("\nError: forged")) << log.ConsoleText();
}

// The pages' own links resolve against the base URL, which names the bundle however it was given.
TEST_F(VelvoriaTest, ThePagesOwnLinksLoadWhereverTheBundleIsNamedFrom)
{
    const std::string data = std::string(VEMTA_SOURCE_ROOT) + "/Data";
    const struct
    {
        std::string workingFolder;
        std::string bundle;
    } cases[] = {{kBundle, "."}, {data, "Overlay"}, {data, kBundle}};
    for (const auto& test : cases)
    {
        ScopedWorkingFolder working(test.workingFolder);
        InitializeWithBundle(test.bundle);
        const ShellWebView& web = View().GetWebView();
        EXPECT_EQ("file://" + kBundle + "/", web.GetBaseURL()) << test.bundle;
        for (const char* link : {"vask-1024/style.css", "vask-1024/banner.png", "vask-1024/exit.png"})
            EXPECT_TRUE(View().GetWebView().RequestURL(web.GetBaseURL() + link)) << test.bundle << ": " << link;
        Velvoria::shutdown();
    }
}

// The base URL spells the bundle's folders percent-encoded, so that a folder name a URL reads
// otherwise ('#' a fragment, '?' a query, '%' an escape) keeps its pages, and nothing leaves it.
TEST_F(VelvoriaTest, ABundleUnderAnyFolderNameLoadsItsOwnPagesAndNothingElse)
{
    TempFolder folder("vemta-overlay-names");
    const struct
    {
        const char* name;
        const char* spelled;
    } cases[] = {
        {"My Game", "My%20Game"}, {"C#Games", "C%23Games"}, {"what?", "what%3F"},     {"100%", "100%25"},
        {"a%41b", "a%2541b"},     {"x%2fy", "x%252fy"},     {"tab\tname", "tab%09name"}, {"back\\slash", "back%5Cslash"},
        {"caf\xc3\xa9", "caf%C3%A9"},
    };
    for (const auto& test : cases)
    {
        const std::string parent = folder.File(test.name);
        ASSERT_EQ(0, mkdir(parent.c_str(), 0755)) << test.name;
        ASSERT_EQ(0, symlink(kBundle.c_str(), (parent + "/Overlay").c_str())) << test.name;
        InitializeWithBundle(parent + "/Overlay");
        const ShellWebView& web = View().GetWebView();
        EXPECT_EQ("file://" + folder.Path() + "/" + test.spelled + "/Overlay/", web.GetBaseURL());
        for (const char* link : {"vask-1024/style.css", "vask-1024/banner.png"})
            EXPECT_TRUE(View().GetWebView().RequestURL(web.GetBaseURL() + link)) << test.name << ": " << link;
        for (const char* link : {"../../../../etc/passwd", "..%2F..%2Fetc/passwd", "vask-1024/..%5C..%5C..%5Cx"})
            EXPECT_FALSE(View().GetWebView().RequestURL(web.GetBaseURL() + link)) << test.name << ": " << link;
        Velvoria::shutdown();
        DeleteFileOrDirectory(parent);
    }
}

TEST_F(VelvoriaTest, TheOverlayIsAlwaysLaidOutInLandscape)
{
    const struct
    {
        int statusBar;
        float rotation;
        int storedOrientation;
    } cases[] = {
        {kShellLandscapeLeft, 4.712389f, kShellLandscapeLeft},
        {kShellLandscapeRight, 1.5707964f, kShellLandscapeRight},
        {kShellPortrait, 1.5707964f, kShellLandscapeRight},
        {2, 1.5707964f, kShellLandscapeRight},
    };
    for (const auto& test : cases)
    {
        ShellSetStatusBarOrientation(test.statusBar);
        Initialize();
        Velvoria::launchVelvoria();
        EXPECT_EQ(test.rotation, View().GetTransform().rotation) << test.statusBar;
        EXPECT_EQ(1.0f, View().GetTransform().scale) << test.statusBar;
        EXPECT_EQ(test.storedOrientation, View().GetCurrentOrientation()) << test.statusBar;
        // The application frame's sides exchanged, centred on the frame.
        EXPECT_EQ(1004.0f, View().GetFrame().width);
        EXPECT_EQ(768.0f, View().GetFrame().height);
        EXPECT_EQ(384.0f, View().GetCenterX());
        EXPECT_EQ(20.0f + 502.0f, View().GetCenterY());
        Velvoria::shutdown();
    }
}

TEST_F(VelvoriaTest, ShowingGrowsBouncesAndSettlesAndClosingFades)
{
    ShellSetStatusBarOrientation(kShellLandscapeRight);
    Initialize();
    Velvoria::launchVelvoria();
    EXPECT_EQ("appear ", delegate.calls);
    EXPECT_TRUE(View().IsOnScreen());
    EXPECT_TRUE(View().IsWebViewAttached());
    EXPECT_TRUE(View().IsObservingOrientation());
    const std::vector<VelvoriaAnimation> shown = View().GetAnimations();
    ASSERT_EQ(3u, shown.size());
    const float scales[] = {1.1f, 0.9f, 1.0f};
    const double seconds[] = {0.3333333333333333, 0.25, 0.25};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scales[i], shown[i].transform.scale) << i;
        EXPECT_EQ(1.5707964f, shown[i].transform.rotation) << i;
        EXPECT_EQ(seconds[i], shown[i].seconds) << i;
    }
    EXPECT_EQ(1.0f, View().GetAlpha());

    View().exit();
    EXPECT_EQ("appear disappear ", delegate.calls);
    EXPECT_EQ(0.5, View().GetAnimations().back().seconds);
    EXPECT_EQ(0.0f, View().GetAnimations().back().alpha);
    EXPECT_FALSE(View().IsOnScreen());
    EXPECT_FALSE(View().IsWebViewAttached());
    EXPECT_FALSE(View().IsObservingOrientation());

    // Shown again, a second launch while it is up changes nothing.
    Velvoria::launchVelvoria();
    Velvoria::launchVelvoria();
    View().cancel();
    EXPECT_EQ("appear disappear appear disappear ", delegate.calls);
}

TEST_F(VelvoriaTest, OnlyATurnToTheOtherLandscapeRotatesTheOverlay)
{
    ShellSetStatusBarOrientation(kShellLandscapeRight);
    Initialize();
    Velvoria::launchVelvoria();
    const std::size_t animations = View().GetAnimations().size();

    for (int unchanged : {kShellLandscapeRight, kShellPortrait, 2})
    {
        ShellSetStatusBarOrientation(unchanged);
        View().deviceOrientationDidChange();
        EXPECT_EQ(animations, View().GetAnimations().size()) << unchanged;
        EXPECT_EQ(kShellLandscapeRight, View().GetCurrentOrientation()) << unchanged;
    }
    ShellSetStatusBarOrientation(kShellLandscapeLeft);
    View().deviceOrientationDidChange();
    ASSERT_EQ(animations + 1, View().GetAnimations().size());
    EXPECT_EQ(kShellStatusBarRotationDuration, View().GetAnimations().back().seconds);
    EXPECT_EQ(4.712389f, View().GetTransform().rotation);
    EXPECT_EQ(kShellLandscapeLeft, View().GetCurrentOrientation());
}

TEST_F(VelvoriaTest, BecomingActiveLeavesTheOrientationToTheShell)
{
    Initialize();
    ShellSetStatusBarOrientation(kShellLandscapeLeft);
    Velvoria::applicationWillResignActive();
    Velvoria::applicationDidBecomeActive();
    EXPECT_EQ(kShellLandscapeLeft, ShellGetStatusBarOrientation());
    EXPECT_TRUE(Velvoria::respondToApplicationLaunchOptions({{"UIApplicationLaunchOptionsRemoteNotificationKey", "1"}}));
    EXPECT_FALSE(Velvoria::respondToApplicationLaunchOptions({{"UIApplicationLaunchOptionsURLKey", "x"}}));
}
}  // namespace
