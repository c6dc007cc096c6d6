/*
 * Runs one UDP peer: a single socket, a table of connection slots and a queue of packets for the
 * application. ReceiveDatagrams feeds ProcessDatagram, which splits off offline messages and hands
 * the rest to the sender's reliability layer, while Update does the timed work of connection
 * attempts, resends, pings and time-outs. Both run under the recursive m_Mutex, on the worker
 * thread or inside the application's own receive call; with manualUpdate there is no worker.
 * Finished packets and events wait in m_Packets under m_PacketMutex, which is taken after m_Mutex
 * where both are held. StartUp has to succeed before anything is sent, and ShutDown returns the
 * object to a state from which it can start again.
 */
#include "Runtime/Network/Kit/RakPeer.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/InterfaceAddresses.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/PluginInterface2.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>

// Largest first, because UpdateRequests steps through the sizes by index and moves on to a smaller
// one when probes fail.
const int RakPeer::kMtuSizes[3] = {1492, 1200, 576};

namespace
{
// Bounds one receive round, so that a steady flood of datagrams cannot hold m_Mutex for ever and
// keep Update from running.
const unsigned kMaxDatagramsPerPump = 1024;
}

// The caller owns the peer and gives it back through DestroyRakPeerInterface, whose delete also
// shuts it down.
RakPeerInterface* RakNetworkFactory::GetRakPeerInterface()
{
    return new RakPeer;
}

void RakNetworkFactory::DestroyRakPeerInterface(RakPeerInterface* peer)
{
    delete peer;
}

// The GUID is generated once per object, and neither StartUp nor ShutDown replaces it, so a
// restarted peer keeps its identity.
RakPeer::RakPeer()
    : m_Active(false), m_Running(false), m_SleepMilliseconds(1), m_WorkerWaitMilliseconds(1),
      m_ApplicationReceiveTime(0), m_ReceiveBuffer(KitSocket::kMaxDatagramBytes + 1),
      m_Guid(RakNetGUID::Generate()), m_MaxIncoming(0), m_OccasionalPing(false), m_Malformed("datagram")
{
}

RakPeer::~RakPeer()
{
    // A block time of 0 means remote systems get no disconnection notice. The call is still needed
    // to join the worker, since destroying a joinable std::thread ends the program.
    ShutDown(0, 0, LOW_PRIORITY);
}

void RakPeer::SetSettings(const RakPeerSettings& settings)
{
    // Settings take effect at different moments: StartUp reads useShim and manualUpdate, AddRemote
    // fixes a layer's time-out and budgets when the connection is made, and UpdateRemote reads
    // timeoutMilliseconds in each round.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Settings = settings;
}

// ---- Start-up and shutdown --------------------------------------------------------------------

bool RakPeer::StartUp(unsigned maxConnections, int threadSleepMilliseconds, const SocketDescriptor* sockets,
                      unsigned socketCount, int threadPriority)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // A second start is refused while active, which also keeps m_Worker from being assigned over a
    // running thread.
    if (m_Active || maxConnections == 0)
        return false;
    SocketDescriptor any;
    // Just the first descriptor is used; with none given, a default-constructed one decides the
    // address and port.
    const SocketDescriptor& descriptor = socketCount != 0 && sockets != nullptr ? sockets[0] : any;
    if (!m_Socket.Bind(descriptor.hostAddress.c_str(), descriptor.port))
        return false;
    m_Socket.SetShim(m_Settings.useShim ? &m_Settings.shim : nullptr);

    // The internal addresses: the bound one, or every IPv4 interface address, with the bound port.
    const SystemAddress bound = m_Socket.GetBoundAddress();
    for (SystemAddress& address : m_InternalAddresses)
        address = SystemAddress();
    // The wildcard address tells a remote system nothing about where to reach this one, so in that
    // case the interfaces are listed instead.
    if (bound.binaryAddress != htonl(INADDR_ANY))
        m_InternalAddresses[0] = bound;
    else
    {
        std::vector<InterfaceAddress> interfaces;
        int count = 0;
        ListInterfaceAddresses(interfaces);
        for (const InterfaceAddress& entry : interfaces)
            if (entry.hasAddress && entry.isIPv4 && count < kMaxInternalAddresses)
                m_InternalAddresses[count++] = SystemAddress(entry.address, bound.port);
        // Without a usable IPv4 interface the loopback address fills slot 0, the slot
        // GetInternalAddress reports.
        if (count == 0)
            m_InternalAddresses[0] = SystemAddress(htonl(INADDR_LOOPBACK), bound.port);
    }
    m_ExternalAddress = SystemAddress();

    m_Remotes.clear();
    m_MaxConnections = maxConnections;
    // The slots are allocated once, with extra ones so that unverified senders do not use up
    // places meant for real connections: 8 connections give 8 + kMaxUnverifiedSenders slots. Since
    // the table does not grow while running, the pointers in m_RemotesByAddress stay valid.
    for (unsigned i = 0; i < maxConnections + kMaxUnverifiedSenders; ++i)
        m_Remotes.emplace_back(new RemoteSystem);
    m_RemotesByAddress.clear();
    m_SleepMilliseconds = std::max(0, threadSleepMilliseconds);
    m_WorkerWaitMilliseconds = m_SleepMilliseconds;
    m_Active = true;
    if (!m_Settings.manualUpdate)
    {
        // Must be set before the thread starts: WorkerLoop tests it without the lock and would
        // return at once if it still read false.
        m_Running = true;
        m_Worker = std::thread(&RakPeer::WorkerLoop, this);
    }
    return true;
}

