// The launch stand-ins: what the analytics entry points print, what every service records in the
// local file, and that the keys never appear in either.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "Platform/Analytics/LaunchServices.h"
#include "Scripts/plugins/analytics/Native/AnalyticsEntryPoints.h"
#include "Scripts/plugins/social_overlay/Native/Velvoria.h"
#include "Tests/Support/TempFolder.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// A file that does not exist reads as an empty string, so a missing records file shows up as a
// text mismatch.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own records folder and afterwards shuts down an overlay the test left
// running, since that state outlives the fixture. Setting the folder also clears the "failure
// reported" flag, so one test's write failure cannot silence the next one's. The size limit is not
// reset here: a test that changes it has to put it back.
class LaunchServicesTest : public ::testing::Test
{
protected:
    // The "records" subfolder is not created here; the first recorded line creates it.
    void SetUp() override { SetLaunchServicesRecordFolder(folder.Path() + "/records"); }
    void TearDown() override
    {
        if (Velvoria::isInitialized())
            Velvoria::shutdown();
        SetLaunchServicesRecordFolder("");
    }
    std::string Records() const { return ReadFile(GetLaunchServicesRecordPath()); }

    TempFolder folder;
};

TEST_F(LaunchServicesTest, AnalyticsEventsPrintTheirLinesAndAreRecordedLocally)
{
    struct Case
    {
        const char* name;
        // Keys and values alternate in one flat list, so the pair count passed on is half its
        // size: four strings make "dict count 2".
        std::vector<const char*> pairs;
        const char* printed;
        const char* recorded;
    };
    const Case cases[] = {
        {"LevelStarted", {}, "LevelStarted, (dict count 0)\nDone. Sending.\n", "analytics event: LevelStarted {}\n"},
        {"Purchase", {"item", "sword", "price", "3"}, "Purchase, (dict count 2)\nitem, sword\nprice, 3\nDone. Sending.\n",
         "analytics event: Purchase {item=sword, price=3}\n"},
        // Pairs keep the order they were given in; an absent key or value is the empty string.
        {"Ordered", {"zeta", "1", "alpha", "2"}, "Ordered, (dict count 2)\nzeta, 1\nalpha, 2\nDone. Sending.\n",
         "analytics event: Ordered {zeta=1, alpha=2}\n"},
        {"Absent", {nullptr, "v", "k", nullptr}, "Absent, (dict count 2)\n, v\nk, \nDone. Sending.\n",
         "analytics event: Absent {=v, k=}\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts each case with no file, so the comparison covers the whole file and not just its
        // last line.
        std::remove(GetLaunchServicesRecordPath().c_str());
        ::testing::internal::CaptureStdout();
        AnalyticsLogEventWithParameters(c.name, static_cast<int>(c.pairs.size() / 2),
                                        const_cast<const char**>(c.pairs.data()));
        EXPECT_EQ(c.printed, ::testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.recorded, Records());
    }

    std::remove(GetLaunchServicesRecordPath().c_str());
    ::testing::internal::CaptureStdout();
    // An event logged without parameters is recorded without braces, unlike one with an empty
    // parameter list.
    AnalyticsLogEvent("Opened");
    EXPECT_EQ("Opened\n", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("analytics event: Opened\n", Records());
}

// Collects the callbacks in one string, so a single comparison checks their order and their
// number.
class RecordingOverlayDelegate : public VelvoriaDelegate
{
public:
    void velvoriaWillAppear() override { calls += "appear "; }
    void velvoriaWillDisappear() override { calls += "disappear "; }
    std::string calls;
};

TEST_F(LaunchServicesTest, LaunchServicesRecordWhatTheyAreAskedButNeverTheKeys)
{
    // Capturing starts before the first service call, so messages from start-up are searched for
    // the keys too.
    ScopedLogCapture log;
    // A local settings object leaves the shared one from GetLaunchServiceSettings unchanged for
    // other tests.
    LaunchServiceSettings settings;
    settings.analyticsSessionKey = "SESSIONKEYVALUE";
    settings.socialProductKey = "PRODUCTKY";
    settings.socialProductSecret = "SECRETXY";

    ::testing::internal::CaptureStdout();
    AnalyticsStartSession(settings.analyticsSessionKey);
    RecordingOverlayDelegate delegate;
    Velvoria::initializeWithProductKey(settings.socialProductKey, settings.socialProductSecret, "Brantel Company", {},
                                       VelvoriaDelegatesContainer::containerWithVelvoriaDelegate(&delegate));
    Velvoria::launchVelvoria();
    // Launching an overlay that is already shown must add nothing: the expectations below hold one
    // "appear" and one "shown" line for the two calls.
    Velvoria::launchVelvoria();
    Velvoria::sharedInstance()->GetView()->exit();
    Velvoria::applicationWillResignActive();
    RateAppApplicationLaunched();
    // Shut down inside the test, so that the shutdown line is among the records compared and its
    // output is captured.
    Velvoria::shutdown();
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(AnalyticsIsSessionStarted());
    EXPECT_EQ("appear disappear ", delegate.calls);
    // The stand-ins only record; the console carries nothing of theirs.
    EXPECT_EQ("", printed);
    // The overlay's version line and its page loading are the only log lines.
    EXPECT_TRUE(log.Contains("Using Velvoria version 20101025 (0.0.2)."));
    const std::string records = Records();
    EXPECT_EQ("analytics session started\n"
              "social overlay initialised: Brantel Company\n"
              "social overlay shown\n"
              "social overlay hidden\n"
              "social overlay: application will resign active\n"
              "rate-this-app: application launched\n"
              "social overlay shut down\n",
              records);
    // Looks for each key in all the places text could end up: the records file, standard output,
    // the console text and the log entries.
    for (const std::string& secret : {settings.analyticsSessionKey, settings.socialProductKey,
                                      settings.socialProductSecret})
    {
        EXPECT_EQ(std::string::npos, records.find(secret));
        EXPECT_EQ(std::string::npos, printed.find(secret));
        EXPECT_EQ(std::string::npos, log.ConsoleText().find(secret));
        EXPECT_FALSE(log.Contains(secret));
    }
}

TEST_F(LaunchServicesTest, TheRecordsFileStaysBoundedKeepingOnePreviousFile)
{
    // Event lines take 25 bytes with a one-digit number and 26 with two, newline included. Events
    // 0 to 7 fill the first file to exactly 200 bytes, 8 to 14 take 180, and each later file holds
    // seven lines (182 bytes). The run ends with events 92 to 98 in the previous file and 99 alone
    // in the current one.
    const std::size_t kLimit = 200;
    SetLaunchServicesRecordLimit(kLimit);
    for (int i = 0; i < 100; ++i)
        AnalyticsRecordEvent("Event " + std::to_string(i));
    // The limit is global to the process, so it is restored before any check.
    SetLaunchServicesRecordLimit(kDefaultLaunchServicesRecordLimit);

    const std::string current = Records();
    const std::string previous = ReadFile(GetLaunchServicesRecordPath() + ".1");
    EXPECT_LE(current.size(), kLimit);
    EXPECT_LE(previous.size(), kLimit);
    // A file is moved aside only when the next line no longer fits, so it must be well filled:
    // here 182 bytes against 100.
    EXPECT_GT(previous.size(), kLimit / 2);
    // The newest event ends the current file and the previous file ends where the current starts.
    EXPECT_NE(std::string::npos, current.find("analytics event: Event 99\n"));
    // The 6 skips "Event " itself, and stoi stops at the newline. The search is case-sensitive, so
    // the lower-case "event:" prefix does not match. Here 98 + 1 must equal 99, which shows that
    // no event was lost at the changeover.
    const std::string lastOfPrevious = previous.substr(previous.rfind("Event ") + 6);
    const std::string firstOfCurrent = current.substr(current.find("Event ") + 6);
    EXPECT_EQ(std::stoi(lastOfPrevious) + 1, std::stoi(firstOfCurrent));
}

// A records file that cannot be written (here a file where its folder should be, as a read-only
// folder would do) is said once, not at every event; once a line was written again, a new failure
// is said again.
TEST_F(LaunchServicesTest, ARecordsFileThatCannotBeWrittenIsReportedOnceUntilALineIsWritten)
{
    const std::string blocked = folder.File("blocked");
    std::ofstream(blocked) << "x";
    SetLaunchServicesRecordFolder(blocked);
    ScopedLogCapture log;
    for (int i = 0; i < 3; ++i)
        AnalyticsRecordEvent("Event " + std::to_string(i));
    // An ASSERT, because the next lines index the first entry.
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("Could not write the launch services records file '" +
                                                                blocked + "/launch-services.log'"))
        << log.Entries()[0].message;

    // With the blocking file gone, the next write can create a folder of that name. The folder is
    // not set again, because that would clear the failure flag by itself, and here the successful
    // write has to do it.
    ASSERT_EQ(0, std::remove(blocked.c_str()));
    AnalyticsRecordEvent("Written");
    EXPECT_EQ("analytics event: Written\n", Records());
    // rmdir removes only an empty folder, so the records file goes first; then a plain file can
    // block the path again.
    ASSERT_EQ(0, std::remove(GetLaunchServicesRecordPath().c_str()));
    ASSERT_EQ(0, rmdir(blocked.c_str()));
    std::ofstream(blocked) << "x";
    AnalyticsRecordEvent("Lost");
    AnalyticsRecordEvent("Lost again");
    // The capture still holds the first report, so two means one for the three lost lines earlier
    // and one for the two lost here.
    EXPECT_EQ(2u, log.Count());
}

TEST_F(LaunchServicesTest, MissingKeysStartNothing)
{
    ScopedLogCapture log;
    // The session flag may still be set by an earlier test in the same process; the empty key
    // clears it, so the check holds in any test order.
    AnalyticsStartSession("");
    EXPECT_FALSE(AnalyticsIsSessionStarted());
    Velvoria::initializeWithProductKey("", "", "Brantel Company", {}, VelvoriaDelegatesContainer());
    EXPECT_FALSE(Velvoria::isInitialized());
    // One error comes from the refused session and the other from the refused overlay.
    EXPECT_EQ(2u, log.Count());
}
} // namespace
