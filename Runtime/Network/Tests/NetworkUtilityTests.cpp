/*
 * Checks how addresses are classified and listed, how the local IP is chosen and how pings end.
 * The interface tests swap the system's interface query for a function that hands out gInterfaces,
 * so a test fills that list first and asks afterwards; the fixture installs the function and
 * undoes both overrides at the end. The ping tests call Ping directly, then go through a manager's
 * queue, and hold their own reference to each record so that it can still be read once the ping is
 * over.
 */
#include "Runtime/Network/Kit/InterfaceAddresses.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
std::uint32_t Address(const char* dotted)
{
    // Starts at zero, so text that inet_pton cannot parse gives 0; a parsed address is in network
    // byte order.
    in_addr value{};
    inet_pton(AF_INET, dotted, &value);
    return value.s_addr;
}

// The interface list the next query sees.
std::vector<InterfaceAddress> gInterfaces;
bool TestInterfaces(std::vector<InterfaceAddress>& interfaces)
{
    // Copied at each query, so a test can change gInterfaces between calls without installing the
    // function again.
    interfaces = gInterfaces;
    return true;
}
bool FailingInterfaces(std::vector<InterfaceAddress>&)
{
    return false;
}

InterfaceAddress Entry(const char* name, const char* dotted, bool up = true, bool ipv4 = true)
{
    InterfaceAddress entry;
    entry.name = name;
    entry.up = up;
    entry.isIPv4 = ipv4;
    entry.address = Address(dotted);
    return entry;
}

class InjectedInterfaces : public ::testing::Test
{
protected:
    void SetUp() override { SetInterfaceListForTesting(&TestInterfaces); }
    // The overrides and the list outlive a single test, so anything left here would carry over
    // into the next one in this process.
    void TearDown() override
    {
        SetInterfaceListForTesting(nullptr);
        SetLocalIPRouteTargetForTesting(nullptr);
        gInterfaces.clear();
    }
};

TEST(NetworkUtility, PrivateRangesAndLoopbackAreNotPublicButTheirEndsAre)
{
    const struct
    {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"10.0.0.1", false},       {"10.255.255.254", false}, {"10.0.0.0", true},     {"10.255.255.255", true},
        {"169.254.0.1", false},    {"169.254.255.254", false}, {"169.254.0.0", true}, {"172.16.0.1", false},
        {"172.31.255.254", false}, {"172.15.255.255", true},  {"172.32.0.1", true},   {"192.168.0.1", false},
        {"192.168.255.254", false}, {"192.168.255.255", true}, {"127.0.0.1", false},  {"127.0.0.2", true},
        {"8.8.4.4", true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.isPublic, IsPublicAddress(Address(entry.address))) << entry.address;
}

TEST_F(InjectedInterfaces, ListsUpIPv4AddressesButLoopbackAtMostTen)
{
    gInterfaces = {Entry("lo", "127.0.0.1"), Entry("eth0", "10.0.0.2"), Entry("down", "10.0.0.3", false),
                   Entry("v6", "0.0.0.0", true, false)};
    // The address itself is usable, so only the cleared hasAddress flag can keep this entry out of
    // the list.
    InterfaceAddress none = Entry("noaddr", "1.1.1.1");
    none.hasAddress = false;
    gInterfaces.push_back(none);
    for (int i = 0; i < 12; ++i)
        gInterfaces.push_back(Entry("many", ("192.168.1." + std::to_string(10 + i)).c_str()));
    char slots[kMaxInterfaceAddresses][kInterfaceAddressLength];
    ASSERT_EQ(10, GetInterfaceAddresses(slots));
    EXPECT_STREQ("10.0.0.2", slots[0]);
    EXPECT_STREQ("192.168.1.10", slots[1]);
    EXPECT_STREQ("192.168.1.18", slots[9]);

    // The slots still hold ten addresses from the query above, so an empty first slot shows that
    // the failing query cleared it.
    SetInterfaceListForTesting(&FailingInterfaces);
    EXPECT_EQ(0, GetInterfaceAddresses(slots));
    EXPECT_STREQ("", slots[0]) << "slots are cleared even when the system cannot be asked";
}

