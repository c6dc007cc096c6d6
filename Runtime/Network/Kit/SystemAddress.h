#pragma once
// Identities of peers: SystemAddress (IPv4 address and UDP port), RakNetGUID (a 64-bit identifier
// of one peer instance), the send target made of either, and the network object identifier of
// remote procedure calls; their wire and text forms.

#include <cstdint>
#include <string>

class BitStream;

struct SystemAddress
{
    std::uint32_t binaryAddress = 0xFFFFFFFF;  // network byte order
    std::uint16_t port = 0xFFFF;               // host order
    std::uint16_t systemIndex = 0xFFFF;        // index into the peer's table, not compared

    SystemAddress() = default;
    SystemAddress(std::uint32_t networkOrderAddress, std::uint16_t hostPort)
        : binaryAddress(networkOrderAddress), port(hostPort) {}
    // From dotted text ("1.2.3.4"), optionally with ":port".
    static SystemAddress FromDotted(const char* text, std::uint16_t port);

    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress < other.binaryAddress || (binaryAddress == other.binaryAddress && port < other.port);
    }
    bool IsUnassigned() const;
    bool IsLoopback() const { return (binaryAddress & 0xFF) == 127; }

    // "UNASSIGNED_SYSTEM_ADDRESS", else dotted decimal with ":port" when asked for.
    std::string ToString(bool writePort = true) const;
    // Dotted text (optionally ":port"), "localhost", or a host name resolved to its first IPv4
    // address; false (address unchanged) when the text names no address.
    bool SetFromString(const char* text);
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

struct RakNetGUID
{
    std::uint64_t g = ~0ull;
    std::uint16_t systemIndex = 0xFFFF;

    RakNetGUID() = default;
    explicit RakNetGUID(std::uint64_t value) : g(value) {}
    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    bool operator!=(const RakNetGUID& other) const { return g != other.g; }
    bool operator<(const RakNetGUID& other) const { return g < other.g; }
    bool IsUnassigned() const { return g == ~0ull; }

    // The unsigned decimal value ("%llu").
    std::string ToString() const;
    // Base-10 unsigned text; false when it is not a number.
    bool FromString(const char* text);
    // A fresh identifier: 64 random bits, never the unassigned value.
    static RakNetGUID Generate();
};

extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

// A send target: matched by address when the address is assigned, otherwise by GUID.
struct AddressOrGUID
{
    SystemAddress systemAddress;
    RakNetGUID rakNetGuid;

    AddressOrGUID() = default;
    AddressOrGUID(const SystemAddress& address) : systemAddress(address) {}
    AddressOrGUID(const RakNetGUID& guid) : rakNetGuid(guid) {}
    bool IsUnassigned() const { return systemAddress.IsUnassigned() && rakNetGuid.IsUnassigned(); }
};

inline AddressOrGUID AddressOrGuidFromAddress(const SystemAddress& address)
{
    return AddressOrGUID(address);
}

// Identifies an object for member procedure calls: a GUID, an address and a local index.
struct NetworkID
{
    RakNetGUID guid;
    SystemAddress systemAddress;
    std::uint16_t localSystemAddress = 0xFFFF;

    bool operator==(const NetworkID& other) const;
    bool IsUnassigned() const
    {
        return guid.IsUnassigned() && systemAddress.IsUnassigned() && localSystemAddress == 0xFFFF;
    }
};

// Wire forms: the address as its four bytes inverted, then the port big-endian (48 bits); the
// GUID as a big-endian 64-bit value.
void BitStreamWriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool BitStreamReadSystemAddress(BitStream& stream, SystemAddress* address);
void BitStreamWriteGUID(BitStream& stream, const RakNetGUID& guid);
bool BitStreamReadGUID(BitStream& stream, RakNetGUID* guid);
