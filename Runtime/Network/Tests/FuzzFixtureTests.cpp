// Replays the kept inputs of the engine-message fuzz target: even bytes pick the server, odd ones
// the client, as the target does; the session must stand.

#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace
{
// Joins a client to a server on a manual clock, then hands each stored input straight to one
// side's HandleReceivedPacket, with no transport in between. Both sides live through the whole
// folder, so an input meets whatever state the earlier ones left. The closing checks demand that
// the client is still player 1 and the server still counts one connection.
TEST(NetworkMessageFuzzFinds, ReplayWithoutHarm)
{
    const std::string folder = SourceTreePath("Runtime/Network/Tests/Fixtures/NetworkMessage");
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                files.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    // readdir promises no order; since state carries over between inputs, sorting makes each run
    // replay the same sequence.
    std::sort(files.begin(), files.end());
    // A missing or empty folder fails here; the loop below would otherwise pass without replaying
    // anything.
    ASSERT_FALSE(files.empty());

    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager server(clock), client(clock);
    ASSERT_EQ(0, server->InitializeServer(8, 0, false));
    ASSERT_EQ(0, client->Connect("127.0.0.1", server.Port(), 0, ""));
    ASSERT_TRUE(RunFrames({&server, &client}, [&] { return client->IsClient(); }, 200, clock));
    for (const std::string& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (input.empty())
            continue;
        // The first byte only chooses the side and is not delivered. Input 04 4C 07 reaches the
        // server as 4C 07, 2 bytes or 16 bits, with the client's address as sender.
        const bool toServer = input[0] % 2 == 0;
        Packet packet;
        packet.systemAddress = toServer ? client.Address() : client->GetServerAddress();
        packet.storage.assign(input.begin() + 1, input.end());
        // data points into storage, so storage is filled first and must not change until the
        // handler returns.
        packet.data = packet.storage.data();
        packet.length = static_cast<std::uint32_t>(packet.storage.size());
        packet.bitSize = packet.length * 8;
        (toServer ? server : client)->HandleReceivedPacket(packet);
    }
    EXPECT_EQ(1, client->GetPlayerID());
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(1, server->GetConnectionCount());
}
}
