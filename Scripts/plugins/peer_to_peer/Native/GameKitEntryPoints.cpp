/*
 * Exposes the peer-to-peer session as plain C functions, listed by name in one table for
 * registration. Most of them pass their arguments straight to the shared GameKitManager, after
 * turning null strings into empty ones. The two send functions meet in SendScriptMessage, which
 * packs object, method and parameter into a GameKitPacket, checks it and hands the archived bytes
 * to the manager. Text results leave through HeapCopy, so each call that returns text gives the
 * caller a new block to free.
 */
#include "Scripts/plugins/peer_to_peer/Native/GameKitEntryPoints.h"

#include "Scripts/plugins/peer_to_peer/Native/GameKitManager.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The caller frees what an entry point answers, with free().
char* HeapCopy(const std::string& text)
{
    // The extra byte carries the terminator. If malloc fails, the caller gets null instead of a
    // string.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// More peers than a session can hold are not a list a caller meant.
const std::size_t kMaxPeerIds = 64;

// Common path of both send functions; a null peerIds means all peers, while a list, whatever it
// holds, means just those. The answer is text for the caller to free: a refusal from the packet
// check or whatever the manager reports.
char* SendScriptMessage(bool reliably, const std::vector<std::string>* peerIds, const char* gameObject,
                        const char* methodName, const char* parameter)
{
    const GameKitPacket packet(OrEmpty(gameObject), OrEmpty(methodName), OrEmpty(parameter));
    // Checked before the manager is touched, so a faulty packet never reaches the session.
    const std::string fault = packet.Check();
    if (!fault.empty())
        return HeapCopy("The message cannot be sent: " + fault + ".");
    GameKitManager& manager = GameKitManager::sharedManager();
    return HeapCopy(peerIds != nullptr ? manager.sendDataToPeers(packet.archivedData(), *peerIds, reliably)
                                       : manager.sendDataToAllPeers(packet.archivedData(), reliably));
}

// Brings functions of different signatures to the one pointer type the table holds. A caller must
// cast back to the real signature first, since calling through another function type is undefined.
template <class Function>
NativeSymbolFunction AsSymbol(Function function)
{
    return reinterpret_cast<NativeSymbolFunction>(function);
}

// Each name has to equal the __asm__ label of its function in the header. An entry added here is
// counted by GetGameKitEntryPoints without further change.
const NativeSymbol kGameKitEntryPoints[] = {
    {"_gameKitShowPeerPicker", AsSymbol(&GameKitShowPeerPicker)},
    {"_gameKitInitializeSessionForOnlineOnly", AsSymbol(&GameKitInitializeSessionForOnlineOnly)},
    {"_gameKitSetAutoConnectPeers", AsSymbol(&GameKitSetAutoConnectPeers)},
    {"_gameKitGetConnectedPeers", AsSymbol(&GameKitGetConnectedPeers)},
    {"_gameKitSendMessage", AsSymbol(&GameKitSendMessage)},
    {"_gameKitSendMessageToPeers", AsSymbol(&GameKitSendMessageToPeers)},
    {"_gameKitSetSessionMode", AsSymbol(&GameKitSetSessionMode)},
    {"_gameKitCurrentSessionMode", AsSymbol(&GameKitCurrentSessionMode)},
    {"_gameKitDisplayNameForPeer", AsSymbol(&GameKitDisplayNameForPeer)},
    {"_gameKitGetPeerId", AsSymbol(&GameKitGetPeerId)},
    {"_gameKitInvalidateSession", AsSymbol(&GameKitInvalidateSession)},
    {"_gameKitConnectToPeer", AsSymbol(&GameKitConnectToPeer)},
    {"_gameKitAcceptConnectionFromPeer", AsSymbol(&GameKitAcceptConnectionFromPeer)},
    {"_gameKitSetVoiceChatEnabled", AsSymbol(&GameKitSetVoiceChatEnabled)},
    {"_gameKitGetRemoteParticipantVolume", AsSymbol(&GameKitGetRemoteParticipantVolume)},
    {"_gameKitSetRemoteParticipantVolume", AsSymbol(&GameKitSetRemoteParticipantVolume)},
    {"_gameKitEnableInputMetering", AsSymbol(&GameKitEnableInputMetering)},
    {"_gameKitEnableOutputMetering", AsSymbol(&GameKitEnableOutputMetering)},
    {"_gameKitGetInputMeterLevel", AsSymbol(&GameKitGetInputMeterLevel)},
    {"_gameKitGetOutputMeterLevel", AsSymbol(&GameKitGetOutputMeterLevel)},
};
}  // namespace

