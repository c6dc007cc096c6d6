#pragma once
// The peer-to-peer wire format: a packet is a 4-byte big-endian type and a payload. Type 0 carries
// voice data unchanged; any other type carries a script message (object name, method name, one
// string parameter) encoded as version 1, entry count 3, then for each key in the order
// gameObject, methodName, parameter: a 1-byte key length, the key, a 2-byte big-endian value
// length and the value. A message is delivered only when every rule below holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum : std::uint32_t
{
    kGameKitVoicePacket = 0,
    kGameKitScriptPacket = 1,
};

struct GameKitPacket
{
    enum
    {
        kMaxNameBytes = 255,
        kMaxParameterBytes = 4096,
    };

    std::string gameObject;
    std::string methodName;
    std::string parameter;

    GameKitPacket() = default;
    GameKitPacket(std::string object, std::string method, std::string argument)
        : gameObject(std::move(object)), methodName(std::move(method)), parameter(std::move(argument))
    {
    }

    // Empty text when the three strings may travel; else why not.
    std::string Check() const;
    // The payload bytes; empty when Check fails.
    std::vector<std::uint8_t> archivedData() const;
    // Reads a payload; empty text on success, else the reason it was refused (a fixed text).
    static std::string gameKitPacketFromData(const std::uint8_t* data, std::size_t length, GameKitPacket* out);
};

// type, big-endian, then the payload.
std::vector<std::uint8_t> FrameGameKitPacket(std::uint32_t type, const std::uint8_t* payload, std::size_t length);
// False for fewer than 4 bytes; otherwise the type and where the payload starts (offset 4).
bool ReadGameKitPacketType(const std::uint8_t* data, std::size_t length, std::uint32_t* type);

// True for well-formed UTF-8 without NUL (no overlong forms, surrogates or values past U+10FFFF).
bool IsCleanUtf8(const char* text, std::size_t length);

// The (object, method) pairs a peer may call. Starts with the peer demo and test listeners' two
// receivers; the setting VEMTA_GAMEKIT_ALLOWED_MESSAGES ("Object.Method,Object.Method") replaces it.
class GameKitMessageAllowList
{
public:
    GameKitMessageAllowList();
    bool Allows(const std::string& gameObject, const std::string& methodName) const;
    // Replaces the list from "Object.Method" entries joined by commas; malformed entries are skipped.
    void SetFromText(const std::string& text);
    void Set(std::vector<std::pair<std::string, std::string>> pairs) { m_Pairs = std::move(pairs); }
    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return m_Pairs; }

private:
    std::vector<std::pair<std::string, std::string>> m_Pairs;
};