void RakPeer::ShutDown(unsigned blockMilliseconds, int orderingChannel, PacketPriority priority)
{
    // A repeated call, or one before StartUp, ends here. Otherwise the order is: notify and wait
    // if asked to, stop the worker, then free the state it was using.
    if (!m_Active)
        return;
    if (blockMilliseconds != 0)
    {
        {
            // The lock covers just the queuing of notices. It is released before the wait below,
            // because the worker needs it to send them and to close the connections.
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            const std::uint64_t now = Clock().Milliseconds();
            for (auto& remote : m_Remotes)
                if (remote->active && remote->mode != kDisconnectAsap && remote->mode != kDisconnectAsapSilently)
                    BeginClose(*remote, true, orderingChannel, priority, now);
        }
        m_Socket.Wake();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(blockMilliseconds);
        // GetConnectionCount includes slots that are still closing, so the wait ends early once
        // the last one is freed. It is checked about every 15 ms, so the deadline can be overrun
        // by about that much.
        while (GetConnectionCount() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            // With manual updates no worker exists, so the notices would never leave unless this
            // loop pumped.
            if (m_Settings.manualUpdate)
                Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }
    // The worker is told to stop, woken from its socket wait and joined while m_Mutex is not held
    // here; joining under the lock would deadlock with a worker waiting for it in Pump.
    m_Running = false;
    m_Socket.Wake();
    if (m_Worker.joinable())
        m_Worker.join();

    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Active = false;
    m_Socket.Close();
    m_Remotes.clear();
    m_RemotesByAddress.clear();
    m_Requests.clear();
    m_Bans.clear();
    // Packets still queued are deleted here. Those already handed out by Receive belong to the
    // application, which releases them itself.
    std::lock_guard<std::mutex> packetLock(m_PacketMutex);
    for (Packet* packet : m_Packets)
        delete packet;
    m_Packets.clear();
}

void RakPeer::SetMaxIncomingConnections(unsigned count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_MaxIncoming = count;
}

// A null password or a length of 0 or less removes the password. A longer one is cut at
// kMaxPasswordBytes, the same limit Connect applies, so both ends shorten an over-long password
// alike.
void RakPeer::SetIncomingPassword(const char* password, int length)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (password == nullptr || length <= 0)
        m_Password.clear();
    else
        m_Password.assign(password, static_cast<std::size_t>(std::min(length, static_cast<int>(kMaxPasswordBytes))));
}

std::string RakPeer::GetIncomingPassword() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Password;
}

// ---- The worker's rounds ----------------------------------------------------------------------

namespace
{
// Stamps the application's receive calls with a clock that does not jump when the system time is
// changed.
std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

void RakPeer::WorkerLoop()
{
    while (m_Running)
    {
        // While the application asks for packets often it receives the datagrams itself, and the
        // worker only keeps time (resends, pings, time-outs): woken by every datagram it would
        // make each sender pay for a thread switch and fight the application for the lock.
        m_Socket.Wait(m_WorkerWaitMilliseconds.load(std::memory_order_relaxed), !IsApplicationReceiving());
        Pump();
    }
}

bool RakPeer::IsApplicationReceiving() const
{
    // Zero means the application has not asked for a packet yet. Otherwise it counts as receiving
    // for one round interval after its last request: with an interval of 10 ms, for 10,000,000 ns.
    const std::int64_t last = m_ApplicationReceiveTime.load(std::memory_order_relaxed);
    return last != 0 && SteadyNanoseconds() - last < RoundIntervalMilliseconds() * std::int64_t(1000000);
}

void RakPeer::Pump()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // With manual updates TakePacket gets here even before StartUp or after ShutDown, when there
    // is no socket or table to work on.
    if (!m_Active)
        return;
    ReceiveDatagrams(false);
    Update(Clock().Microseconds());
}

// The caller must hold m_Mutex; TakePacket takes it with a try-lock first. Receiving stops at the
// first queued packet to keep the call short.
void RakPeer::PumpForApplication()
{
    if (!m_Active)
        return;
    ReceiveDatagrams(true);
    const std::uint64_t now = Clock().Microseconds();
    // While packets keep coming, the timed work is skipped to save its cost per packet, but not
    // for longer than one interval: with 10 ms and a last update at 1,000,000 us, it runs again
    // from 1,010,000 us on. When nothing is queued it runs every time.
    if (!HasQueuedPacket() || now >= m_LastUpdate + RoundIntervalMilliseconds() * std::uint64_t(1000))
        Update(now);
}

// Needs m_Mutex held, since m_ReceiveBuffer is shared by the worker and the application's thread.
void RakPeer::ReceiveDatagrams(bool stopAtPacket)
{
    std::size_t length = 0;
    SystemAddress sender;
    for (unsigned i = 0; i < kMaxDatagramsPerPump; ++i)
    {
        if (!m_Socket.Receive(m_ReceiveBuffer.data(), m_ReceiveBuffer.size(), &length, &sender))
            break;
        ProcessDatagram(m_ReceiveBuffer.data(), length, sender, Clock().Microseconds());
        // What has not been read stays in the socket for the next call or the worker's next round.
        if (stopAtPacket && HasQueuedPacket())
            break;
    }
}