// Returns the static table itself, which stays valid for the whole run and must not be freed;
// count must not be null.
const NativeSymbol* GetGameKitEntryPoints(std::size_t* count)
{
    *count = sizeof(kGameKitEntryPoints) / sizeof(kGameKitEntryPoints[0]);
    return kGameKitEntryPoints;
}

void GameKitShowPeerPicker(bool includeOnline)
{
    GameKitManager::sharedManager().showPeerPickerIncludeOnline(includeOnline);
}

void GameKitInitializeSessionForOnlineOnly()
{
    GameKitManager::sharedManager().initializeSessionForOnlineOnly();
}

void GameKitSetAutoConnectPeers(bool autoConnect)
{
    GameKitManager::sharedManager().setAutoConnectPeers(autoConnect);
}

char* GameKitGetConnectedPeers()
{
    std::string joined;
    // The comma goes in front of each ID once joined has content, so "a" and "b" become "a,b" with
    // none at the end. Without peers the result is an empty string that still has to be freed.
    for (const std::string& peerId : GameKitManager::sharedManager().connectedPeers())
        joined += (joined.empty() ? "" : ",") + peerId;
    return HeapCopy(joined);
}

char* GameKitSendMessage(bool reliably, const char* gameObject, const char* methodName, const char* parameter)
{
    return SendScriptMessage(reliably, nullptr, gameObject, methodName, parameter);
}

char* GameKitSendMessageToPeers(bool reliably, const char* peerIds, const char* gameObject, const char* methodName,
                                const char* parameter)
{
    // Splits at each comma and keeps empty parts: "a,,b" gives three entries. A null or empty list
    // gives one empty ID, not an empty vector, and so never turns into a send to all peers.
    std::vector<std::string> peers;
    const std::string joined = OrEmpty(peerIds);
    std::size_t start = 0;
    // Lets the list grow to 65 entries, one over the limit: enough to tell that there are too many
    // without splitting the rest of a very long string.
    while (peers.size() <= kMaxPeerIds)
    {
        const std::size_t comma = joined.find(',', start);
        peers.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (peers.size() > kMaxPeerIds)
        return HeapCopy("The message cannot be sent: more than 64 peers.");
    return SendScriptMessage(reliably, &peers, gameObject, methodName, parameter);
}

void GameKitSetSessionMode(int mode)
{
    // Only 0, 1 and 2 pass through; other values, such as -1 or 3, select mode 0.
    GameKitManager::sharedManager().setSessionMode(mode >= 0 && mode <= 2 ? mode : 0);
}

int GameKitCurrentSessionMode()
{
    return GameKitManager::sharedManager().currentSessionMode();
}

char* GameKitDisplayNameForPeer(const char* peerId)
{
    return HeapCopy(GameKitManager::sharedManager().displayNameForPeer(OrEmpty(peerId)));
}

char* GameKitGetPeerId()
{
    return HeapCopy(GameKitManager::sharedManager().getPeerId());
}

void GameKitInvalidateSession()
{
    GameKitManager::sharedManager().invalidateSession();
}

void GameKitConnectToPeer(const char* peerId)
{
    // The manager receives an empty ID for a null pointer, because building a std::string from
    // null is undefined.
    GameKitManager::sharedManager().connectToPeer(OrEmpty(peerId));
}

void GameKitAcceptConnectionFromPeer(const char* peerId)
{
    GameKitManager::sharedManager().acceptConnectionFromPeer(OrEmpty(peerId));
}

void GameKitSetVoiceChatEnabled(bool enabled)
{
    GameKitManager::sharedManager().setVoiceChatEnabled(enabled);
}

float GameKitGetRemoteParticipantVolume()
{
    return GameKitManager::sharedManager().getRemoteParticipantVolume();
}

void GameKitSetRemoteParticipantVolume(float volume)
{
    // The volume goes on exactly as given; no range is applied at this level.
    GameKitManager::sharedManager().setRemoteParticipantVolume(volume);
}

void GameKitEnableInputMetering(bool enabled)
{
    GameKitManager::sharedManager().enableInputMetering(enabled);
}

void GameKitEnableOutputMetering(bool enabled)
{
    GameKitManager::sharedManager().enableOutputMetering(enabled);
}

float GameKitGetInputMeterLevel()
{
    return GameKitManager::sharedManager().getInputMeterLevel();
}

float GameKitGetOutputMeterLevel()
{
    return GameKitManager::sharedManager().getOutputMeterLevel();
}
