#include "Runtime/Network/NetworkUtility.h"

#include "Runtime/Network/Kit/InterfaceAddresses.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Utilities/LogAssert.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const std::size_t kEchoBytes = 64;
const char* gRouteTarget = "198.51.100.1";

// RFC 1071: 16-bit words summed as they lie in memory, carries folded in twice, inverted.
std::uint16_t InternetChecksum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
    {
        std::uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (length % 2 != 0)
        sum += data[length - 1];
    // The first fold can carry again, hence the second: 0x2FFFF becomes 0x10001, then 0x10002,
    // whose low 16 bits 0x0002 invert to 0xFFFD.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<std::uint16_t>(~sum);
}

void PrintError(const char* text)
{
    std::perror(text);
}
}

void PingTime::Retain()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_References;
}

void PingTime::Release()
{
    // The count is copied out under the lock because, once unlocked, another holder may destroy
    // the record; no member may be read after that unless this call took the count to zero.
    int left;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        left = --m_References;
    }
    // No other holder can exist once the count is zero: the mutex is free to go with the record.
    if (left == 0)
        delete this;
}

std::string PingTime::GetAddress()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Address;
}

int PingTime::GetTime()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Done;
}

void PingTime::SetResult(int milliseconds, bool done)
{
    // Both fields change under one lock, so a caller that sees IsDone return true and then asks
    // for the time gets the finished measurement, not the -1 set at the start.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Time = milliseconds;
    m_Done = done;
}

// Runs on the calling thread until an answer or a failure. The caller must not touch the request
// afterwards unless it holds another reference, since finish may destroy it.
void Ping(PingTime* request)
{
    request->SetResult(-1, false);
    int time = -1;
    int fd = -1;
    const std::string address = request->GetAddress();
    // Every way out closes the socket, sets done (time -1 unless measured) and lets go of the request.
    auto finish = [&] {
        if (fd >= 0 && close(fd) != 0)
            PrintError("Ping: Error closing socket");
        request->SetResult(time, true);
        request->Release();
    };
    if (address.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        finish();
        return;
    }
    fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
    {
        PrintError("Ping: Error creating socket");
        finish();
        return;
    }
    // One second at most for the answer; without this limit a lost reply would block recv, and the
    // worker with it, for good.
    timeval timeout{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        PrintError("Ping: Error setting socket options");
        finish();
        return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Connecting a datagram socket sends nothing; it fixes the peer, so send needs no address and
    // recv takes datagrams from that peer.
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
    {
        PrintError("Ping: Error during connect");
        finish();
        return;
    }
    std::uint8_t echo[kEchoBytes] = {};
    echo[0] = 8;
    // The payload follows the 8-byte ICMP header and fills bytes 8 to 62; byte 63 stays zero.
    std::memset(echo + 8, 'X', 55);
    // Computed while the checksum field (bytes 2 and 3) is still zero, as the sum requires. It is
    // copied in without a byte swap because the words were summed in memory order.
    const std::uint16_t checksum = InternetChecksum(echo, kEchoBytes);
    std::memcpy(echo + 2, &checksum, 2);
    const std::uint64_t sentAt = SteadyKitClock::Instance().Milliseconds();
    if (send(fd, echo, kEchoBytes, 0) < static_cast<ssize_t>(kEchoBytes))
    {
        PrintError("Ping: Error sending ICMP packet");
        finish();
        return;
    }
    std::uint8_t answer[kEchoBytes];
    const ssize_t received = recv(fd, answer, sizeof(answer), 0);
    if (received < 0)
        PrintError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
        std::printf("Ping: Nothing to receive\n");
    else
        time = static_cast<int>(SteadyKitClock::Instance().Milliseconds() - sentAt);
    finish();
}

int GetInterfaceAddresses(char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength])
{
    std::memset(addresses, 0, kMaxInterfaceAddresses * kInterfaceAddressLength);
    std::vector<InterfaceAddress> interfaces;
    if (!ListInterfaceAddresses(interfaces))
    {
        PrintError("Error getting interface addresses");
        return 0;
    }
    // Both the result and the next row to fill: a skipped interface does not advance it, so the
    // rows used stay contiguous from 0.
    int count = 0;
    for (const InterfaceAddress& entry : interfaces)
    {
        if (count == kMaxInterfaceAddresses)
            break;
        if (!entry.hasAddress || !entry.up || !entry.isIPv4)
            continue;
        in_addr value{entry.address};
        if (inet_ntop(AF_INET, &value, addresses[count], kInterfaceAddressLength) == nullptr)
        {
            std::printf("%s: inet_ntop failed!\n", entry.name.c_str());
            continue;
        }
        // The row already holds the loopback text, so it is cleared in case no later interface
        // overwrites it.
        if (std::strcmp(addresses[count], "127.0.0.1") == 0)
        {
            std::memset(addresses[count], 0, kInterfaceAddressLength);
            continue;
        }
        ++count;
    }
    return count;
}

bool IsPublicAddress(std::uint32_t networkOrderAddress)
{
    const std::uint32_t a = ntohl(networkOrderAddress);
    auto within = [a](std::uint32_t first, std::uint32_t last) { return a >= first && a <= last; };
    if (within(0x0A000001, 0x0AFFFFFE) || within(0xA9FE0001, 0xA9FEFFFE) || within(0xAC100001, 0xAC1FFFFE) ||
        within(0xC0A80001, 0xC0A8FFFE))
        return false;
    return a != 0x7F000001;
}

bool HasPublicAddress()
{
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
    const int count = GetInterfaceAddresses(addresses);
    // Must come before the lookup below, which would index row -1 on an empty list.
    if (count == 0)
        return false;
    in_addr last{};
    return inet_pton(AF_INET, addresses[count - 1], &last) == 1 && IsPublicAddress(last.s_addr);
}

void SetLocalIPRouteTargetForTesting(const char* dottedAddress)
{
    // Keeps the pointer, not a copy: the caller's text must outlive its use. Null restores the
    // default target.
    gRouteTarget = dottedAddress != nullptr ? dottedAddress : "198.51.100.1";
}

std::string GetLocalIP()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0)
    {
        PrintError("GetLocalIP: Error setting socket");
        return "0.0.0.0";
    }
    std::string answer;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(80);
    inet_pton(AF_INET, gRouteTarget, &target.sin_addr);
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    char text[kInterfaceAddressLength] = {};
    // Connecting a UDP socket sends no packet but makes the system choose a route, and with it the
    // source address that getsockname then reads.
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0)
        PrintError("GetLocalIP: Error during connect");
    else if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        PrintError("GetLocalIP: Error using getsockname");
    else if (inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr)
        answer = text;
    close(fd);
    if (!answer.empty())
        return answer;
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
    return GetInterfaceAddresses(addresses) > 0 ? addresses[0] : "0.0.0.0";
}