TEST_F(InjectedInterfaces, ThePublicAddressQuestionLooksAtTheLastAddress)
{
    const struct
    {
        std::vector<InterfaceAddress> interfaces;
        bool hasPublic;
    } cases[] = {
        {{Entry("lo", "127.0.0.1")}, false},
        {{Entry("lo", "127.0.0.1"), Entry("eth0", "192.168.0.7")}, false},
        {{Entry("eth0", "192.168.0.7"), Entry("eth1", "203.0.113.5")}, true},
        {{Entry("eth1", "203.0.113.5"), Entry("eth0", "192.168.0.7")}, false},
        {{Entry("eth0", "10.255.255.255")}, true},
    };
    for (const auto& entry : cases)
    {
        gInterfaces = entry.interfaces;
        EXPECT_EQ(entry.hasPublic, HasPublicAddress()) << entry.interfaces.back().name;
    }
}

TEST_F(InjectedInterfaces, LocalIPFollowsTheRouteOrFallsBackToTheFirstInterface)
{
    gInterfaces = {Entry("lo", "127.0.0.1"), Entry("eth0", "10.1.2.3"), Entry("eth1", "10.1.2.4")};
    SetLocalIPRouteTargetForTesting("127.0.0.1");
    EXPECT_EQ("127.0.0.1", GetLocalIP()) << "the route towards the target decides";
    // A connect to the broadcast address is refused without the broadcast option: no route.
    SetLocalIPRouteTargetForTesting("255.255.255.255");
    EXPECT_EQ("10.1.2.3", GetLocalIP());
    // The target is still the broadcast address, so the fallback runs again and, with loopback
    // alone, finds nothing to return.
    gInterfaces = {Entry("lo", "127.0.0.1")};
    EXPECT_EQ("0.0.0.0", GetLocalIP());
}

// Whether this machine lets an unprivileged process open ICMP datagram sockets.
bool IcmpSocketsAllowed()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

TEST(NetworkUtility, EveryPingEndsDoneAndTheLastReleaseDestroysTheRecord)
{
    PingTime* empty = new PingTime("");
    empty->Retain();  // the creator's reference; the worker's is handed to Ping
    Ping(empty);
    // Ping has finished with the record when it returns and has given up its reference; these
    // reads rely on the one taken by Retain.
    EXPECT_TRUE(empty->IsDone());
    EXPECT_EQ(-1, empty->GetTime());
    empty->Release();

    PingTime* bad = new PingTime("not an address");
    bad->Retain();
    Ping(bad);
    EXPECT_TRUE(bad->IsDone());
    EXPECT_EQ(-1, bad->GetTime());
    bad->Release();

    // The failing pings come first so that they run even where ICMP is barred, and no record is
    // held if the test returns here.
    if (!IcmpSocketsAllowed())
        GTEST_SKIP() << "this machine's ping_group_range bars ICMP datagram sockets for this user";
    PingTime* loopback = new PingTime("127.0.0.1");
    loopback->Retain();
    Ping(loopback);
    EXPECT_TRUE(loopback->IsDone());
    EXPECT_GE(loopback->GetTime(), 0);
    EXPECT_LT(loopback->GetTime(), 1000);
    loopback->Release();
}

TEST(NetworkUtility, TheManagersQueueMeasuresOneRequestAtATimeInOrder)
{
    ManualKitClock clock;
    TestManager manager(clock);
    std::vector<PingTime*> requests;
    // These addresses give -1 whether or not ICMP sockets are allowed, so this test needs no skip.
    for (const char* address : {"", "not an address", ""})
    {
        PingTime* request = new PingTime(address);
        request->Retain();  // ours; the queue takes the other
        manager->QueuePing(request);
        requests.push_back(request);
    }
    manager->NetworkUpdate();
    EXPECT_EQ(2u, manager->GetQueuedPingCount()) << "one request leaves the queue per free worker";
    EXPECT_FALSE(requests[1]->IsDone());
    // The worker runs in real time, not on the manual clock, hence the sleep; 2000 frames bound
    // the wait. Watching the last request is enough, since they are measured in order.
    for (int frame = 0; frame < 2000 && !requests.back()->IsDone(); ++frame)
    {
        manager->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (PingTime* request : requests)
    {
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(-1, request->GetTime());
        request->Release();
    }
    EXPECT_EQ(0u, manager->GetQueuedPingCount());
}
}
