#pragma once
// The kit's own message IDs (the first byte of every kit message). Plug-ins use further IDs and
// the engine's messages start at 127.

#include <cstdint>

enum KitMessageID : std::uint8_t
{
    ID_CONNECTED_PING = 0,
    ID_UNCONNECTED_PING = 1,
    ID_UNCONNECTED_PING_OPEN_CONNECTIONS = 2,
    ID_CONNECTED_PONG = 3,
    ID_CONNECTION_REQUEST = 4,
    ID_SECURED_CONNECTION_RESPONSE = 5,
    ID_SECURED_CONNECTION_CONFIRMATION = 6,
    ID_RPC_MAPPING = 7,
    ID_DETECT_LOST_CONNECTIONS = 8,
    ID_OPEN_CONNECTION_REQUEST = 9,
    ID_OPEN_CONNECTION_REPLY = 10,
    ID_RPC = 11,
    ID_RPC_REPLY = 12,
    ID_OUT_OF_BAND_INTERNAL = 13,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_INCOMPATIBLE_PROTOCOL_VERSION = 24,
    ID_IP_RECENTLY_CONNECTED = 25,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_UNCONNECTED_PONG = 28,
    // Plug-in messages that only this peer's own plug-ins may raise (punch-through outcomes).
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
};

// Whether a peer may put this ID behind a time stamp: a call, or a plug-in or engine message that
// a peer may send. The kit's own connection messages are never stamped, so a stamped one is forged.
inline bool MayTravelTimeStamped(std::uint8_t id)
{
    return id == ID_RPC || (id > ID_UNCONNECTED_PONG && id != ID_NAT_PUNCHTHROUGH_FAILED &&
                            id != ID_NAT_PUNCHTHROUGH_SUCCEEDED);
}

// The byte version of the kit's protocol.
const std::uint8_t kKitProtocolVersion = 11;
// The 16 bytes every offline message carries.
extern const std::uint8_t kOfflineMessageMagic[16];