bool RakPeer::HasQueuedPacket()
{
    std::lock_guard<std::mutex> lock(m_PacketMutex);
    return !m_Packets.empty();
}

// Takes a datagram handed in by a caller rather than read from the socket, and sends it down the
// same path as a received one.
void RakPeer::HandleDatagram(const std::uint8_t* data, std::size_t length, const SystemAddress& sender)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Active)
        ProcessDatagram(data, length, sender, Clock().Microseconds());
}

void RakPeer::Update(std::uint64_t now)
{
    m_LastUpdate = now;
    // Two units run side by side: reliability layers count in microseconds, while bans, requests
    // and connection timers count in milliseconds. Passing one for the other puts a time-out wrong
    // by a factor of 1000.
    const std::uint64_t nowMs = now / 1000;
    for (auto it = m_Bans.begin(); it != m_Bans.end();)
        it = it->second <= nowMs ? m_Bans.erase(it) : std::next(it);
    UpdateRequests(nowMs);
    std::uint64_t acknowledgementsDue = UINT64_MAX;
    for (auto& remote : m_Remotes)
    {
        if (!remote->active)
            continue;
        UpdateRemote(*remote, now);
        // Tested again because UpdateRemote may have closed the connection, which destroys its
        // layer.
        if (remote->active)
            acknowledgementsDue = std::min(acknowledgementsDue, remote->layer->NextAcknowledgementTime());
    }
    // Acknowledgements put off to go out together are not kept waiting for a long sleep.
    int wait = m_SleepMilliseconds;
    // Rounded up, so that the worker does not wake just before the time and find nothing to send:
    // due in 1500 us gives (1500 + 999) / 1000 = 2 ms. The result never exceeds the configured
    // sleep, and an overdue acknowledgement gives 0.
    if (acknowledgementsDue != UINT64_MAX)
        wait = acknowledgementsDue <= now
                   ? 0
                   : static_cast<int>(std::min<std::uint64_t>(wait, (acknowledgementsDue - now + 999) / 1000));
    m_WorkerWaitMilliseconds.store(wait, std::memory_order_relaxed);
}

void RakPeer::UpdateRequests(std::uint64_t nowMs)
{
    for (auto it = m_Requests.begin(); it != m_Requests.end();)
    {
        RequestedConnection& request = *it;
        // A request with an unassigned address is not held back by its timer; it falls through to
        // the failure below.
        if (request.nextAttempt > nowMs && !request.address.IsUnassigned())
        {
            ++it;
            continue;
        }
        // The count is compared with attempts + 1, so one probe more than attempts goes out, and
        // failure is reported one interval after the last of them.
        if (request.requestsMade >= request.attempts + 1 || request.address.IsUnassigned())
        {
            PushEvent(ID_CONNECTION_ATTEMPT_FAILED, request.address, RakNetGUID());
            it = m_Requests.erase(it);
            continue;
        }
        // The probe size steps down after every third of the attempts; a probe the system refuses as
        // too large moves on to the next size at once.
        const unsigned perSize = std::max(1u, request.attempts / 3);
        for (;;)
        {
            const unsigned sizeIndex = std::min(2u, request.requestsMade / perSize);
            BitStream stream;
            stream.Write(static_cast<std::uint8_t>(ID_OPEN_CONNECTION_REQUEST));
            stream.Write(kKitProtocolVersion);
            BitStreamWriteGUID(stream, m_Guid);
            stream.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
            BitStreamWriteSystemAddress(stream, request.address);
            // The 28 bytes are the IPv4 header (20) and the UDP header (8), so the whole packet
            // has exactly the size being tried: 1492 - 28 = 1464 bytes of payload.
            stream.PadWithZeroToByteLength(static_cast<std::size_t>(kMtuSizes[sizeIndex] - 28));
            const KitSocket::SendResult result =
                m_Socket.SendTo(stream.GetData(), stream.GetNumberOfBytesUsed(), request.address, true);
            if (result == KitSocket::kTooLarge && sizeIndex < 2)
            {
                // Jumps to the first count of the next size, so the skipped tries are used up:
                // with 2 per size, a refusal at count 0 sets 2 and the 1200 probe leaves at once.
                request.requestsMade = (sizeIndex + 1) * perSize;
                continue;
            }
            break;
        }
        // Counted whatever the result of the send, so a request to an address that cannot be
        // reached still runs out.
        ++request.requestsMade;
        request.nextAttempt = nowMs + request.interval;
        ++it;
    }
}

