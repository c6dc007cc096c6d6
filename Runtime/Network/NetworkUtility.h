#pragma once
// Small socket-level services: a round-trip measurement with an ICMP echo request (one request at
// a time, on a worker thread), this machine's local IPv4 address, its interface addresses, and
// whether it has a public address.

#include <cstdint>
#include <mutex>
#include <string>

// One round-trip request, shared by its creator, the manager's queue and the worker.
class PingTime
{
public:
    explicit PingTime(const std::string& address) : m_Address(address) {}
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain();
    // The release that takes the count to zero unlocks, then destroys the record.
    void Release();

    std::string GetAddress();
    int GetTime();
    bool IsDone();
    void SetResult(int milliseconds, bool done);

private:
    ~PingTime() = default;

    std::mutex m_Mutex;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    int m_References = 1;
};

// Measures the round trip to the request's address; always ends with done set (time -1 on any
// failure). Takes over the caller's reference.
void Ping(PingTime* request);

// Up to 10 dotted IPv4 addresses of interfaces that are up, except 127.0.0.1; the count.
enum { kMaxInterfaceAddresses = 10, kInterfaceAddressLength = 16 };
int GetInterfaceAddresses(char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength]);
// False for the private ranges (their first and last address count as public) and 127.0.0.1.
bool IsPublicAddress(std::uint32_t networkOrderAddress);
// Whether the last interface address is public.
bool HasPublicAddress();
// The address the system would send from towards the outside; the first interface address when
// there is no route, "0.0.0.0" when there is none either.
std::string GetLocalIP();
// The outside address GetLocalIP routes towards (a test can name one without a route).
void SetLocalIPRouteTargetForTesting(const char* dottedAddress);
