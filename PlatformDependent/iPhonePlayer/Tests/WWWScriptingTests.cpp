/*
 * Checks web requests against a local server whose response stalls, so a request is still
 * unfinished when the test cancels it. One test covers header pairs and the cancelling destroy.
 * The other drives frames by hand: each advances the fake clock, pumps the connections and runs
 * the delayed calls, while callbacks record in a shared log when the waiter resumed and was
 * cleaned up.
 */
#include "Platform/Foundation/Tests/LocalHTTPServer.h"
#include "Platform/Foundation/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/WebRequest.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class FrameClock : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return frame * 0.02; }
    int GetFrameCount() const override { return frame; }
    int frame = 1;
};

struct WaitLog
{
    std::vector<std::string> events;
    int frame = 0;
};

void Resume(Object*, void* data)
{
    WaitLog* log = static_cast<WaitLog*>(data);
    log->events.push_back("resumed in frame " + std::to_string(log->frame));
}

void CleanUp(void* data)
{
    static_cast<WaitLog*>(data)->events.push_back("cleanup");
}

HTTPResponse Stalling()
{
    HTTPResponse response;
    response.body = std::string(4000, 'w');
    response.stallAfter = 100;
    return response;
}
}

TEST(WWWScripting, HeaderPairsBecomeAMapAndDestroyingCancels)
{
    // A repeated name keeps its last value, so X-A ends as 3, and the trailing name without a
    // value is dropped.
    WWWHeaderMap headers = MakeWWWHeaderMap({"X-A", "1", "X-B", "2", "X-A", "3", "odd"});
    EXPECT_EQ((WWWHeaderMap{{"X-A", "3"}, {"X-B", "2"}}), headers);

    ClearProxyEnvironment();
    LocalHTTPServer server([](const HTTPRequestRecord&) { return Stalling(); });
    WWW* www = CreateWWW(server.URL("/").c_str(), nullptr, -1, {});
    EXPECT_EQ(nullptr, GetWWWError(www));
    DestroyWWW(www, true);
    EXPECT_EQ(nullptr, www);
    EXPECT_STREQ("WWW request was cancelled", GetWWWError(www));
    EXPECT_EQ(0, GetRunningURLConnectionCount());
}

TEST(WWWScripting, AWaitingCoroutineResumesOnceAfterTheDownloadIsDone)
{
    // The limit is set only while it is still zero, so one set earlier in the process stays.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_DelayedCallManager();
    Object::InitializeClassRegistry();
    FrameClock clock;
    SetDelayedCallTimeSource(&clock);
    DelayedCallManager* manager = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic()));
    ASSERT_NE(nullptr, manager);
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = manager;

    ClearProxyEnvironment();
    LocalHTTPServer server([](const HTTPRequestRecord&) { return Stalling(); });
    WWW* www = CreateWWW(server.URL("/").c_str(), nullptr, -1, {});
    WaitLog log;
    WaitForDownload(www, Resume, manager, &log, CleanUp);

    auto runFrame = [&] {
        ++clock.frame;
        // Set before the update, because Resume reads it from inside that call.
        log.frame = clock.frame;
        PumpURLConnections(0.01);
        manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    };
    for (int i = 0; i < 5; ++i)
        runFrame();
    EXPECT_TRUE(log.events.empty());
    www->Cancel();
    // The clock starts at 1 and five frames bring it to 6, so the cancel is noticed in frame 7.
    // The run of frame 8 shows that no second resume follows.
    int doneInFrame = clock.frame + 1;
    runFrame();
    runFrame();
    EXPECT_EQ((std::vector<std::string>{"resumed in frame " + std::to_string(doneInFrame), "cleanup"}), log.events);
    EXPECT_EQ(0u, manager->GetPendingCallCount());
    // The wait held its own reference: the binding's is the last one.
    EXPECT_EQ(1, static_cast<iPhoneWWW*>(www)->GetReferenceCount());
    DestroyWWW(www, false);

    // The slot is emptied before its manager is deleted, and the time source is reset because the
    // clock is a local of this test.
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = nullptr;
    Object::DestroyAndDelete(manager);
    SetDelayedCallTimeSource(nullptr);
}