void RakPeer::UpdateRemote(RemoteSystem& remote, std::uint64_t now)
{
    const std::uint64_t nowMs = now / 1000;
    // The layer runs first, so that acknowledgements and resends due now are out before the mode
    // tests below ask whether anything is left to send.
    remote.layer->Update(now, [this, &remote](const std::uint8_t* data, std::size_t length) {
        m_Socket.SendTo(data, length, remote.address, false);
    });

    if (remote.layer->IsDeadConnection(now))
    {
        // The event depends on how far the connection had got; in the remaining modes the slot is
        // freed without one. The return matters, since the layer no longer exists after CloseNow.
        CloseNow(remote, remote.mode == kConnected             ? ID_CONNECTION_LOST
                         : remote.mode == kRequestedConnection ? ID_CONNECTION_ATTEMPT_FAILED
                                                               : 0);
        return;
    }
    switch (remote.mode)
    {
    case kUnverifiedSender:
    case kRequestedConnection:
    case kHandlingConnectionRequest:
        // An unfinished handshake is limited by its age, not by silence, so a sender that keeps
        // talking without completing it cannot hold the slot.
        if (nowMs > remote.connectionTime + m_Settings.timeoutMilliseconds)
            CloseNow(remote, remote.mode == kRequestedConnection ? ID_CONNECTION_ATTEMPT_FAILED : 0);
        break;
    case kConnected:
        // 0xFFFF stands for no ping measured yet. Until there is one, pings go out every 5 seconds
        // even with occasional pings switched off.
        if ((m_OccasionalPing || remote.lowestPing == 0xFFFF) && nowMs >= remote.nextPingTime)
        {
            SendConnectedPing(remote, UNRELIABLE, nowMs);
            remote.nextPingTime = nowMs + 5000;
        }
        // A silent link carries a reliable ping now and then, so that a dead one is noticed.
        if (!remote.layer->HasUnacknowledgedReliable() &&
            nowMs > remote.lastReliableSend + m_Settings.timeoutMilliseconds / 2)
            SendConnectedPing(remote, RELIABLE, nowMs);
        break;
    case kDisconnectAsap:
    case kDisconnectAsapSilently:
        // The slot stays until the layer has nothing left to send; closing earlier would throw
        // away the disconnection notice BeginClose queued.
        if (!remote.layer->HasOutgoingData())
            CloseNow(remote, 0);
        break;
    case kDisconnectOnNoAck:
        // The acknowledgements go out before the slot is freed, as the other end would otherwise
        // keep resending. The application hears of the disconnection at that point.
        if (!remote.layer->HasAcknowledgementsToSend())
            CloseNow(remote, ID_DISCONNECTION_NOTIFICATION);
        break;
    case kNoAction:
        break;
    }
}

void RakPeer::ProcessDatagram(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                              std::uint64_t now)
{
    const std::uint64_t nowMs = now / 1000;
    // Bans are tested before anything is parsed, so they also cut off an address that already has
    // a connection. Each datagram from it is answered with a refusal.
    if (IsBanned(sender, nowMs))
    {
        SendRefusal(ID_CONNECTION_BANNED, m_Guid, sender);
        return;
    }
    if (length < 3)
    {
        ReportMalformed(DatagramFaultText(DatagramFault::kTooShort), sender);
        return;
    }
    // Comes before the address lookup, because a sender without a connection can be heard through
    // offline messages alone.
    if (IsOfflineMessage(data, length))
    {
        HandleOfflineMessage(data, length, sender, nowMs);
        return;
    }
    RemoteSystem* remote = FindRemoteByAddress(sender);
    if (remote == nullptr)
        return;  // no connection and no offline message: ignored
    std::vector<ReliabilityLayer::Message> messages;
    // The messages are gathered in a local list before being handled, since handling one may close
    // the connection and destroy the layer. Those returned along with a fault are still delivered.
    const DatagramFault fault = remote->layer->HandleDatagram(data, length, now, messages);
    for (ReliabilityLayer::Message& message : messages)
    {
        if (!remote->active)
            break;
        HandleConnectedMessage(*remote, message.data, message.bits, nowMs);
    }
    if (fault == DatagramFault::kNone)
        return;
    ReportMalformed(DatagramFaultText(fault), sender, std::to_string(length * 8) + " bits");
    // A message above may have closed the connection already; going on would push events for a
    // freed slot.
    if (!remote->active)
        return;
    if (fault == DatagramFault::kAcksUnreadable || fault == DatagramFault::kAcksBackwards ||
        fault == DatagramFault::kNaksUnreadable || fault == DatagramFault::kNaksBackwards)
        PushEvent(ID_MODIFIED_PACKET, remote->address, remote->guid);
    // Faults that are not fatal cost the sender just this datagram. On a fatal one the application
    // gets an event if the connection was established, otherwise the slot is freed silently.
    if (IsFatalDatagramFault(fault))
        CloseNow(*remote, remote->mode == kConnected ? ID_CONNECTION_LOST : 0);
}

// ---- Connections ------------------------------------------------------------------------------

RakPeer::RemoteSystem* RakPeer::FindRemoteByAddress(const SystemAddress& address)
{
    // The map holds active slots: AddRemote enters them and CloseNow takes them out. Callers hold
    // m_Mutex.
    auto it = m_RemotesByAddress.find(address);
    return it == m_RemotesByAddress.end() ? nullptr : it->second;
}

RakPeer::RemoteSystem* RakPeer::FindRemote(const AddressOrGUID& target)
{
    // The address takes precedence: if one is given but unknown, the GUID is not tried. A target
    // with neither set matches nothing.
    if (!target.systemAddress.IsUnassigned())
        return FindRemoteByAddress(target.systemAddress);
    if (target.rakNetGuid.IsUnassigned())
        return nullptr;
    for (auto& remote : m_Remotes)
        if (remote->active && remote->guid == target.rakNetGuid)
            return remote.get();
    return nullptr;
}

