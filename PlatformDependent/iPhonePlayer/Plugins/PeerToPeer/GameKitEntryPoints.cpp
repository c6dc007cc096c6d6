/*
 * Offers the peer-to-peer entry points as a table of symbol names and functions, with bodies that
 * do no work. GetGameKitEntryPoints hands out the table, and a caller finds a function by its name
 * there. Functions without a result return at once, those with a number answer zero, and those
 * with text answer a new empty string. No state is kept between calls, so no order of calls is
 * needed.
 */
#include "PlatformDependent/iPhonePlayer/Plugins/PeerToPeer/GameKitEntryPoints.h"

#include <cstdlib>

namespace
{
// The caller frees what an entry point answers, with free().
char* EmptyString()
{
    // Allocated afresh for each call because the caller frees it; a string literal could not be
    // passed to free(). The result is null when malloc fails.
    char* text = static_cast<char*>(std::malloc(1));
    if (text != nullptr)
        text[0] = '\0';
    return text;
}

// Gives functions of different signatures one pointer type so that they fit in one table. A caller
// must cast the pointer back to the function's real signature before calling it.
template <class Function>
NativeSymbolFunction AsSymbol(Function function)
{
    return reinterpret_cast<NativeSymbolFunction>(function);
}

// Each name is the function's own with an underscore in front and a small first letter. A new
// entry point needs a line here to be found by name.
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

// The count must not be null. It is worked out from the array, so it follows when entries are
// added; the table itself is static and must not be freed.
const NativeSymbol* GetGameKitEntryPoints(std::size_t* count)
{
    *count = sizeof(kGameKitEntryPoints) / sizeof(kGameKitEntryPoints[0]);
    return kGameKitEntryPoints;
}

void GameKitShowPeerPicker(bool) {}
void GameKitInitializeSessionForOnlineOnly() {}
void GameKitSetAutoConnectPeers(bool) {}
// Even this empty answer is an allocated byte that the caller has to free.
char* GameKitGetConnectedPeers() { return EmptyString(); }
char* GameKitSendMessage(bool, const char*, const char*, const char*) { return EmptyString(); }
char* GameKitSendMessageToPeers(bool, const char*, const char*, const char*, const char*) { return EmptyString(); }
void GameKitSetSessionMode(int) {}
int GameKitCurrentSessionMode() { return 0; }
char* GameKitDisplayNameForPeer(const char*) { return EmptyString(); }
char* GameKitGetPeerId() { return EmptyString(); }
void GameKitInvalidateSession() {}
void GameKitConnectToPeer(const char*) {}
void GameKitAcceptConnectionFromPeer(const char*) {}
void GameKitSetVoiceChatEnabled(bool) {}
float GameKitGetRemoteParticipantVolume() { return 0.0f; }
// The value is dropped: after setting 0.5, GameKitGetRemoteParticipantVolume still answers 0.
void GameKitSetRemoteParticipantVolume(float) {}
void GameKitEnableInputMetering(bool) {}
void GameKitEnableOutputMetering(bool) {}
float GameKitGetInputMeterLevel() { return 0.0f; }
float GameKitGetOutputMeterLevel() { return 0.0f; }
