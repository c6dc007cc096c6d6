// Replays the kept inputs of the datagram fuzz target (seeds and the inputs it once failed on): the
// first byte picks the sender's state as the target does, and the peer must stay sound.

#include "Runtime/Network/Kit/Tests/KitTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace
{
// Lists the folder's entries except those starting with a dot. They are sorted because readdir
// gives no fixed order, and one server lives through all inputs, so the order can affect the
// result. A folder that cannot be opened gives an empty list.
std::vector<std::string> FixtureFiles(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                files.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(KitDatagramFuzzFinds, ReplayWithoutHarm)
{
    const std::vector<std::string> files =
        FixtureFiles(SourceTreePath("Runtime/Network/Kit/Tests/Fixtures/KitDatagram"));
    // Without this a wrong path would let the test pass having replayed nothing.
    ASSERT_FALSE(files.empty());
    ScopedLogCapture log;
    ManualKitClock clock;
    ManualPeer server(clock, 16);
    // Gives replayed calls a registered name to hit; the handler itself does nothing.
    server->RegisterRpc("call", [](RPCParameters*) {});
    ManualPeer client(clock);
    ASSERT_TRUE(ConnectPeers(client, server));
    const SystemAddress stranger = SystemAddress::FromDotted("127.0.0.1", 9);
    const SystemAddress unverified = SystemAddress::FromDotted("127.0.0.1", 10);
    for (const std::string& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (input.empty())
            continue;
        // The first byte is only the selector. A file of one byte therefore replays an empty
        // datagram.
        const std::uint8_t* datagram = input.data() + 1;
        const std::size_t length = input.size() - 1;
        // A first byte of 6 gives 2, so the rest arrives from the address of the client connected
        // at the start.
        switch (input[0] % 4)
        {
        case 0: server->HandleDatagram(datagram, length, stranger); break;
        case 1:
        {
            // The sender opens anew for each such input, since the time passed after an earlier
            // one may have ended its state.
            const std::vector<std::uint8_t> open = OpenConnectionRequest(kKitProtocolVersion, 0x1234, 600);
            server->HandleDatagram(open.data(), open.size(), unverified);
            server->HandleDatagram(datagram, length, unverified);
            break;
        }
        case 2: server->HandleDatagram(datagram, length, client.Address()); break;
        case 3: server->HandleRpcPacket(datagram, static_cast<std::uint32_t>(length), client.Address()); break;
        }
        // Twenty seconds is more than the roughly ten that HandshakeTests expects for bans and
        // silent connections, so timeouts run in this Pump too.
        clock.AdvanceMilliseconds(20000);
        server->Pump();
        // Empties the queue so that packets do not pile up from one input to the next.
        server.TakePackets();
    }
    // Still a working peer: a new client connects.
    ManualPeer late(clock);
    EXPECT_TRUE(ConnectPeers(late, server));
}
}