RakPeer::RemoteSystem* RakPeer::AddRemote(const SystemAddress& address, const RakNetGUID& guid, ConnectMode mode,
                                          int mtu, bool weInitiated, std::uint64_t now)
{
    // Unverified senders and real connections have separate limits, so a crowd of the former
    // cannot use up the latter. The caller must handle a null result.
    if (mode == kUnverifiedSender ? CountUnverified() >= kMaxUnverifiedSenders : CountConnections() >= m_MaxConnections)
        return nullptr;
    for (std::size_t i = 0; i < m_Remotes.size(); ++i)
    {
        RemoteSystem& remote = *m_Remotes[i];
        if (remote.active)
            continue;
        // Clears what the slot's previous user left behind, such as ping samples and addresses,
        // before the new values go in.
        remote = RemoteSystem();
        remote.active = true;
        remote.address = address;
        remote.address.systemIndex = static_cast<std::uint16_t>(i);
        remote.guid = guid;
        remote.mode = mode;
        remote.weInitiated = weInitiated;
        ReliabilityLayer::Settings settings;
        settings.mtu = mtu;
        settings.counterStart = m_Settings.counterStart;
        settings.timeoutMicroseconds = m_Settings.timeoutMilliseconds * 1000;
        settings.heldBytesBudget = m_Settings.heldBytesBudget;
        // With manual updates no worker wakes when a delayed acknowledgement falls due, so there
        // the delay is 0.
        settings.acknowledgementDelayMicroseconds =
            m_Settings.manualUpdate ? 0 : m_Settings.acknowledgementDelayMicroseconds;
        // One pool is shared by the layers of this peer, so its budget limits the data they hold
        // together, on top of each layer's own budget.
        m_HeldData.budget = m_Settings.totalHeldBytesBudget;
        settings.pool = &m_HeldData;
        remote.layer.reset(new ReliabilityLayer(settings, now));
        remote.connectionTime = now / 1000;
        remote.lastReliableSend = now / 1000;
        remote.nextPingTime = now / 1000;
        m_RemotesByAddress[address] = &remote;
        return &remote;
    }
    return nullptr;
}

bool RakPeer::SendToRemote(RemoteSystem& remote, const std::uint8_t* data, std::size_t bits, PacketPriority priority,
                           PacketReliability reliability, int orderingChannel, std::uint64_t nowMs)
{
    const std::uint64_t now = Clock().Microseconds();
    // False means the layer did not take the message; the connection itself stays as it is.
    if (!remote.layer->Send(data, bits, priority, reliability, orderingChannel, now))
        return false;
    // Puts off the reliable ping in UpdateRemote, as this message will test the link itself.
    if (IsReliableKind(reliability))
        remote.lastReliableSend = nowMs;
    // Out at once rather than at the worker's next round: the lock is held, and waking the worker
    // would cost a thread switch for every message.
    remote.layer->Update(now, [this, &remote](const std::uint8_t* datagram, std::size_t length) {
        m_Socket.SendTo(datagram, length, remote.address, false);
    });
    return true;
}

bool RakPeer::SendToRemote(RemoteSystem& remote, const BitStream& stream, PacketPriority priority,
                           PacketReliability reliability, int orderingChannel, std::uint64_t nowMs)
{
    return SendToRemote(remote, stream.GetData(), stream.GetNumberOfBitsUsed(), priority, reliability,
                        orderingChannel, nowMs);
}

void RakPeer::BeginClose(RemoteSystem& remote, bool sendNotification, int orderingChannel, PacketPriority priority,
                         std::uint64_t nowMs)
{
    if (!sendNotification)
    {
        CloseNow(remote, 0);
        return;
    }
    // Sent reliable and ordered, so it follows messages sent earlier that way on the same channel.
    // From here on Send refuses this remote, because its mode is no longer kConnected, and
    // UpdateRemote frees the slot once the layer has drained.
    const std::uint8_t notification = ID_DISCONNECTION_NOTIFICATION;
    SendToRemote(remote, &notification, 8, priority, RELIABLE_ORDERED, orderingChannel, nowMs);
    remote.mode = kDisconnectAsap;
}

void RakPeer::CloseNow(RemoteSystem& remote, std::uint8_t eventId)
{
    // Closing twice does nothing, so an event is not pushed a second time. The slot object
    // survives, which lets callers still test active through their reference, but its layer is
    // gone.
    if (!remote.active)
        return;
    if (eventId != 0)
        PushEvent(eventId, remote.address, remote.guid);
    m_RemotesByAddress.erase(remote.address);
    remote.active = false;
    remote.mode = kNoAction;
    remote.layer.reset();
}

unsigned RakPeer::CountIncoming() const
{
    unsigned count = 0;
    for (const auto& remote : m_Remotes)
        count += remote->active && !remote->weInitiated && remote->mode != kUnverifiedSender ? 1 : 0;
    return count;
}

unsigned RakPeer::CountConnections() const
{
    unsigned count = 0;
    for (const auto& remote : m_Remotes)
        count += remote->active && remote->mode != kUnverifiedSender ? 1 : 0;
    return count;
}

unsigned RakPeer::CountUnverified() const
{
    unsigned count = 0;
    for (const auto& remote : m_Remotes)
        count += remote->active && remote->mode == kUnverifiedSender ? 1 : 0;
    return count;
}

void RakPeer::MakeRoomForUnverified()
{
    // Called for its effect on AddRemote, which refuses a new unverified sender at this limit. The
    // one waiting longest is dropped without an event; on equal times the lower slot goes.
    if (CountUnverified() < kMaxUnverifiedSenders)
        return;
    RemoteSystem* oldest = nullptr;
    for (const auto& remote : m_Remotes)
        if (remote->active && remote->mode == kUnverifiedSender &&
            (oldest == nullptr || remote->connectionTime < oldest->connectionTime))
            oldest = remote.get();
    if (oldest != nullptr)
        CloseNow(*oldest, 0);
}

