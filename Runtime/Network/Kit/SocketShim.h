#pragma once
// SocketShim: a test layer under a kit socket. Seeded, it drops, duplicates and reorders received
// datagrams, can refuse sends above a size as the path would ("too large"), and refuses and
// counts every send to an address outside 127.0.0.0/8. Off unless a peer is given one.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Runtime/Network/Kit/SystemAddress.h"

// The shared seeded generator of the shim (and of the benchmark's other library's loss hook).
class ShimRandom
{
public:
    explicit ShimRandom(std::uint64_t seed) : m_State(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // True with the given chance in percent (0 to 100, fractions allowed).
    bool Chance(double percent) { return percent > 0 && static_cast<double>(Next() % 1000000) < percent * 10000.0; }

private:
    std::uint64_t m_State;
};

struct SocketShimSettings
{
    std::uint64_t seed = 1;
    double dropPercent = 0;
    double duplicatePercent = 0;
    double reorderPercent = 0;
    // Sends larger than this many bytes are refused as too large (0: no limit).
    std::size_t maxDatagramBytes = 0;
};

class SocketShim
{
public:
    explicit SocketShim(const SocketShimSettings& settings) : m_Settings(settings), m_Random(settings.seed) {}

    // Before a send: false when the send must be refused (outside loopback: counted).
    bool AllowSend(const SystemAddress& target);
    bool IsTooLarge(std::size_t bytes) const
    {
        return m_Settings.maxDatagramBytes != 0 && bytes > m_Settings.maxDatagramBytes;
    }

    struct Datagram
    {
        std::vector<std::uint8_t> bytes;
        SystemAddress from;
    };
    // A datagram read from the socket goes through here; what comes out is taken with Next.
    void Received(const std::uint8_t* data, std::size_t length, const SystemAddress& from);
    bool Next(Datagram* out);
    // The socket had nothing more: a held-back datagram is released.
    void Flush();

    std::uint64_t Dropped() const { return m_Dropped; }
    std::uint64_t Duplicated() const { return m_Duplicated; }
    std::uint64_t Reordered() const { return m_Reordered; }
    // Sends refused because they were aimed outside 127.0.0.0/8, by every shim of the process.
    static std::uint64_t RefusedOutsideLoopback() { return s_RefusedOutsideLoopback.load(); }

private:
    SocketShimSettings m_Settings;
    ShimRandom m_Random;
    std::deque<Datagram> m_Ready;
    std::deque<Datagram> m_Held;
    std::uint64_t m_Dropped = 0, m_Duplicated = 0, m_Reordered = 0;
    static std::atomic<std::uint64_t> s_RefusedOutsideLoopback;
};
