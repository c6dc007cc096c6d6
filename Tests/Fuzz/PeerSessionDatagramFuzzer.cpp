// Datagrams into a peer-to-peer session of the GameKit layer. The first byte picks the state the
// sender is in: a stranger's raw datagram, a raw datagram from the connected peer's address, or a
// message as the kit hands it on (adverts, session messages, data) from a stranger or from the
// connected peer; the rest is the datagram. Two sessions on 127.0.0.1 are connected once. With
// -seeds=DIR it writes an advert, a connection request and session data there and stops.

#include "Platform/GameKit/KitGameKit.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <cstdlib>

namespace
{
struct Recorder : GameKit::SessionDelegate, GameKit::SessionDataReceiver
{
    std::string connected;
    void PeerDidChangeState(GameKit::Session&, const std::string& peerId, GameKit::PeerState state) override
    {
        if (state == GameKit::kPeerConnected)
            connected = peerId;
    }
    void DidReceiveConnectionRequest(GameKit::Session& session, const std::string& peerId) override
    {
        session.AcceptConnectionFromPeer(peerId, nullptr);
    }
    void ConnectionWithPeerFailed(GameKit::Session&, const std::string&, const std::string&) override {}
    void DidFailWithError(GameKit::Session&, const std::string&) override {}
    void ReceiveData(const std::uint8_t*, std::size_t, const std::string&, GameKit::Session&) override {}
};

struct Sessions
{
    ManualKitClock clock;
    std::unique_ptr<GameKit::KitServices> first, second;
    Recorder a, b;
    std::unique_ptr<GameKit::Session> sessionA, sessionB;
    SystemAddress peerAddress;
    RakNetGUID peerGuid;

    Sessions()
    {
        GameKit::KitSettings settings;
        settings.clock = &clock;
        settings.basePort = static_cast<std::uint16_t>(40000 + (getpid() % 1000) * 8);
        settings.portCount = 2;
        first.reset(new GameKit::KitServices(settings));
        second.reset(new GameKit::KitServices(settings));
        sessionA = first->CreateSession("", "", GameKit::kSessionPeer);
        sessionB = second->CreateSession("", "", GameKit::kSessionPeer);
        sessionA->SetDelegate(&a);
        sessionA->SetDataReceiveHandler(&a);
        sessionB->SetDelegate(&b);
        sessionB->SetAvailable(true);
        sessionA->SetAvailable(true);
        bool asked = false;
        for (int i = 0; i < 2000 && a.connected.empty(); ++i)
        {
            first->Pump();
            second->Pump();
            if (!asked && !sessionA->DisplayNameForPeer(sessionB->GetPeerId()).empty())
            {
                sessionA->ConnectToPeer(sessionB->GetPeerId(), 10.0);
                asked = true;
            }
            clock.AdvanceMilliseconds(10);
            usleep(100);
        }
        peerGuid.FromString(sessionB->GetPeerId().c_str());
        peerAddress = SystemAddress::FromDotted("127.0.0.1", settings.basePort);
        peerAddress.port = static_cast<std::uint16_t>(settings.basePort + 1);
    }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        // As the kit hands them on: an answer to a ping with its advert, a request, session data.
        std::vector<std::uint8_t> advert{2, ID_UNCONNECTED_PONG, 0, 0, 0, 0, 0, 0, 0, 1, 'V', 'G', 'K', 1, 2, 1, 2, 'P', 'x'};
        std::vector<std::uint8_t> request{3, ID_OUT_OF_BAND_INTERNAL, 'G', 'K', 'R', 2, 1, 'B'};
        std::vector<std::uint8_t> data{3, 0x86, 0, 0, 0, 1, 1, 3};
        return std::vector<FuzzSeed>{{"seed-advert", advert}, {"seed-request", request}, {"seed-data", data}};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture quiet;
    static Sessions sessions;
    if (size < 2)
        return 0;
    const std::uint8_t* datagram = data + 1;
    const std::size_t length = size - 1;
    const SystemAddress stranger = SystemAddress::FromDotted("127.0.0.1", 9);
    GameKit::KitServices& services = *sessions.first;
    GameKit::Session& session = *sessions.sessionA;
    switch (data[0] % 4)
    {
    case 0: services.HandleDatagram(session, datagram, length, stranger); break;
    case 1: services.HandleDatagram(session, datagram, length, sessions.peerAddress); break;
    case 2: services.HandleKitMessage(session, datagram, length, stranger, RakNetGUID(0x77)); break;
    case 3: services.HandleKitMessage(session, datagram, length, sessions.peerAddress, sessions.peerGuid); break;
    }
    services.Pump();
    sessions.clock.AdvanceMilliseconds(50);
    return 0;
}