// Counts every active slot, unverified and closing ones included, unlike CountConnections.
// ShutDown relies on that to know when nothing is left.
unsigned RakPeer::GetConnectionCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    unsigned count = 0;
    for (const auto& remote : m_Remotes)
        count += remote->active ? 1 : 0;
    return count;
}

void RakPeer::Ban(const SystemAddress& address, std::uint64_t nowMs)
{
    // Keyed by the IP address without the port, so changing the port does not avoid a ban. Banning
    // again restarts the period.
    m_Bans[address.binaryAddress] = nowMs + m_Settings.timeoutMilliseconds;
}

bool RakPeer::IsBanned(const SystemAddress& address, std::uint64_t nowMs)
{
    auto it = m_Bans.find(address.binaryAddress);
    // The time is compared here too, because expired entries stay in the map until the next
    // Update.
    return it != m_Bans.end() && it->second > nowMs;
}

void RakPeer::ReportMalformed(const std::string& reason, const SystemAddress& sender, const std::string& detail)
{
    m_Malformed.Report(reason, sender.ToString(true), Clock().Milliseconds(), detail);
}

bool RakPeer::Connect(const char* host, std::uint16_t port, const char* password, int passwordLength,
                      unsigned socketIndex, unsigned attempts, unsigned intervalMilliseconds,
                      std::uint64_t timeoutMilliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Success means the attempt was queued, not that a connection exists; the outcome reaches the
    // application later as a packet. An address already connected or already being tried is
    // refused.
    if (!m_Active || host == nullptr)
        return false;
    SystemAddress address;
    if (!address.SetFromString(host))
        return false;
    address.port = port;
    if (FindRemoteByAddress(address) != nullptr)
        return false;
    for (const RequestedConnection& request : m_Requests)
        if (request.address == address)
            return false;
    RequestedConnection request;
    request.address = address;
    if (password != nullptr && passwordLength > 0)
        request.password.assign(password,
                                static_cast<std::size_t>(std::min(passwordLength, static_cast<int>(kMaxPasswordBytes))));
    request.attempts = attempts;
    request.interval = intervalMilliseconds;
    // Due at once: together with the Wake below, the first probe does not wait for the worker's
    // sleep to end.
    request.nextAttempt = Clock().Milliseconds();
    m_Requests.push_back(request);
    m_Socket.Wake();
    return true;
}

void RakPeer::CloseConnection(const AddressOrGUID& target, bool sendNotification, int orderingChannel,
                              PacketPriority priority)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_Active)
        return;
    // A pending attempt has no slot yet, so it is cancelled here by address, and no failure event
    // follows.
    m_Requests.erase(std::remove_if(m_Requests.begin(), m_Requests.end(),
                                    [&](const RequestedConnection& request) {
                                        return request.address == target.systemAddress;
                                    }),
                     m_Requests.end());
    RemoteSystem* remote = FindRemote(target);
    if (remote != nullptr)
        BeginClose(*remote, sendNotification, orderingChannel, priority, Clock().Milliseconds());
}

bool RakPeer::IsConnected(const AddressOrGUID& target, bool includeInProgress, bool includeDisconnecting)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Pending requests are known by address alone, so a target given by GUID cannot match one.
    if (includeInProgress && !target.systemAddress.IsUnassigned())
        for (const RequestedConnection& request : m_Requests)
            if (request.address == target.systemAddress)
                return true;
    RemoteSystem* remote = FindRemote(target);
    if (remote == nullptr)
        return false;
    switch (remote->mode)
    {
    case kConnected: return true;
    case kUnverifiedSender:
    case kRequestedConnection:
    case kHandlingConnectionRequest: return includeInProgress;
    case kDisconnectAsap:
    case kDisconnectAsapSilently:
    case kDisconnectOnNoAck: return includeDisconnecting;
    case kNoAction: break;
    }
    return false;
}

SystemAddress RakPeer::GetInternalAddress(const SystemAddress& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // An unassigned target asks about this peer itself; the external address and GUID getters
    // below follow the same rule. An unknown remote yields an unassigned value.
    if (target.IsUnassigned())
        return m_InternalAddresses[0];
    RemoteSystem* remote = FindRemoteByAddress(target);
    return remote != nullptr ? remote->theirInternalAddresses[0] : SystemAddress();
}

SystemAddress RakPeer::GetExternalAddress(const SystemAddress& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (target.IsUnassigned())
        return m_ExternalAddress;
    RemoteSystem* remote = FindRemoteByAddress(target);
    return remote != nullptr ? remote->myExternalAddress : SystemAddress();
}

RakNetGUID RakPeer::GetGuidFromAddress(const SystemAddress& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (target.IsUnassigned())
        return m_Guid;
    RemoteSystem* remote = FindRemoteByAddress(target);
    return remote != nullptr ? remote->guid : RakNetGUID();
}

SystemAddress RakPeer::GetBoundAddress() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Socket.GetBoundAddress();
}

int RakPeer::GetLowestPing(const AddressOrGUID& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    RemoteSystem* remote = FindRemote(target);
    return remote != nullptr ? remote->lowestPing : 0xFFFF;
}

