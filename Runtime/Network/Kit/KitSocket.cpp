/*
 * Wraps a non-blocking IPv4 UDP socket and an eventfd that lets another thread end a wait. Bind
 * creates both descriptors and Close releases them; while the socket is closed, sending and
 * receiving fail and Wait returns at once. With a shim set, sends ask it for permission first, and
 * received datagrams pass through it before the caller gets them.
 */
#include "Runtime/Network/Kit/KitSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

KitSocket::KitSocket() : m_Fd(-1), m_WakeFd(-1) {}

KitSocket::~KitSocket()
{
    Close();
}

bool KitSocket::Bind(const char* hostAddress, std::uint16_t port)
{
    // Binding again replaces the earlier socket, and a failed Bind leaves the object closed.
    Close();
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Null or empty text keeps the INADDR_ANY set above; text that is not a dotted IPv4 address
    // fails before a socket is created.
    if (hostAddress != nullptr && hostAddress[0] != 0 && inet_pton(AF_INET, hostAddress, &address.sin_addr) != 1)
        return false;
    m_Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Fd < 0)
        return false;
    const int size = 1 << 20;
    setsockopt(m_Fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    setsockopt(m_Fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    // Datagrams may be fragmented unless a send asks otherwise.
    const int discover = IP_PMTUDISC_DONT;
    setsockopt(m_Fd, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof(discover));
    if (bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        Close();
        return false;
    }
    // With port 0 the system picks the port, so the real one is asked for after binding.
    socklen_t length = sizeof(address);
    getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_Bound = SystemAddress(address.sin_addr.s_addr, ntohs(address.sin_port));
    m_WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return true;
}

void KitSocket::Close()
{
    if (m_Fd >= 0)
        close(m_Fd);
    if (m_WakeFd >= 0)
        close(m_WakeFd);
    m_Fd = -1;
    m_WakeFd = -1;
    m_Bound = SystemAddress();
}

void KitSocket::SetShim(const SocketShimSettings* settings)
{
    m_Shim.reset(settings != nullptr ? new SocketShim(*settings) : nullptr);
}

KitSocket::SendResult KitSocket::SendTo(const std::uint8_t* data, std::size_t length, const SystemAddress& target,
                                        bool dontFragment)
{
    if (m_Fd < 0)
        return kFailed;
    if (m_Shim)
    {
        if (!m_Shim->AllowSend(target))
            return kRefused;
        if (dontFragment && m_Shim->IsTooLarge(length))
            return kTooLarge;
    }
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(target.port);
    address.sin_addr.s_addr = target.binaryAddress;
    if (dontFragment)
    {
        // The setting belongs to the socket, not to one datagram, so it is switched on just for
        // this send and put back afterwards.
        const int discover = IP_PMTUDISC_DO;
        setsockopt(m_Fd, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof(discover));
    }
    ssize_t sent;
    do
        sent = sendto(m_Fd, data, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    while (sent < 0 && errno == EINTR);
    // errno is saved at once because the setsockopt call below may overwrite it.
    const int error = errno;
    if (dontFragment)
    {
        const int discover = IP_PMTUDISC_DONT;
        setsockopt(m_Fd, IPPROTO_IP, IP_MTU_DISCOVER, &discover, sizeof(discover));
    }
    if (sent >= 0)
        return kSent;
    return error == EMSGSIZE ? kTooLarge : kFailed;
}

bool KitSocket::ReceiveFromSystem(std::uint8_t* buffer, std::size_t capacity, std::size_t* length,
                                  SystemAddress* from)
{
    for (;;)
    {
        sockaddr_in address;
        socklen_t addressLength = sizeof(address);
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the buffer is
        // shorter, which is how the check below notices a cut one.
        const ssize_t received =
            recvfrom(m_Fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address), &addressLength);
        if (received < 0)
        {
            if (errno == EINTR)
                continue;
            return false;  // nothing waiting, or an error report (such as an unreachable port) consumed
        }
        // A datagram larger than the buffer is cut; it is dropped rather than read in part.
        if (static_cast<std::size_t>(received) > capacity || address.sin_family != AF_INET)
            continue;
        *length = static_cast<std::size_t>(received);
        *from = SystemAddress(address.sin_addr.s_addr, ntohs(address.sin_port));
        return true;
    }
}

bool KitSocket::Receive(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, SystemAddress* from)
{
    if (m_Fd < 0)
        return false;
    if (!m_Shim)
        return ReceiveFromSystem(buffer, capacity, length, from);
    SocketShim::Datagram datagram;
    // Datagrams waiting in the system are handed to the shim until it releases one. When the
    // system has no more, the shim is flushed and asked a last time before the call reports
    // nothing.
    while (!m_Shim->Next(&datagram))
    {
        std::size_t received = 0;
        SystemAddress sender;
        if (!ReceiveFromSystem(buffer, capacity, &received, &sender))
        {
            m_Shim->Flush();
            if (!m_Shim->Next(&datagram))
                return false;
            break;
        }
        m_Shim->Received(buffer, received, sender);
    }
    if (datagram.bytes.size() > capacity)
        return false;
    std::memcpy(buffer, datagram.bytes.data(), datagram.bytes.size());
    *length = datagram.bytes.size();
    *from = datagram.from;
    return true;
}

void KitSocket::Wait(int timeoutMilliseconds, bool forDatagrams)
{
    if (m_Fd < 0)
        return;
    // A negative descriptor is skipped by poll.
    pollfd fds[2] = {{forDatagrams ? m_Fd : -1, POLLIN, 0}, {m_WakeFd, POLLIN, 0}};
    // Reading the eventfd sets its counter back to zero, so several Wake calls before this point
    // end one wait together. Without the read, each later wait would return at once.
    if (poll(fds, 2, timeoutMilliseconds) > 0 && (fds[1].revents & POLLIN) != 0)
    {
        std::uint64_t value;
        if (read(m_WakeFd, &value, sizeof(value)) < 0)
            return;
    }
}

void KitSocket::Wake()
{
    if (m_WakeFd < 0)
        return;
    // An eventfd takes 8-byte values and adds them to its counter. The counter keeps a Wake that
    // comes before the Wait, so that Wait returns immediately.
    const std::uint64_t one = 1;
    if (write(m_WakeFd, &one, sizeof(one)) < 0)
        return;
}
