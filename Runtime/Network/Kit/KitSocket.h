#pragma once
// KitSocket: one non-blocking UDP socket of a peer, with an optional test shim under it and a
// wake-up descriptor so that the peer's thread can wait for a datagram or for work to send.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Network/Kit/SocketShim.h"
#include "Runtime/Network/Kit/SystemAddress.h"

class KitSocket
{
public:
    enum SendResult { kSent, kTooLarge, kRefused, kFailed };

    KitSocket();
    ~KitSocket();
    KitSocket(const KitSocket&) = delete;
    KitSocket& operator=(const KitSocket&) = delete;

    // Binds to the host address (dotted text; empty for every interface) and port (0: any).
    bool Bind(const char* hostAddress, std::uint16_t port);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }
    // The bound address and port (the address is 0.0.0.0 when bound to every interface).
    SystemAddress GetBoundAddress() const { return m_Bound; }
    void SetShim(const SocketShimSettings* settings);
    SocketShim* GetShim() { return m_Shim.get(); }

    // dontFragment asks the system to refuse the datagram rather than fragment it.
    SendResult SendTo(const std::uint8_t* data, std::size_t length, const SystemAddress& target, bool dontFragment);
    // The next received datagram (through the shim when there is one); false when none waits.
    bool Receive(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, SystemAddress* from);
    // Waits until Wake is called or the time-out passes, and also until a datagram arrives when
    // forDatagrams is set. A thread that waits for datagrams makes every send to this socket pay
    // for waking it.
    void Wait(int timeoutMilliseconds, bool forDatagrams);
    void Wake();

    enum { kMaxDatagramBytes = 65535 };

private:
    bool ReceiveFromSystem(std::uint8_t* buffer, std::size_t capacity, std::size_t* length, SystemAddress* from);

    int m_Fd;
    int m_WakeFd;
    SystemAddress m_Bound;
    std::unique_ptr<SocketShim> m_Shim;
};