bool RakPeer::GetClockDifferential(const AddressOrGUID& target, std::int64_t* differential)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    RemoteSystem* remote = FindRemote(target);
    if (remote == nullptr || remote->lowestPing == 0xFFFF)
        return false;
    // Takes the sample with the lowest ping, since a short trip leaves the least room for error in
    // a clock comparison. If no kept sample has that ping, the result is false and the output
    // stays untouched.
    for (const PingSample& sample : remote->pings)
    {
        if (sample.ping == remote->lowestPing)
        {
            *differential = sample.clockDifferential;
            return true;
        }
    }
    return false;
}

int RakPeer::GetMtu(const AddressOrGUID& target)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    RemoteSystem* remote = FindRemote(target);
    return remote != nullptr ? remote->layer->GetMtu() : 0;
}

// ---- Sending and receiving --------------------------------------------------------------------

std::uint32_t RakPeer::Send(const std::uint8_t* data, std::uint32_t lengthInBytes, PacketPriority priority,
                            PacketReliability reliability, int orderingChannel, const AddressOrGUID& target,
                            bool broadcast)
{
    BitStream stream(data, lengthInBytes, false);
    return Send(stream, priority, reliability, orderingChannel, target, broadcast);
}

std::uint32_t RakPeer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                            int orderingChannel, const AddressOrGUID& target, bool broadcast)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (!m_Active || stream.GetNumberOfBitsUsed() == 0)
        return 0;
    const std::uint64_t nowMs = Clock().Milliseconds();
    // In a broadcast the target names the system to leave out, for example the one a message came
    // from. The GUID is compared just when no address is given. The result is 1 if at least one
    // connection took the message.
    if (broadcast)
    {
        std::uint32_t sent = 0;
        for (auto& remote : m_Remotes)
        {
            if (!remote->active || remote->mode != kConnected)
                continue;
            if (remote->address == target.systemAddress || (target.systemAddress.IsUnassigned() &&
                                                             remote->guid == target.rakNetGuid))
                continue;
            sent |= SendToRemote(*remote, stream, priority, reliability, orderingChannel, nowMs) ? 1 : 0;
        }
        return sent;
    }
    // A send to this peer's own address or GUID arrives here.
    if ((!target.systemAddress.IsUnassigned() && target.systemAddress == m_Socket.GetBoundAddress()) ||
        (target.systemAddress.IsUnassigned() && target.rakNetGuid == m_Guid))
    {
        // Goes straight into the packet queue without a reliability layer, so priority,
        // reliability and channel have no effect here.
        PushPacket(stream.GetData(), stream.GetNumberOfBytesUsed(), stream.GetNumberOfBitsUsed(),
                   m_Socket.GetBoundAddress(), m_Guid);
        return 1;
    }
    RemoteSystem* remote = FindRemote(target);
    if (remote == nullptr || remote->mode != kConnected)
        return 0;
    return SendToRemote(*remote, stream, priority, reliability, orderingChannel, nowMs) ? 1 : 0;
}

void RakPeer::PushPacket(const std::uint8_t* data, std::size_t length, std::size_t bits, const SystemAddress& sender,
                         const RakNetGUID& guid)
{
    Packet* packet = new Packet;
    packet->systemAddress = sender;
    packet->guid = guid;
    // The bytes are copied, which frees the caller to reuse its buffer at once, as
    // ReceiveDatagrams does. The data pointer refers to the packet's own storage and lives as long
    // as the packet.
    packet->storage.assign(data, data + length);
    packet->data = packet->storage.data();
    packet->length = static_cast<std::uint32_t>(length);
    packet->bitSize = static_cast<std::uint32_t>(bits);
    std::lock_guard<std::mutex> lock(m_PacketMutex);
    m_Packets.push_back(packet);
}

void RakPeer::PushEvent(std::uint8_t id, const SystemAddress& sender, const RakNetGUID& guid)
{
    PushPacket(&id, 1, 8, sender, guid);
}

void RakPeer::PushOfflinePacket(const std::uint8_t* data, std::size_t length, const SystemAddress& sender,
                                const RakNetGUID& guid)
{
    {
        // Offline messages need no connection, so anyone could fill the queue with them; past the
        // limit they are dropped. The inner scope ends before PushPacket, which locks the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_PacketMutex);
        if (m_Packets.size() >= kMaxQueuedBeforeOfflineDropped)
            return;
    }
    PushPacket(data, length, length * 8, sender, guid);
}

Packet* RakPeer::TakeQueuedPacket()
{
    std::lock_guard<std::mutex> lock(m_PacketMutex);
    if (m_Packets.empty())
        return nullptr;
    Packet* packet = m_Packets.front();
    m_Packets.pop_front();
    return packet;
}

Packet* RakPeer::TakePacket()
{
    if (Packet* packet = TakeQueuedPacket())
        return packet;
    // Nothing waits: take what has arrived here (when the worker is not at it), so that an
    // application that asks often gets it without waiting for the worker to wake.
    if (m_Settings.manualUpdate)
        Pump();
    else
    {
        // Stored even if the lock is then not free, because it is what tells the worker to leave
        // datagrams to this thread.
        m_ApplicationReceiveTime.store(SteadyNanoseconds(), std::memory_order_relaxed);
        std::unique_lock<std::recursive_mutex> lock(m_Mutex, std::try_to_lock);
        if (lock.owns_lock())
            PumpForApplication();
    }
    // A second look, which also finds a packet the worker queued in the meantime.
    return TakeQueuedPacket();
}

