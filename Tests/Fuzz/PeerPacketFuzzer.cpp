// A packet from a connected peer through the peer-to-peer session manager: framing, the script
// message codec and the delivery rules. A payload that decodes must encode back to the same bytes.
// With -seeds=DIR it writes a script message, a voice packet and a short packet there and stops.

#include "Platform/GameKit/RecordingGameKit.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitManager.h"
#include "Tests/Fuzz/FuzzSeeds.h"

#include <cstdlib>

namespace
{
std::vector<std::uint8_t> Framed(std::uint32_t type, const std::vector<std::uint8_t>& payload)
{
    return FrameGameKitPacket(type, payload.data(), payload.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(*argc, *argv, [] {
        return std::vector<FuzzSeed>{
            {"seed-show-message", Framed(1, GameKitPacket("PeerDemoListener", "ShowMessage", "1.5").archivedData())},
            {"seed-move-marker", Framed(2, GameKitPacket("PeerDemoListener", "MoveMarker", "3.5,-2").archivedData())},
            {"seed-voice", Framed(0, {'S'})},
            {"seed-short", {0, 0, 1}},
        };
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture quiet;
    static GameKit::RecordingServices services;
    static std::vector<std::string> delivered;
    static GameKitManager* manager = [] {
        GameKitManager* made = new GameKitManager(services, [](const char* object, const char* method, const char*) {
            delivered.push_back(std::string(object) + "." + method);
        });
        made->initializeSessionForOnlineOnly();
        made->PeerDidChangeState(*services.sessions.back(), "1", GameKit::kPeerConnected);
        return made;
    }();
    delivered.clear();
    // Voice on for odd sizes, so that both voice paths run.
    manager->setVoiceChatEnabled(size % 2 == 1);
    manager->ReceiveData(data, size, "1", *services.sessions.back());
    services.calls.clear();

    GameKitPacket packet;
    if (size >= 4 && GameKitPacket::gameKitPacketFromData(data + 4, size - 4, &packet).empty())
    {
        const std::vector<std::uint8_t> again = packet.archivedData();
        if (again.size() != size - 4 || !std::equal(again.begin(), again.end(), data + 4))
            std::abort();  // a payload that decodes is exactly what encoding writes
    }
    for (const std::string& message : delivered)
    {
        if (message != "PeerDemoListener.ShowMessage" && message != "PeerDemoListener.MoveMarker" &&
            message != "PeerTestListener.ShowMessage" && message != "PeerTestListener.MoveMarker" &&
            message != "GameKitManager.voiceChatServiceDidStart")
            std::abort();  // only allowed receivers are ever called
    }
    return 0;
}
