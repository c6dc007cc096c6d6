#pragma once
// The peer-to-peer plug-in's native entry points, which scripts reach by name ("_gameKit..."); each
// forwards to the shared session manager. Absent strings count as empty; a returned string is a
// heap copy (malloc) the caller frees, the empty string standing for an absent result.

#include "Runtime/Misc/RegisterManagedModules.h"

#include <cstddef>

// The twenty entry points with their names, in the order the module driver registers them.
const NativeSymbol* GetGameKitEntryPoints(std::size_t* count);

extern "C" {
void GameKitShowPeerPicker(bool includeOnline) __asm__("_gameKitShowPeerPicker");
void GameKitInitializeSessionForOnlineOnly() __asm__("_gameKitInitializeSessionForOnlineOnly");
void GameKitSetAutoConnectPeers(bool autoConnect) __asm__("_gameKitSetAutoConnectPeers");
char* GameKitGetConnectedPeers() __asm__("_gameKitGetConnectedPeers");
char* GameKitSendMessage(bool reliably, const char* gameObject, const char* methodName, const char* parameter)
    __asm__("_gameKitSendMessage");
char* GameKitSendMessageToPeers(bool reliably, const char* peerIds, const char* gameObject, const char* methodName,
                                const char* parameter) __asm__("_gameKitSendMessageToPeers");
void GameKitSetSessionMode(int mode) __asm__("_gameKitSetSessionMode");
int GameKitCurrentSessionMode() __asm__("_gameKitCurrentSessionMode");
char* GameKitDisplayNameForPeer(const char* peerId) __asm__("_gameKitDisplayNameForPeer");
char* GameKitGetPeerId() __asm__("_gameKitGetPeerId");
void GameKitInvalidateSession() __asm__("_gameKitInvalidateSession");
void GameKitConnectToPeer(const char* peerId) __asm__("_gameKitConnectToPeer");
void GameKitAcceptConnectionFromPeer(const char* peerId) __asm__("_gameKitAcceptConnectionFromPeer");
void GameKitSetVoiceChatEnabled(bool enabled) __asm__("_gameKitSetVoiceChatEnabled");
float GameKitGetRemoteParticipantVolume() __asm__("_gameKitGetRemoteParticipantVolume");
void GameKitSetRemoteParticipantVolume(float volume) __asm__("_gameKitSetRemoteParticipantVolume");
void GameKitEnableInputMetering(bool enabled) __asm__("_gameKitEnableInputMetering");
void GameKitEnableOutputMetering(bool enabled) __asm__("_gameKitEnableOutputMetering");
float GameKitGetInputMeterLevel() __asm__("_gameKitGetInputMeterLevel");
float GameKitGetOutputMeterLevel() __asm__("_gameKitGetOutputMeterLevel");
}