Packet* RakPeer::ReceiveRaw()
{
    // Plug-ins are copied: one may detach itself (or another) while it runs.
    const std::vector<PluginInterface2*> plugins = m_Plugins;
    for (PluginInterface2* plugin : plugins)
        plugin->Update();
    for (;;)
    {
        Packet* packet = TakePacket();
        // Without plug-ins, or with an empty packet that has no identifier byte to read, there is
        // nothing to dispatch.
        if (packet == nullptr || m_Plugins.empty() || packet->length == 0)
            return packet;
        const std::uint8_t id = packet->data[0];
        bool consumed = false;
        for (PluginInterface2* plugin : std::vector<PluginInterface2*>(m_Plugins))
        {
            // Connection notices come before OnReceive, so a plug-in knows of the connection when
            // it sees the packet itself.
            if (id == ID_CONNECTION_REQUEST_ACCEPTED || id == ID_NEW_INCOMING_CONNECTION)
                plugin->OnNewConnection(packet->systemAddress, packet->guid, id == ID_NEW_INCOMING_CONNECTION);
            else if (id == ID_DISCONNECTION_NOTIFICATION || id == ID_CONNECTION_LOST)
                plugin->OnClosedConnection(packet->systemAddress, packet->guid);
            // The first plug-in to consume the packet ends the round: later ones get neither the
            // notice nor the packet, and the loop takes the next packet from the queue.
            if (plugin->OnReceive(packet) == RR_STOP_PROCESSING_AND_DEALLOCATE)
            {
                consumed = true;
                break;
            }
        }
        if (!consumed)
            return packet;
        ReleasePacket(packet);
    }
}

Packet* RakPeer::Receive()
{
    for (;;)
    {
        Packet* packet = ReceiveRaw();
        if (packet == nullptr)
            return nullptr;
        // A timestamped call has one identifier byte and 8 bytes of time in front, so its own
        // identifier is at index 9 and at least 10 bytes are needed.
        const bool isCall = (packet->length >= 1 && packet->data[0] == ID_RPC) ||
                            (packet->length >= 10 && packet->data[0] == ID_TIMESTAMP && packet->data[9] == ID_RPC);
        if (!isCall)
            return packet;
        // Calls run here on the application's thread, with neither mutex held by this method, and
        // are used up without being returned.
        HandleRpcPacket(packet->data, packet->length, packet->systemAddress);
        ReleasePacket(packet);
    }
}

void RakPeer::ReleasePacket(Packet* packet)
{
    delete packet;
}

// ---- Plug-ins and messages outside connections ------------------------------------------------

void RakPeer::AttachPlugin(PluginInterface2* plugin)
{
    // A plug-in is attached at most once. No lock guards m_Plugins, so attaching, detaching and
    // receiving belong on one thread.
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    // The peer is set before OnAttach, so the callback can already use it. DetachPlugin mirrors
    // this by clearing it after OnDetach.
    plugin->SetPeer(this);
    plugin->OnAttach();
}

void RakPeer::DetachPlugin(PluginInterface2* plugin)
{
    auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (it == m_Plugins.end())
        return;
    m_Plugins.erase(it);
    plugin->OnDetach();
    plugin->SetPeer(nullptr);
}

bool RakPeer::SendOutOfBand(const char* host, std::uint16_t port, const std::uint8_t* payload, std::uint32_t length)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    SystemAddress target;
    // The 26 bytes are the header written below: two identifier bytes, 8 for the GUID and 16 for
    // the magic. The payload may thus take up to kOutOfBandMaxBytes - 26 bytes.
    if (!m_Active || host == nullptr || !target.SetFromString(host) || port == 0 ||
        26u + length > static_cast<std::uint32_t>(kOutOfBandMaxBytes))
        return false;
    target.port = port;
    BitStream stream;
    stream.Write(static_cast<std::uint8_t>(ID_OUT_OF_BAND_INTERNAL));
    stream.Write(static_cast<std::uint8_t>(ID_OUT_OF_BAND_INTERNAL));
    BitStreamWriteGUID(stream, m_Guid);
    stream.WriteAlignedBytes(kOfflineMessageMagic, sizeof(kOfflineMessageMagic));
    stream.WriteBytes(payload, length);
    return m_Socket.SendTo(stream.GetData(), stream.GetNumberOfBytesUsed(), target, false) == KitSocket::kSent;
}

bool RakPeer::SetOfflinePingResponse(const std::uint8_t* data, std::uint32_t length)
{
    // A length of 0 is valid and clears the response; null data is accepted in that case alone.
    if (length > kMaxOfflinePingResponse || (length != 0 && data == nullptr))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_OfflinePingResponse.assign(data, data + length);
    return true;
}

bool RakPeer::SendRawDatagram(const SystemAddress& target, const std::uint8_t* data, std::uint32_t length)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // The bytes leave exactly as given, with no header and no resending. True means the socket
    // took them, not that they arrived.
    return m_Active && m_Socket.SendTo(data, length, target, false) == KitSocket::kSent;
}

void RakPeer::PushPacketToApplication(const std::uint8_t* data, std::uint32_t length, const SystemAddress& sender,
                                      const RakNetGUID& guid)
{
    // Queues the packet as if it had been received. It needs neither m_Mutex nor a running peer,
    // as PushPacket locks the queue itself.
    PushPacket(data, length, length * 8u, sender, guid);
}
