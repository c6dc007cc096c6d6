/*
 * Converts peer identities between text, memory and wire form, and creates new GUIDs. Text goes
 * through ParseDotted or, for names, through the system resolver; the results land in locals and
 * are copied into the object only on success. Addresses stay in network byte order from parsing to
 * the wire, while ports are in host order until the stream writes them.
 */
#include "Runtime/Network/Kit/SystemAddress.h"

#include "Runtime/Network/Kit/BitStream.h"

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <random>
#include <strings.h>
#include <unistd.h>

const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const RakNetGUID UNASSIGNED_RAKNET_GUID;

namespace
{
// Dotted text of at most 22 characters before the colon and 10 after.
bool ParseDotted(const char* text, std::uint32_t* address, std::uint16_t* port, bool* hasPort)
{
    const char* colon = std::strchr(text, ':');
    const std::size_t hostLength = colon != nullptr ? static_cast<std::size_t>(colon - text) : std::strlen(text);
    if (hostLength == 0 || hostLength > 22)
        return false;
    // Room for the 22 characters allowed above and the terminator, which inet_pton needs because
    // the text may go on with a colon.
    char host[23];
    std::memcpy(host, text, hostLength);
    host[hostLength] = 0;
    in_addr parsed;
    // inet_pton takes four decimal parts only, so "1.2.3" fails here. Without a colon the caller's
    // port is left as it was.
    if (inet_pton(AF_INET, host, &parsed) != 1)
        return false;
    *address = parsed.s_addr;
    *hasPort = false;
    if (colon != nullptr)
    {
        const char* portText = colon + 1;
        const std::size_t portLength = std::strlen(portText);
        if (portLength == 0 || portLength > 10)
            return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(portText, &end, 10);
        // The whole text after the colon must be a number: "80x" stops at the x, and 70000 is
        // above 65535. The address has already been written by now, so callers must ignore it when
        // the result is false.
        if (*end != 0 || value > 0xFFFF)
            return false;
        *port = static_cast<std::uint16_t>(value);
        *hasPort = true;
    }
    return true;
}

bool ResolveHost(const char* name, std::uint32_t* address)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    *address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}
}

SystemAddress SystemAddress::FromDotted(const char* text, std::uint16_t port)
{
    SystemAddress address;
    std::uint32_t binary;
    std::uint16_t parsedPort = port;
    bool hasPort = false;
    // Text that does not parse leaves the default, so the result is unassigned even though a port
    // was given.
    if (ParseDotted(text, &binary, &parsedPort, &hasPort))
    {
        address.binaryAddress = binary;
        address.port = hasPort ? parsedPort : port;
    }
    return address;
}

bool SystemAddress::IsUnassigned() const
{
    return binaryAddress == 0xFFFFFFFF && port == 0xFFFF;
}

std::string SystemAddress::ToString(bool writePort) const
{
    if (IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    in_addr in;
    in.s_addr = binaryAddress;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, text, sizeof(text));
    std::string result(text);
    if (writePort)
        result += ":" + std::to_string(port);
    return result;
}

bool SystemAddress::SetFromString(const char* text)
{
    if (text == nullptr || text[0] == 0)
        return false;
    const bool dotted = std::isdigit(static_cast<unsigned char>(text[0])) ||
                        (text[0] == '-' && std::isdigit(static_cast<unsigned char>(text[1])));
    if (dotted)
    {
        std::uint32_t binary;
        std::uint16_t parsedPort = port;
        bool hasPort = false;
        if (!ParseDotted(text, &binary, &parsedPort, &hasPort))
            return false;
        binaryAddress = binary;
        // Text without a port keeps the present one, as do "localhost" and resolved names below.
        if (hasPort)
            port = parsedPort;
        return true;
    }
    if (strcasecmp(text, "localhost") == 0)
    {
        binaryAddress = htonl(INADDR_LOOPBACK);
        return true;
    }
    std::uint32_t resolved;
    if (!ResolveHost(text, &resolved))
        return false;
    binaryAddress = resolved;
    return true;
}

std::string RakNetGUID::ToString() const
{
    return std::to_string(static_cast<unsigned long long>(g));
}

bool RakNetGUID::FromString(const char* text)
{
    // strtoull would skip leading spaces and accept a sign, so the first character has to be a
    // digit.
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    // On overflow strtoull returns the largest 64-bit value, which is also a valid result. Only
    // errno tells the two apart, and it is not reset by a successful call.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != 0 || errno == ERANGE)
        return false;
    g = value;
    return true;
}

RakNetGUID RakNetGUID::Generate()
{
    // Random bits from the system, mixed with a process counter so that two peers made at once
    // never share an identifier even if the system source is unavailable.
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        // A short read counts as no randomness and leads to the fallback below.
        if (read(fd, &bits, sizeof(bits)) != static_cast<ssize_t>(sizeof(bits)))
            bits = 0;
        close(fd);
    }
    if (bits == 0)
    {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    // Multiplying by an odd constant maps different counts to different masks, and adding one
    // keeps the first mask from being zero.
    bits ^= (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    // All ones means unassigned, so that one outcome is replaced.
    if (bits == ~0ull)
        bits = 0;
    return RakNetGUID(bits);
}

bool NetworkID::operator==(const NetworkID& other) const
{
    // Once a GUID is set, the system address plays no part, so an object matches under whichever
    // address its peer is listed.
    if (!guid.IsUnassigned())
        return guid == other.guid && localSystemAddress == other.localSystemAddress;
    return systemAddress == other.systemAddress && localSystemAddress == other.localSystemAddress;
}

void BitStreamWriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &address.binaryAddress, 4);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(~b);
    stream.WriteBytes(bytes, 4);
    stream.Write(address.port);
}

bool BitStreamReadSystemAddress(BitStream& stream, SystemAddress* address)
{
    std::uint8_t bytes[4];
    std::uint16_t port;
    // Nothing is stored until both parts are read, so a short stream leaves the caller's address
    // untouched.
    if (!stream.ReadBytes(bytes, 4) || !stream.Read(&port))
        return false;
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(~b);
    std::memcpy(&address->binaryAddress, bytes, 4);
    address->port = port;
    return true;
}

void BitStreamWriteGUID(BitStream& stream, const RakNetGUID& guid)
{
    stream.Write(guid.g);
}

bool BitStreamReadGUID(BitStream& stream, RakNetGUID* guid)
{
    std::uint64_t value;
    if (!stream.Read(&value))
        return false;
    guid->g = value;
    return true;
}
