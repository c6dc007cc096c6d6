// The connection test against a kit peer playing the connection tester service on loopback, with
// the machine's interface addresses given by the test (public-looking or private).

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/InterfaceAddresses.h"
#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/NetServices/ConnectionTesterService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>

namespace
{
// The address is a global because the interface hook is a plain function pointer and can't carry
// state. Each session sets it before installing the hook, and the string must outlive the session.
const char* gInterface = "192.168.0.7";
bool OneInterface(std::vector<InterfaceAddress>& interfaces)
{
    InterfaceAddress entry;
    entry.name = "eth0";
    inet_pton(AF_INET, gInterface, &entry.address);
    interfaces.push_back(entry);
    return true;
}

struct TesterSession
{
    // Declared first because the game and the tester are built with this clock; it is also
    // destroyed after them.
    ManualKitClock clock;
    TestManager game{clock, 2};
    ServicePeer tester{clock};
    std::vector<ServiceReceived> atTester;

    explicit TesterSession(const char* interfaceAddress)
    {
        gInterface = interfaceAddress;
        SetInterfaceListForTesting(&OneInterface);
        // The environment variable sends the game to this session's tester on whatever port it
        // received, so it is set before the test starts.
        const std::string where = "127.0.0.1:" + std::to_string(tester.Port());
        setenv("VEMTA_CONNECTION_TESTER", where.c_str(), 1);
        game.Use();
    }
    ~TesterSession()
    {
        // The hook and the variable are process-wide, so they are undone here to keep them from
        // leaking into the next session.
        SetInterfaceListForTesting(nullptr);
        unsetenv("VEMTA_CONNECTION_TESTER");
    }
    bool Run(const std::function<bool()>& done, int rounds = 200)
    {
        // One round updates the game, then the tester, then collects what arrived, and moves the
        // clock by 10 ms. The default 200 rounds cover 2000 ms of test time.
        for (int i = 0; i < rounds; ++i)
        {
            game->NetworkUpdate();
            tester.peer.Pump();
            tester.Drain(atTester);
            if (done())
                return true;
            clock.AdvanceMilliseconds(10);
        }
        return false;
    }
    const ServiceReceived* Find(std::uint8_t id) const
    {
        // Returns the first match, as a pointer into the vector. Another Run may append and move
        // the entries, so the tests copy the result before going on.
        for (const ServiceReceived& entry : atTester)
            if (!entry.data.empty() && entry.data[0] == id)
                return &entry;
        return nullptr;
    }
    // The call that starts a test also polls it: -1 means it is still running.
    int Result() { return game->TestConnection(false, false); }
};

TEST(ConnectionTester, BehindNATTheDetectedTypeGivesTheResult)
{
    const struct
    {
        int type;
        int result;
    } cases[] = {{1, 7}, {2, 8}, {3, 5}, {4, 6}, {0, -2}, {5, -2}};
    // Types 1 to 4 each have their own result. Types 0 and 5 lie just outside that range and must
    // give -2 together with the logged error. Each case gets a new session, so no earlier result
    // carries over.
    for (const auto& entry : cases)
    {
        TesterSession s("192.168.0.7");
        ScopedLogCapture log;
        EXPECT_EQ(-1, s.game->TestConnection(false, false));
        ASSERT_TRUE(s.Run([&] { return s.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
        const ServiceReceived request = *s.Find(ID_NAT_TYPE_DETECTION_REQUEST);
        BitStream answer;
        answer.Write(static_cast<std::uint8_t>(ID_NAT_TYPE_DETECTION_RESULT));
        answer.Write(static_cast<std::uint8_t>(entry.type));
        s.tester.Send(answer, request.sender);
        ASSERT_TRUE(s.Run([&] { return s.Result() != -1; })) << "type " << entry.type;
        EXPECT_EQ(entry.result, s.Result()) << "type " << entry.type;
        EXPECT_EQ(entry.result == -2, log.HasError("Connection Tester returned invalid NAT type.")) << entry.type;
    }
}

TEST(ConnectionTester, WithAPublicAddressTheServiceConnectsBackOrReportsThePortBlocked)
{
    {
        TesterSession s("203.0.113.5");
        EXPECT_EQ(-1, s.game->TestConnection(false, false)) << "not a server: nothing to test";
        // The condition holds at once, so this is a single round, enough to reach result 4 without
        // asking the tester.
        s.Run([] { return true; });
        EXPECT_EQ(4, s.Result());
    }
    for (bool connectBack : {true, false})
    {
        TesterSession s("203.0.113.5");
        ASSERT_EQ(NetworkManager::kStarted, s.game->InitializeServer(4, 0, false));
        EXPECT_EQ(-1, s.game->TestConnection(false, false));
        ASSERT_TRUE(s.Run([&] { return s.Find(ConnectionTester::ID_CONNECTION_TESTER_REQUEST) != nullptr; }));
        const ServiceReceived request = *s.Find(ConnectionTester::ID_CONNECTION_TESTER_REQUEST);
        BitStream in(const_cast<std::uint8_t*>(request.data.data()), request.data.size(), false);
        // Skips the message identifier to reach the port.
        in.IgnoreBits(8);
        std::uint32_t port = 0;
        ASSERT_TRUE(in.Read(&port));
        EXPECT_EQ(s.game.Port(), port) << "the port to connect back to is the game's";
        // Connecting back gives result 2; reporting failure instead gives 3.
        if (connectBack)
            s.tester.peer.Connect("127.0.0.1", static_cast<std::uint16_t>(port), nullptr, 0, 0, 12, 500, 0);
        else
        {
            BitStream failed;
            failed.Write(static_cast<std::uint8_t>(ConnectionTester::ID_CONNECTION_TESTER_FAILED));
            s.tester.Send(failed, request.sender);
        }
        ASSERT_TRUE(s.Run([&] { return s.Result() != -1; }));
        EXPECT_EQ(connectBack ? 2 : 3, s.Result());
    }
}

TEST(ConnectionTester, ATimeOutIsKeptAsAnErrorAndBlocksNewTestsForTenSeconds)
{
    TesterSession s("192.168.0.7");
    ScopedLogCapture log;
    EXPECT_EQ(-1, s.game->TestConnection(false, false));
    ASSERT_TRUE(s.Run([&] { return s.Find(ID_NAT_TYPE_DETECTION_REQUEST) != nullptr; }));
    // The jump of 10500 ms passes the time limit in one step, and the 60 rounds after it add 600
    // ms in which the game can notice.
    s.clock.AdvanceMilliseconds(10500);
    s.Run([] { return false; }, 60);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    EXPECT_EQ(-2, s.Result()) << "the time-out stays, not one frame's -2";
    s.Run([] { return false; }, 5);
    EXPECT_EQ(-2, s.Result());
    // More than ten seconds after that test started, a forced test starts afresh.
    EXPECT_EQ(-1, s.game->TestConnection(false, true));
}
}

namespace
{
// The connection test against our connection tester service, with the interface addresses the
// case gives (public-looking or private).
struct TesterServiceSession
{
    ManualKitClock clock;
    TestManager game{clock, 2};
    ConnectionTesterService service;
    // Declared after the service because its initialiser starts it, and members are initialised in
    // declaration order.
    bool started;

    TesterServiceSession(const char* interfaceAddress, int natType)
        : service(ManualPeerSettings(clock), natType), started(service.Start("127.0.0.1", 0))
    {
        gInterface = interfaceAddress;
        SetInterfaceListForTesting(&OneInterface);
        const std::string where = "127.0.0.1:" + std::to_string(service.Port());
        setenv("VEMTA_CONNECTION_TESTER", where.c_str(), 1);
        game.Use();
    }
    ~TesterServiceSession()
    {
        SetInterfaceListForTesting(nullptr);
        unsetenv("VEMTA_CONNECTION_TESTER");
    }
    int Result() { return game->TestConnection(false, false); }
    // Frames until the test has a result; the result.
    int Finish()
    {
        // At most 1500 rounds of 10 ms, or 15 seconds of test time. That outlasts the tester's
        // time-out, so a silent service ends in -2; a test that never ends returns -1, which no
        // case expects.
        for (int i = 0; i < 1500 && Result() == -1; ++i)
        {
            game->NetworkUpdate();
            service.Update();
            clock.AdvanceMilliseconds(10);
        }
        return Result();
    }
};
}

TEST(ConnectionTesterService, EveryKindOfTestEndsWithTheResultTheServiceMeans)
{
    // With the private address the NAT type decides the result. With the public one the type stays
    // 1, and what counts is whether the game is a server and whether the service can connect back.
    // The password case ends in 3, the same result as a blocked port.
    const struct
    {
        const char* interfaceAddress;
        int natType;
        bool server;
        const char* password;  // the game server's, which the connect-back does not know
        int result;
    } cases[] = {
        {"192.168.0.7", 1, false, "", 7},  {"192.168.0.7", 2, false, "", 8},    {"192.168.0.7", 3, false, "", 5},
        {"192.168.0.7", 4, true, "", 6},   {"203.0.113.5", 1, true, "", 2},    {"203.0.113.5", 1, true, "secret", 3},
        {"203.0.113.5", 1, false, "", 4},
    };
    for (const auto& c : cases)
    {
        TesterServiceSession s(c.interfaceAddress, c.natType);
        ASSERT_TRUE(s.started);
        if (c.server)
        {
            ASSERT_EQ(NetworkManager::kStarted, s.game->InitializeServer(4, 0, false));
            // Set after the server starts and before the test begins, so it is in force when the
            // service connects back. An empty password has length 0.
            s.game.Peer().SetIncomingPassword(c.password, static_cast<int>(std::strlen(c.password)));
        }
        EXPECT_EQ(-1, s.game->TestConnection(false, false));
        EXPECT_EQ(c.result, s.Finish()) << c.interfaceAddress << " NAT type " << c.natType << " password '"
                                        << c.password << "'";
        // The service must have accepted all that the game sent, so a right result can't hide a
        // refused message.
        EXPECT_EQ(0, s.service.GetRefusedCount());
    }
}
