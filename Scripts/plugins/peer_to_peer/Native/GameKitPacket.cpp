/*
 * Encodes and decodes the messages peers exchange, and holds the list of receivers they may
 * address. A message leaves through archivedData and then FrameGameKitPacket; it comes in through
 * ReadGameKitPacketType, gameKitPacketFromData and at last the allow list. Both directions apply
 * the same Check, so what this side refuses to send it also refuses to accept. The decoder takes
 * exactly one layout and stops at the first departure from it with a fixed reason.
 */
#include "Scripts/plugins/peer_to_peer/Native/GameKitPacket.h"

#include <cstdlib>

namespace
{
const std::uint8_t kPayloadVersion = 1;
const std::uint8_t kPayloadEntries = 3;
// The array order is the order on the wire, and the decoder compares the key texts, so a change to
// either breaks the exchange with peers that keep the old keys.
const char* const kKeys[kPayloadEntries] = {"gameObject", "methodName", "parameter"};

std::string CheckText(const std::string& text, std::size_t minimum, std::size_t maximum, const char* what)
{
    // Limits count bytes, not characters. Testing them first also keeps the UTF-8 scan off
    // overlong text.
    if (text.size() < minimum || text.size() > maximum)
        return std::string(what) + " length out of range";
    if (!IsCleanUtf8(text.data(), text.size()))
        return std::string(what) + " is not clean UTF-8";
    return "";
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Highest byte first: 258 in 2 bytes uses the shifts 8 and 0 and gives 1, 2.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}
}  // namespace

bool IsCleanUtf8(const char* text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::size_t i = 0;
    while (i < length)
    {
        const std::uint8_t lead = bytes[i];
        // Receivers get these texts as C strings, which a NUL would cut short.
        if (lead == 0)
            return false;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        int continuation;
        std::uint32_t code;
        // Leads 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation
        // bytes, so all of them fall through to the refusal.
        if (lead >= 0xC2 && lead <= 0xDF)
            continuation = 1, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            continuation = 2, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            continuation = 3, code = lead & 0x07;
        else
            return false;
        // The whole sequence must fit: with 2 bytes left, a lead that needs 2 more is refused
        // before anything past the end is read.
        if (length - i <= static_cast<std::size_t>(continuation))
            return false;
        for (int k = 1; k <= continuation; ++k)
        {
            const std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds 6 bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest = continuation == 1 ? 0x80 : continuation == 2 ? 0x800 : 0x10000;
        // Catches what the lead ranges let through: E0 80 80 is overlong, ED A0 80 is the
        // surrogate 0xD800, and F4 90 80 80 is 0x110000.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += continuation + 1;
    }
    return true;
}

std::string GameKitPacket::Check() const
{
    // The fields are checked in order and the first fault is the one returned. Only the parameter
    // may be empty.
    std::string fault = CheckText(gameObject, 1, kMaxNameBytes, "object name");
    if (fault.empty())
        fault = CheckText(methodName, 1, kMaxNameBytes, "method name");
    if (fault.empty())
        fault = CheckText(parameter, 0, kMaxParameterBytes, "parameter");
    return fault;
}

std::vector<std::uint8_t> GameKitPacket::archivedData() const
{
    std::vector<std::uint8_t> out;
    if (!Check().empty())
        return out;
    const std::string* values[kPayloadEntries] = {&gameObject, &methodName, &parameter};
    out.push_back(kPayloadVersion);
    out.push_back(kPayloadEntries);
    for (int i = 0; i < kPayloadEntries; ++i)
    {
        const std::string key = kKeys[i];
        out.push_back(static_cast<std::uint8_t>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        // Two bytes are enough, because Check has limited each value to 4096 bytes or fewer.
        AppendBigEndian(out, static_cast<std::uint32_t>(values[i]->size()), 2);
        out.insert(out.end(), values[i]->begin(), values[i]->end());
    }
    return out;
}

std::string GameKitPacket::gameKitPacketFromData(const std::uint8_t* data, std::size_t length, GameKitPacket* out)
{
    if (length < 2)
        return "payload truncated";
    if (data[0] != kPayloadVersion)
        return "unknown payload version";
    if (data[1] != kPayloadEntries)
        return "wrong entry count";
    std::size_t at = 2;
    std::string values[kPayloadEntries];
    for (int i = 0; i < kPayloadEntries; ++i)
    {
        const std::string key = kKeys[i];
        // The order of the tests matters: the position is checked before the length byte is read,
        // and the remaining bytes are counted before the key is compared.
        if (at >= length || data[at] != key.size() || length - at - 1 < key.size() ||
            key.compare(0, key.size(), reinterpret_cast<const char*>(data + at + 1), key.size()) != 0)
            return "unexpected key";
        at += 1 + key.size();
        // The position never exceeds the length here, so the subtraction cannot wrap around.
        if (length - at < 2)
            return "payload truncated";
        const std::size_t valueLength = (static_cast<std::size_t>(data[at]) << 8) | data[at + 1];
        at += 2;
        if (valueLength > length - at)
            return "value longer than the payload";
        values[i].assign(reinterpret_cast<const char*>(data + at), valueLength);
        at += valueLength;
    }
    if (at != length)
        return "bytes after the last entry";
    GameKitPacket packet(std::move(values[0]), std::move(values[1]), std::move(values[2]));
    // The caller's packet is written only after this check, so a refused payload leaves it
    // unchanged.
    const std::string fault = packet.Check();
    if (!fault.empty())
        return fault;
    *out = std::move(packet);
    return "";
}

std::vector<std::uint8_t> FrameGameKitPacket(std::uint32_t type, const std::uint8_t* payload, std::size_t length)
{
    std::vector<std::uint8_t> out;
    out.reserve(length + 4);
    AppendBigEndian(out, type, 4);
    // An empty payload may come with a null pointer, as from an empty vector, so it is not touched
    // then.
    if (length != 0)
        out.insert(out.end(), payload, payload + length);
    return out;
}

bool ReadGameKitPacketType(const std::uint8_t* data, std::size_t length, std::uint32_t* type)
{
    if (length < 4)
        return false;
    *type = (static_cast<std::uint32_t>(data[0]) << 24) | (static_cast<std::uint32_t>(data[1]) << 16) |
            (static_cast<std::uint32_t>(data[2]) << 8) | data[3];
    return true;
}

GameKitMessageAllowList::GameKitMessageAllowList()
{
    m_Pairs = {{"PeerDemoListener", "ShowMessage"},
               {"PeerDemoListener", "MoveMarker"},
               {"PeerTestListener", "ShowMessage"},
               {"PeerTestListener", "MoveMarker"}};
    // The setting replaces the built-in pairs and does not add to them; set but empty, it leaves
    // no pair allowed.
    if (const char* setting = std::getenv("VEMTA_GAMEKIT_ALLOWED_MESSAGES"))
        SetFromText(setting);
}

// Both names must match one pair exactly, including case; there are no wildcards.
bool GameKitMessageAllowList::Allows(const std::string& gameObject, const std::string& methodName) const
{
    for (const auto& pair : m_Pairs)
    {
        if (pair.first == gameObject && pair.second == methodName)
            return true;
    }
    return false;
}

void GameKitMessageAllowList::SetFromText(const std::string& text)
{
    m_Pairs.clear();
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        const std::size_t dot = entry.find('.');
        // Splits at the first dot, so A.B.C means object A and method B.C, while .B and A. are
        // skipped. Spaces are kept as part of the names.
        if (dot != std::string::npos && dot > 0 && dot + 1 < entry.size())
            m_Pairs.emplace_back(entry.substr(0, dot), entry.substr(dot + 1));
        start = end + 1;
    }
}
