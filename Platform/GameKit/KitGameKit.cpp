#include "Platform/GameKit/KitGameKit.h"

#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace GameKit
{
const char* const kAudioCategoryPlayAndRecord = "PlayAndRecord";
const char* const kAudioCategorySoloAmbient = "SoloAmbient";

namespace
{
// Kit message carrying session data between connected peers.
const std::uint8_t kSessionDataMessage = 0x86;
// Layer messages (out of band) and adverts (answers to pings) start with these.
const std::uint8_t kLayerMagic[2] = {'G', 'K'};
// Tells our adverts from other answers to a ping. HandleAdvert drops an advert whose magic or
// version differs, so changing either cuts off sessions built with the old values.
const std::uint8_t kAdvertMagic[3] = {'V', 'G', 'K'};
const std::uint8_t kAdvertVersion = 1;
// Limit for one SendData call, without the leading message byte: 65536 data bytes go out as 65537.
const std::size_t kMaxSessionDataBytes = 64 * 1024;

// Steps of the agreement that precedes a kit connection. They travel unreliably, which is why
// requests are repeated and an accept is sent again when a request comes in twice.
enum LayerMessage : std::uint8_t
{
    kLayerRequest = 'R',
    kLayerAccept = 'A',
    kLayerDeny = 'D',
};

// Voice handshake carried as voice data.
enum VoiceMessage : std::uint8_t
{
    kVoiceStart = 'S',
    kVoiceStarted = 'A',
    kVoiceEnd = 'E',
};

// Accepts plain decimal digits only, at most 20 of them, so signs, spaces and overlong text are
// refused before the conversion. The unassigned GUID is refused as well, since it names no peer.
bool ParsePeerId(const std::string& text, RakNetGUID* guid)
{
    if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return guid->FromString(text.c_str()) && !guid->IsUnassigned();
}

std::string CleanName(const std::string& name)
{
    std::string out;
    for (char c : name)
    {
        if (out.size() >= KitSettings::kMaxDisplayNameBytes)
            break;
        // Printable ASCII only: a name travels to peers that show it.
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

// A name read from a peer: printable ASCII, at most the limit.
bool IsCleanPeerName(const std::uint8_t* data, std::size_t length)
{
    return length <= KitSettings::kMaxDisplayNameBytes &&
           std::all_of(data, data + length, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}
}  // namespace

// ---- Settings -----------------------------------------------------------------------------------

KitSettings KitSettings::FromEnvironment()
{
    KitSettings settings;
    // Reads a whole decimal number within the bounds. Unset or empty gives the fallback silently;
    // trailing text such as "80x" or a value out of range gives it with a warning.
    auto number = [](const char* name, long minimum, long maximum, long fallback) {
        const char* text = std::getenv(name);
        if (text == nullptr || *text == '\0')
            return fallback;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*end != '\0' || value < minimum || value > maximum)
        {
            WarningString(std::string("Ignoring ") + name + "=" + text + ": expected a number from " +
                          std::to_string(minimum) + " to " + std::to_string(maximum) + ".");
            return fallback;
        }
        return value;
    };
    if (const char* host = std::getenv("VEMTA_GAMEKIT_HOST"))
    {
        SystemAddress address;
        if (*host != '\0' && address.SetFromString(host))
            settings.host = address.ToString(false);
        else if (*host != '\0')
            WarningString(std::string("Ignoring VEMTA_GAMEKIT_HOST=") + host + ": not an IPv4 address.");
    }
    // The upper bound leaves room for the widest port range, so basePort + i stays within 16 bits
    // for each port tried.
    settings.basePort = static_cast<std::uint16_t>(number("VEMTA_GAMEKIT_PORT", 1024, 65535 - kMaxPorts, settings.basePort));
    settings.portCount = static_cast<int>(number("VEMTA_GAMEKIT_PORTS", 1, kMaxPorts, settings.portCount));
    if (const char* name = std::getenv("VEMTA_GAMEKIT_NAME"))
        settings.displayName = CleanName(name);
    // An unknown word leaves the default choice in place with a warning; an empty value does so
    // silently.
    if (const char* picker = std::getenv("VEMTA_GAMEKIT_PICKER"))
    {
        const std::string choice = picker;
        if (choice == "nearby")
            settings.picker = kPickNearby;
        else if (choice == "online")
            settings.picker = kPickOnline;
        else if (choice == "cancel")
            settings.picker = kPickCancel;
        else if (!choice.empty())
            WarningString("Ignoring VEMTA_GAMEKIT_PICKER=" + choice + ": expected nearby, online or cancel.");
    }
    return settings;
}

// ---- Session ------------------------------------------------------------------------------------

class KitSession : public Session
{
public:
    KitSession(KitServices& services, const std::string& displayName, int mode);
    ~KitSession() override;

    int GetSessionMode() const override { return m_Mode; }
    bool IsAvailable() const override { return m_Available; }
    void SetAvailable(bool available) override;
    std::string GetPeerId() const override { return m_Peer != nullptr ? m_OwnGuid.ToString() : ""; }
    std::string DisplayNameForPeer(const std::string& peerId) const override;
    void SetDelegate(SessionDelegate* delegate) override { m_Delegate = delegate; }
    void SetDataReceiveHandler(SessionDataReceiver* receiver) override { m_Receiver = receiver; }
    void ConnectToPeer(const std::string& peerId, double timeoutSeconds) override;
    bool AcceptConnectionFromPeer(const std::string& peerId, std::string* error) override;
    void DenyConnectionFromPeer(const std::string& peerId) override;
    void DisconnectFromAllPeers() override;
    bool SendData(const std::vector<std::uint8_t>& data, const std::vector<std::string>& peerIds, bool reliably,
                  std::string* error) override;

    void Pump();
    RakPeer* Peer() { return m_Peer.get(); }
    // Peers this session reported available and not yet connected, oldest first (the picker).
    std::vector<std::string> AvailablePeerIds() const;

private:
    enum Link
    {
        kLinkNone,
        kLinkRequesting,  // we asked
        kLinkRequested,   // they asked, we have not answered
        kLinkAccepted,    // both agree; the kit connection is being made
        kLinkConnected,
    };
    // What this session knows of one other session. The link field is the agreement between the
    // two sides, while dialing and kitLinked describe the kit connection underneath; the two can
    // differ for a while.
    struct Remote
    {
        SystemAddress address;
        std::string name;
        // What the last advert said. Alone it does not make a peer visible: TimedWork also wants
        // the advert to be recent.
        bool advertising = false;
        std::uint64_t lastAdvertMs = 0;
        // True while the delegate's last word on this peer is "available", so that each change is
        // told once.
        bool reportedAvailable = false;
        std::uint64_t availableSince = 0;
        Link link = kLinkNone;
        // When the current request or agreement expires. It has a meaning for the requesting,
        // requested and accepted links only.
        std::uint64_t deadlineMs = 0;
        std::uint64_t nextRequestMs = 0;
        // Our own Connect call is under way; cleared by LinkUp, LinkDown, DialFailed and Fail.
        bool dialing = false;
        bool kitLinked = false;
    };

    std::uint64_t Now() { return m_Clock.Milliseconds(); }
    const RakNetGUID& OwnGuid() const { return m_OwnGuid; }
    // A server does not look for others, it waits to be found.
    bool Browsing() const { return m_Available && m_Mode != kSessionServer; }
    void UpdateAdvert();
    void HandlePacket(const Packet& packet, std::uint64_t now);
    void HandleAdvert(const Packet& packet, std::uint64_t now);
    void HandleLayerMessage(const Packet& packet, std::uint64_t now);
    void LinkUp(const RakNetGUID& guid);
    void LinkDown(const RakNetGUID& guid, bool lost);
    void DialFailed(const SystemAddress& address);
    void TimedWork(std::uint64_t now);
    Remote* Find(const RakNetGUID& guid);
    Remote* FindOrAdd(const RakNetGUID& guid, const SystemAddress& sender, const char* what);
    void SendLayer(const Remote& remote, LayerMessage message);
    void MaybeDial(const RakNetGUID& guid, Remote& remote);
    void Fail(const RakNetGUID& guid, Remote& remote, const std::string& error);
    void Drop(const std::string& reason, const SystemAddress& sender, const std::string& detail = "");
    // Queues a delegate call for Pump. The closures capture this, which holds because the queue
    // belongs to the session and Pump stops delivering once the session is gone.
    void Later(std::function<void()> event) { m_Events.push_back(Event{std::move(event), RakNetGUID(), 0, 0}); }
    void LaterData(const RakNetGUID& from, const std::uint8_t* data, std::size_t length);

    // What Pump hands to the delegates, in order: a call, or (when call is empty) data from a peer
    // whose bytes lie in m_EventBytes. Data travels without a closure, a shared copy or a peer ID
    // per message, so that a busy connection allocates nothing once the buffers have grown.
    struct Event
    {
        std::function<void()> call;
        RakNetGUID from;
        std::size_t offset;
        std::size_t length;
    };

    KitServices& m_Services;
    KitClock& m_Clock;
    std::unique_ptr<RakPeer> m_Peer;
    RakNetGUID m_OwnGuid;
    std::string m_Name;
    int m_Mode;
    bool m_Available = false;
    // Pointers handed out by Find stay valid while other entries come and go, as std::map does not
    // move its nodes; only erasing that very entry ends them.
    std::map<RakNetGUID, Remote> m_Remotes;
    std::uint64_t m_NextAdvertMs = 0;
    // Read at delivery time and not when an event is queued, so a delegate set or removed in
    // between takes effect.
    SessionDelegate* m_Delegate = nullptr;
    SessionDataReceiver* m_Receiver = nullptr;
    std::vector<Event> m_Events;
    std::vector<std::uint8_t> m_EventBytes;
    // Reused by every send: the session data message and the connections it goes to.
    std::vector<std::uint8_t> m_SendBuffer;
    std::vector<RakNetGUID> m_SendTargets;
    // Shared so that the flag outlives the session: Pump holds a copy and reads it after each
    // delegate call.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

KitSession::KitSession(KitServices& services, const std::string& displayName, int mode)
    : m_Services(services), m_Clock(services.Settings().clock != nullptr ? *services.Settings().clock
                                                                       : SteadyKitClock::Instance()),
      m_Name(CleanName(displayName.empty() ? services.Settings().displayName : displayName)),
      m_Mode(mode >= kSessionServer && mode <= kSessionPeer ? mode : kSessionPeer)
{
    const KitSettings& settings = services.Settings();
    RakPeerSettings peerSettings;
    peerSettings.clock = settings.clock;
    peerSettings.manualUpdate = true;
    peerSettings.useShim = settings.useShim;
    peerSettings.shim = settings.shim;
    peerSettings.reportUnconnectedPings = false;
    // Takes the first free port of the range. With base 30000 and 4 ports it tries 30000 to 30003,
    // so sessions on one host settle on neighbouring ports where the others' pings reach them.
    for (int i = 0; i < settings.portCount && m_Peer == nullptr; ++i)
    {
        std::unique_ptr<RakPeer> peer(new RakPeer());
        peer->SetSettings(peerSettings);
        SocketDescriptor socket;
        socket.port = static_cast<std::uint16_t>(settings.basePort + i);
        socket.hostAddress = settings.host;
        if (peer->StartUp(KitSettings::kMaxKnownPeers, 0, &socket, 1, 0))
        {
            peer->SetMaxIncomingConnections(KitSettings::kMaxKnownPeers);
            // Asked with the unassigned address, the peer answers with its own GUID, which serves
            // as this session's peer ID.
            m_OwnGuid = peer->GetGuidFromAddress(UNASSIGNED_SYSTEM_ADDRESS);
            m_Peer = std::move(peer);
        }
    }
    if (m_Peer == nullptr)
    {
        const std::string error = "no free port from " + std::to_string(settings.basePort) + " to " +
                                  std::to_string(settings.basePort + settings.portCount - 1) + " on " + settings.host;
        // The delegate cannot be set yet while the constructor runs, so the error waits for the
        // first pump.
        Later([this, error] {
            if (m_Delegate != nullptr)
                m_Delegate->DidFailWithError(*this, error);
        });
    }
    UpdateAdvert();
    m_Services.Register(this);
}

// Unregisters first, so that the services no longer pump or feed this session, then closes its
// connections. No delegate is called from here; events still queued are dropped with the session.
KitSession::~KitSession()
{
    *m_Alive = false;
    m_Services.Unregister(this);
    if (m_Peer != nullptr)
    {
        DisconnectFromAllPeers();
        m_Peer->Pump();  // the leave notifications go out now
        m_Peer->ShutDown(0, 0, LOW_PRIORITY);
    }
}

void KitSession::SetAvailable(bool available)
{
    m_Available = available;
    UpdateAdvert();
    // Makes the next pump ping at once instead of waiting for the rest of the interval.
    m_NextAdvertMs = 0;
}

// Rebuilds the answer to pings: magic (3 bytes), version, mode, the available flag, name length,
// name. A name of 3 bytes gives 10 bytes in all. It has to run again whenever the mode, name or
// availability in it changes.
void KitSession::UpdateAdvert()
{
    if (m_Peer == nullptr)
        return;
    std::vector<std::uint8_t> advert(kAdvertMagic, kAdvertMagic + 3);
    advert.push_back(kAdvertVersion);
    advert.push_back(static_cast<std::uint8_t>(m_Mode));
    // A client answers with 0 even when available: others learn its name but do not list it.
    advert.push_back(m_Available && m_Mode != kSessionClient ? 1 : 0);
    advert.push_back(static_cast<std::uint8_t>(m_Name.size()));
    advert.insert(advert.end(), m_Name.begin(), m_Name.end());
    m_Peer->SetOfflinePingResponse(advert.data(), static_cast<std::uint32_t>(advert.size()));
}

std::string KitSession::DisplayNameForPeer(const std::string& peerId) const
{
    RakNetGUID guid;
    if (!ParsePeerId(peerId, &guid))
        return "";
    if (m_Peer != nullptr && guid == OwnGuid())
        return m_Name;
    auto it = m_Remotes.find(guid);
    return it != m_Remotes.end() ? it->second.name : "";
}

// Sorted by the time they were reported, with ties settled by the ID text. Peers already asking or
// being asked are left out.
std::vector<std::string> KitSession::AvailablePeerIds() const
{
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (const auto& entry : m_Remotes)
    {
        if (entry.second.reportedAvailable && entry.second.link == kLinkNone)
            found.emplace_back(entry.second.availableSince, entry.first.ToString());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> ids;
    for (const auto& entry : found)
        ids.push_back(entry.second);
    return ids;
}

KitSession::Remote* KitSession::Find(const RakNetGUID& guid)
{
    auto it = m_Remotes.find(guid);
    return it != m_Remotes.end() ? &it->second : nullptr;
}

// Returns the known entry, or adds one within the limit on known peers. The result is null when
// the table is full of peers still in use, and callers then ignore the packet. The sender's
// address is stored only for a new entry.
KitSession::Remote* KitSession::FindOrAdd(const RakNetGUID& guid, const SystemAddress& sender, const char* what)
{
    if (Remote* remote = Find(guid))
        return remote;
    if (m_Remotes.size() >= KitSettings::kMaxKnownPeers)
    {
        // Forget a peer that is only seen, never one we talk with.
        auto idle = std::find_if(m_Remotes.begin(), m_Remotes.end(), [](const std::pair<const RakNetGUID, Remote>& r) {
            return r.second.link == kLinkNone && !r.second.reportedAvailable && !r.second.kitLinked;
        });
        if (idle == m_Remotes.end())
        {
            Drop(std::string(what) + " from one peer too many", sender);
            return nullptr;
        }
        m_Remotes.erase(idle);
    }
    Remote& remote = m_Remotes[guid];
    remote.address = sender;
    return &remote;
}

// Reports input that is ignored. The reason is fixed text and the varying part goes into detail.
void KitSession::Drop(const std::string& reason, const SystemAddress& sender, const std::string& detail)
{
    m_Services.Malformed().Report(reason, sender.ToString(), Now(), detail);
}

// Asks a known peer for a connection, or agrees if that peer asked first. The outcome comes later
// through the delegate. A call while a request, an agreement or a connection already exists
// changes nothing, its timeout included.
void KitSession::ConnectToPeer(const std::string& peerId, double timeoutSeconds)
{
    RakNetGUID guid;
    Remote* remote = ParsePeerId(peerId, &guid) && m_Peer != nullptr ? Find(guid) : nullptr;
    if (remote == nullptr)
    {
        // Even this immediate failure is queued, so that the delegate is not called from inside
        // the caller's own call.
        Later([this, peerId] {
            if (m_Delegate != nullptr)
                m_Delegate->ConnectionWithPeerFailed(*this, peerId, "The peer is not available.");
        });
        return;
    }
    const std::uint64_t now = Now();
    // NaN, infinite, zero and negative timeouts become 10 seconds and long ones are cut to 600,
    // which keeps the conversion to milliseconds in range: 0.25 becomes 250, 1000 becomes 600000.
    const double seconds = std::isfinite(timeoutSeconds) && timeoutSeconds > 0 ? std::min(timeoutSeconds, 600.0) : 10.0;
    switch (remote->link)
    {
    case kLinkConnected:
    case kLinkAccepted:
    case kLinkRequesting: return;
    case kLinkRequested:  // they asked too: that is agreement
        remote->link = kLinkAccepted;
        remote->deadlineMs = now + static_cast<std::uint64_t>(seconds * 1000);
        SendLayer(*remote, kLayerAccept);
        MaybeDial(guid, *remote);
        return;
    case kLinkNone:
        remote->link = kLinkRequesting;
        remote->deadlineMs = now + static_cast<std::uint64_t>(seconds * 1000);
        remote->nextRequestMs = now + m_Services.Settings().requestRepeatMs;
        SendLayer(*remote, kLayerRequest);
        return;
    }
}

// Answers a peer's request with yes. The connection itself is made afterwards and reported as a
// connected state.
bool KitSession::AcceptConnectionFromPeer(const std::string& peerId, std::string* error)
{
    RakNetGUID guid;
    Remote* remote = ParsePeerId(peerId, &guid) ? Find(guid) : nullptr;
    // An already accepted link passes too: a delegate may call ConnectToPeer on the available
    // event, which accepts the waiting request, and then get the request event queued behind it.
    if (remote == nullptr || (remote->link != kLinkRequested && remote->link != kLinkAccepted))
    {
        if (error != nullptr)
            *error = "No connection request from peer " + peerId + ".";
        return false;
    }
    if (remote->link == kLinkRequested)
    {
        remote->link = kLinkAccepted;
        remote->deadlineMs = Now() + 10000;
    }
    // SendLayer needs m_Peer. It is set here, because entries in m_Remotes come from received
    // packets.
    SendLayer(*remote, kLayerAccept);
    MaybeDial(guid, *remote);
    return true;
}

void KitSession::DenyConnectionFromPeer(const std::string& peerId)
{
    RakNetGUID guid;
    Remote* remote = ParsePeerId(peerId, &guid) ? Find(guid) : nullptr;
    if (remote == nullptr || remote->link != kLinkRequested)
        return;
    // Back to no link, so the same peer may ask again later.
    remote->link = kLinkNone;
    SendLayer(*remote, kLayerDeny);
}

// Ends connections and pending agreements without queueing any delegate call. The entries stay,
// and since reportedAvailable is cleared, a peer that still advertises is reported available again
// by a later pump.
void KitSession::DisconnectFromAllPeers()
{
    if (m_Peer == nullptr)
        return;
    for (auto& entry : m_Remotes)
    {
        Remote& remote = entry.second;
        if (remote.kitLinked || remote.dialing)
            m_Peer->CloseConnection(AddressOrGUID(entry.first), true, 0, LOW_PRIORITY);
        remote.kitLinked = remote.dialing = false;
        remote.link = kLinkNone;
        remote.reportedAvailable = false;
    }
}

// Sends one message to several peers. IDs are checked before anything goes out, so a single
// unconnected peer means that nobody gets the data. An empty list succeeds without sending.
bool KitSession::SendData(const std::vector<std::uint8_t>& data, const std::vector<std::string>& peerIds,
                          bool reliably, std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error != nullptr)
            *error = text;
        return false;
    };
    if (m_Peer == nullptr)
        return fail("The session is not running.");
    if (data.size() > kMaxSessionDataBytes)
        return fail("The data is too large to send.");
    m_SendTargets.clear();
    for (const std::string& peerId : peerIds)
    {
        RakNetGUID guid;
        Remote* remote = ParsePeerId(peerId, &guid) ? Find(guid) : nullptr;
        if (remote == nullptr || remote->link != kLinkConnected)
            return fail("Peer " + peerId.substr(0, 64) + " is not connected.");
        m_SendTargets.push_back(guid);
    }
    // The leading byte is what HandlePacket switches on at the other end, where it is cut off
    // again before delivery.
    m_SendBuffer.assign(1, kSessionDataMessage);
    m_SendBuffer.insert(m_SendBuffer.end(), data.begin(), data.end());
    for (const RakNetGUID& guid : m_SendTargets)
    {
        // Send returns 0 when it fails. Peers earlier in the list have been served by then.
        if (m_Peer->Send(m_SendBuffer.data(), static_cast<std::uint32_t>(m_SendBuffer.size()), HIGH_PRIORITY,
                         reliably ? RELIABLE_ORDERED : UNRELIABLE, 0, AddressOrGUID(guid), false) == 0)
            return fail("The data could not be sent.");
    }
    return true;
}

// Message layout: magic (2 bytes), kind, mode, name length, name. HandleLayerMessage checks the
// total exactly, so both must change together. It goes to the address last seen, without a
// connection.
void KitSession::SendLayer(const Remote& remote, LayerMessage message)
{
    std::vector<std::uint8_t> bytes(kLayerMagic, kLayerMagic + 2);
    bytes.push_back(message);
    bytes.push_back(static_cast<std::uint8_t>(m_Mode));
    bytes.push_back(static_cast<std::uint8_t>(m_Name.size()));
    bytes.insert(bytes.end(), m_Name.begin(), m_Name.end());
    m_Peer->SendOutOfBand(remote.address.ToString(false).c_str(), remote.address.port, bytes.data(),
                          static_cast<std::uint32_t>(bytes.size()));
}

// Opens the kit connection if this side has the lower GUID. The other side does nothing here and
// waits for the incoming connection; the deadline of the accepted link covers the case that it
// does not come.
void KitSession::MaybeDial(const RakNetGUID& guid, Remote& remote)
{
    // One side opens the connection, so that crossing requests make one.
    if (remote.kitLinked || remote.dialing || !(OwnGuid() < guid))
        return;
    remote.dialing = m_Peer->Connect(remote.address.ToString(false).c_str(), remote.address.port, nullptr, 0, 0, 12,
                                     500, 0);
    if (!remote.dialing)
        Fail(guid, remote, "Could not connect to the peer.");
}

// Common end of an attempt that did not work: closes whatever part of the connection exists, frees
// the link for a new try and queues the failure. It does not erase the entry, so it may be called
// while m_Remotes is being walked.
void KitSession::Fail(const RakNetGUID& guid, Remote& remote, const std::string& error)
{
    if (remote.kitLinked || remote.dialing)
        m_Peer->CloseConnection(AddressOrGUID(guid), true, 0, LOW_PRIORITY);
    remote.kitLinked = remote.dialing = false;
    remote.link = kLinkNone;
    const std::string peerId = guid.ToString();
    Later([this, peerId, error] {
        if (m_Delegate != nullptr)
            m_Delegate->ConnectionWithPeerFailed(*this, peerId, error);
    });
}

// One frame of work: packets first, then the timers, then the queued events. Timers come after the
// packets so that an answer that has just arrived counts before its deadline is checked.
void KitSession::Pump()
{
    if (m_Peer != nullptr)
    {
        // Receive runs a round of the peer's work whenever nothing waits, so the loop ends only
        // after a round that brought nothing new.
        const std::uint64_t now = Now();
        while (Packet* packet = m_Peer->Receive())
        {
            // HandlePacket reads the first byte without asking, so empty packets must not reach
            // it.
            if (packet->length != 0)
                HandlePacket(*packet, now);
            m_Peer->ReleasePacket(packet);
        }
        TimedWork(now);
    }
    // Delegates may end this session: stop as soon as it is gone. Events they cause wait for the
    // next pump.
    std::vector<Event> events;
    std::vector<std::uint8_t> bytes;
    // The queue is moved into locals, which survive if a delegate destroys the session and do not
    // shift when a delegate queues more.
    events.swap(m_Events);
    bytes.swap(m_EventBytes);
    std::shared_ptr<bool> alive = m_Alive;
    RakNetGUID peerIdOf;
    std::string peerId;
    for (Event& event : events)
    {
        if (event.call)
            event.call();
        else if (m_Receiver != nullptr)
        {
            // A run of messages from one peer converts its GUID to text once; the string is made
            // again when the sender changes.
            if (peerId.empty() || event.from != peerIdOf)
            {
                peerIdOf = event.from;
                peerId = event.from.ToString();
            }
            m_Receiver->ReceiveData(bytes.data() + event.offset, event.length, peerId, *this);
        }
        // From here on no member may be touched if a delegate has destroyed the session. The
        // locals are still valid and are freed on return.
        if (!*alive)
            return;
    }
    // Keep the grown buffers for the next frame, unless a burst made them large.
    const std::size_t kKeptEventBytes = 256 * 1024;
    // Events queued during delivery already sit in m_Events and swapping would lose them, so the
    // old buffer is given back only when nothing is waiting.
    if (m_Events.empty() && events.capacity() * sizeof(Event) <= kKeptEventBytes)
    {
        events.clear();
        m_Events.swap(events);
    }
    if (m_EventBytes.empty() && bytes.capacity() <= kKeptEventBytes)
    {
        bytes.clear();
        m_EventBytes.swap(bytes);
    }
}

// Copies the bytes, because the packet is released before delivery. The start is kept as an
// offset, since growing the buffer may move it: messages of 5 and 3 bytes get offsets 0 and 5.
void KitSession::LaterData(const RakNetGUID& from, const std::uint8_t* data, std::size_t length)
{
    m_Events.push_back(Event{std::function<void()>(), from, m_EventBytes.size(), length});
    m_EventBytes.insert(m_EventBytes.end(), data, data + length);
}

// Sorts packets by their first byte. The failure replies share one path because they mean the same
// here: our dial did not succeed. Unknown kinds are ignored.
void KitSession::HandlePacket(const Packet& packet, std::uint64_t now)
{
    switch (packet.data[0])
    {
    case ID_UNCONNECTED_PONG: HandleAdvert(packet, now); return;
    case ID_OUT_OF_BAND_INTERNAL: HandleLayerMessage(packet, now); return;
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_NEW_INCOMING_CONNECTION: LinkUp(packet.guid); return;
    case ID_DISCONNECTION_NOTIFICATION: LinkDown(packet.guid, false); return;
    case ID_CONNECTION_LOST: LinkDown(packet.guid, true); return;
    case ID_CONNECTION_ATTEMPT_FAILED:
    case ID_ALREADY_CONNECTED:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_CONNECTION_BANNED:
    case ID_INVALID_PASSWORD:
    case ID_INCOMPATIBLE_PROTOCOL_VERSION:
    case ID_IP_RECENTLY_CONNECTED: DialFailed(packet.systemAddress); return;
    case kSessionDataMessage:
    {
        Remote* remote = Find(packet.guid);
        // The link turns connected as soon as the kit reports it, so data following in the same
        // pump is taken, and it is queued behind the connected event.
        if (remote == nullptr || remote->link != kLinkConnected)
        {
            Drop("data from a peer that is not connected", packet.systemAddress);
            return;
        }
        LaterData(packet.guid, packet.data + 1, packet.length - 1);
        return;
    }
    default: return;
    }
}

// Takes a peer's answer to our ping. It only records what was said; TimedWork decides whether that
// makes the peer appear or disappear.
void KitSession::HandleAdvert(const Packet& packet, std::uint64_t now)
{
    // ID, 8 time bytes, then the advert.
    const std::uint8_t* advert = packet.data + 9;
    const std::size_t length = packet.length >= 9 ? packet.length - 9 : 0;
    // The length test comes first, as the later ones read fixed positions. The total must match
    // the name length exactly: a 3-byte name needs 10 advert bytes, which makes a packet of 19.
    if (length < 7 || !std::equal(kAdvertMagic, kAdvertMagic + 3, advert) || advert[3] != kAdvertVersion ||
        advert[4] > kSessionPeer || advert[5] > 1 || length != 7u + advert[6] || !IsCleanPeerName(advert + 7, advert[6]))
    {
        Drop("advert unreadable", packet.systemAddress, std::to_string(length) + " bytes");
        return;
    }
    // The peer's own advert and one without a GUID are skipped silently; they are not worth a
    // report.
    if (packet.guid.IsUnassigned() || packet.guid == OwnGuid())
        return;
    Remote* remote = FindOrAdd(packet.guid, packet.systemAddress, "advert");
    if (remote == nullptr)
        return;
    // While a kit connection stands its address is kept, so an answer from elsewhere cannot
    // redirect it.
    if (!remote->kitLinked)
        remote->address = packet.systemAddress;
    remote->name.assign(reinterpret_cast<const char*>(advert + 7), advert[6]);
    remote->advertising = advert[5] == 1;
    remote->lastAdvertMs = now;
}

// Handles request, accept and deny. Accept and deny count only while we are asking that peer; a
// request may add a peer that has not been seen before.
void KitSession::HandleLayerMessage(const Packet& packet, std::uint64_t now)
{
    // ID, then the layer message: magic, kind, mode, name length, name.
    const std::uint8_t* message = packet.data + 1;
    const std::size_t length = packet.length - 1;
    if (length < 5 || message[0] != kLayerMagic[0] || message[1] != kLayerMagic[1] || message[3] > kSessionPeer ||
        length != 5u + message[4] || !IsCleanPeerName(message + 5, message[4]) ||
        (message[2] != kLayerRequest && message[2] != kLayerAccept && message[2] != kLayerDeny))
    {
        Drop("session message unreadable", packet.systemAddress, std::to_string(length) + " bytes");
        return;
    }
    const RakNetGUID guid = packet.guid;
    if (guid.IsUnassigned() || guid == OwnGuid())
        return;
    if (message[2] != kLayerRequest)
    {
        Remote* remote = Find(guid);
        if (remote == nullptr || remote->link != kLinkRequesting)
            return;  // an answer nobody asked for
        if (message[2] == kLayerAccept)
        {
            // The deadline set when asking keeps running, so the timeout covers the agreement and
            // the connection together.
            remote->link = kLinkAccepted;
            MaybeDial(guid, *remote);
        }
        else
        {
            Fail(guid, *remote, "The peer declined the connection.");
        }
        return;
    }
    // A server takes requests only from clients, a client from nobody (it browses; it is not found).
    if (m_Mode == kSessionClient || (m_Mode == kSessionServer && message[3] == kSessionServer))
    {
        Drop("connection request this session does not take", packet.systemAddress);
        return;
    }
    Remote* remote = FindOrAdd(guid, packet.systemAddress, "connection request");
    if (remote == nullptr)
        return;
    if (!remote->kitLinked)
        remote->address = packet.systemAddress;
    // Fills in a missing name only; a name taken from an advert stays.
    if (remote->name.empty())
        remote->name.assign(reinterpret_cast<const char*>(message + 5), message[4]);
    switch (remote->link)
    {
    case kLinkNone:
    {
        remote->link = kLinkRequested;
        // The application has 10 seconds to answer. After that TimedWork drops the request
        // silently.
        remote->deadlineMs = now + 10000;
        const std::string peerId = guid.ToString();
        // A peer that asks is there: one this session would find is reported available first,
        // even when its advert has not come in yet.
        if (Browsing() && message[3] != kSessionClient && !remote->reportedAvailable)
        {
            // Counts as a fresh advert. Without this the next TimedWork would see no recent advert
            // and report the peer unavailable again.
            remote->advertising = true;
            remote->lastAdvertMs = now;
            remote->reportedAvailable = true;
            remote->availableSince = now;
            Later([this, peerId] {
                if (m_Delegate != nullptr)
                    m_Delegate->PeerDidChangeState(*this, peerId, kPeerAvailable);
            });
        }
        Later([this, peerId] {
            if (m_Delegate != nullptr)
                m_Delegate->DidReceiveConnectionRequest(*this, peerId);
        });
        return;
    }
    case kLinkRequesting:  // crossing requests: both agree
        remote->link = kLinkAccepted;
        SendLayer(*remote, kLayerAccept);
        MaybeDial(guid, *remote);
        return;
    case kLinkAccepted: SendLayer(*remote, kLayerAccept); return;  // our answer was lost
    // A repeated request, which the delegate has already heard about.
    case kLinkRequested:
    case kLinkConnected: return;
    }
}

// The kit reports a connection, dialled by either side. It is accepted if we agreed to it or are
// still asking.
void KitSession::LinkUp(const RakNetGUID& guid)
{
    Remote* remote = Find(guid);
    // The requesting state counts because the other side dials only after accepting: if its accept
    // was lost, the connection itself is the answer.
    if (remote == nullptr || (remote->link != kLinkAccepted && remote->link != kLinkRequesting))
    {
        // A connection nobody agreed to.
        m_Peer->CloseConnection(AddressOrGUID(guid), false, 0, LOW_PRIORITY);
        if (remote != nullptr)
            remote->kitLinked = remote->dialing = false;
        return;
    }
    remote->kitLinked = true;
    remote->dialing = false;
    remote->link = kLinkConnected;
    // Connected replaces available. Once the connection ends, the peer has to be reported
    // available anew.
    remote->reportedAvailable = false;
    const std::string peerId = guid.ToString();
    Later([this, peerId] {
        if (m_Delegate != nullptr)
            m_Delegate->PeerDidChangeState(*this, peerId, kPeerConnected);
    });
}

// Ends a link whose kit connection is gone. A connected peer is reported as disconnected; an
// attempt still in progress is reported as failed, with a text that depends on lost.
void KitSession::LinkDown(const RakNetGUID& guid, bool lost)
{
    Remote* remote = Find(guid);
    if (remote == nullptr)
        return;
    // Cleared before Fail is reached, which would otherwise try to close a connection that no
    // longer exists.
    remote->kitLinked = remote->dialing = false;
    // Its last advert came from before it left: it is found again only by a fresh one.
    remote->advertising = false;
    if (remote->link == kLinkConnected)
    {
        remote->link = kLinkNone;
        const std::string peerId = guid.ToString();
        Later([this, peerId] {
            if (m_Delegate != nullptr)
                m_Delegate->PeerDidChangeState(*this, peerId, kPeerDisconnected);
        });
    }
    else if (remote->link == kLinkAccepted || remote->link == kLinkRequesting)
    {
        Fail(guid, *remote, lost ? "The connection was lost." : "The peer left.");
    }
}

// Finds the peer by the address we dialled and not by GUID. The dialing test skips an entry with
// the same address that has no attempt running.
void KitSession::DialFailed(const SystemAddress& address)
{
    for (auto& entry : m_Remotes)
    {
        if (entry.second.address == address && entry.second.dialing)
        {
            entry.second.dialing = false;
            if (entry.second.link == kLinkAccepted || entry.second.link == kLinkRequesting)
                Fail(entry.first, entry.second, "Could not connect to the peer.");
            return;
        }
    }
}

// Pings for adverts, expires links, repeats requests and reports peers that appear or vanish. Runs
// only when m_Peer exists. The delegate calls are queued, so m_Remotes does not change under the
// loop.
void KitSession::TimedWork(std::uint64_t now)
{
    const KitSettings& settings = m_Services.Settings();
    if (Browsing() && now >= m_NextAdvertMs)
    {
        m_NextAdvertMs = now + settings.advertIntervalMs;
        // Its own port is left out so that the session does not ping itself.
        const std::uint16_t ownPort = m_Peer->GetBoundAddress().port;
        for (int i = 0; i < settings.portCount; ++i)
        {
            const std::uint16_t port = static_cast<std::uint16_t>(settings.basePort + i);
            if (port != ownPort)
                m_Peer->PingUnconnected(settings.host.c_str(), port, false, 0);
        }
    }
    for (auto& entry : m_Remotes)
    {
        const RakNetGUID& guid = entry.first;
        Remote& remote = entry.second;
        if ((remote.link == kLinkRequesting || remote.link == kLinkAccepted) && now >= remote.deadlineMs)
        {
            Fail(guid, remote, "The connection timed out.");
            // The entry is done for this round; whether the peer is visible is looked at in the
            // next pump.
            continue;
        }
        // An unanswered request ends without a delegate call.
        if (remote.link == kLinkRequested && now >= remote.deadlineMs)
            remote.link = kLinkNone;
        // Requests are repeated until an answer or the deadline, since a single datagram may get
        // lost.
        if (remote.link == kLinkRequesting && now >= remote.nextRequestMs)
        {
            remote.nextRequestMs = now + settings.requestRepeatMs;
            SendLayer(remote, kLayerRequest);
        }
        // With a stale time of 3000 ms, an advert seen at 10000 keeps the peer visible up to
        // 12999. Turning availability off hides the peers in the same way.
        const bool visible = Browsing() && remote.advertising && now < remote.lastAdvertMs + settings.staleAfterMs;
        const std::string peerId = guid.ToString();
        if (visible && !remote.reportedAvailable && remote.link == kLinkNone)
        {
            remote.reportedAvailable = true;
            remote.availableSince = now;
            Later([this, peerId] {
                if (m_Delegate != nullptr)
                    m_Delegate->PeerDidChangeState(*this, peerId, kPeerAvailable);
            });
        }
        else if (!visible && remote.reportedAvailable && remote.link != kLinkConnected)
        {
            // A connected peer is exempt, as its adverts no longer matter. One with a request
            // pending can still be reported unavailable.
            remote.reportedAvailable = false;
            Later([this, peerId] {
                if (m_Delegate != nullptr)
                    m_Delegate->PeerDidChangeState(*this, peerId, kPeerUnavailable);
            });
        }
    }
}

// ---- Picker stand-in ----------------------------------------------------------------------------

class KitServices::KitPicker : public PeerPicker
{
public:
    explicit KitPicker(KitServices& services) : m_Services(services) {}

    // Starts over: an earlier session is dropped, and nothing is shown or decided until the next
    // Pump, so the delegate is not called from inside Show.
    void Show(int connectionTypesMask, PeerPickerDelegate* delegate) override
    {
        m_Delegate = delegate;
        m_Mask = connectionTypesMask;
        m_Session.reset();
        m_Retired = std::move(m_Delegating);
    }

    void Dismiss() override
    {
        // Without a delegate Pump does nothing more, so neither a choice nor a session follows.
        m_Delegate = nullptr;
        m_Session.reset();
        // Dismissing may come from inside the delegating object's own callback (the hand-over):
        // it is freed on the next pump.
        m_Retired = std::move(m_Delegating);
    }

    void Pump()
    {
        // Runs outside any session callback, so the old delegating object is no longer on the call
        // stack.
        m_Retired.reset();
        if (m_Delegate == nullptr)
            return;
        PickerChoice choice = m_Services.Settings().picker;
        // The configured choice must be among the types the caller offered; online without its bit
        // in the mask ends as a cancel.
        if (choice == kPickOnline && (m_Mask & kConnectionTypeOnline) == 0)
            choice = kPickCancel;
        PeerPickerDelegate* delegate = m_Delegate;
        if (choice == kPickCancel)
        {
            // Cleared before the call, so that the delegate may call Show again from inside it
            // without its new value being wiped afterwards.
            m_Delegate = nullptr;
            delegate->PickerDidCancel();
            return;
        }
        if (choice == kPickOnline)
        {
            m_Delegate = nullptr;
            delegate->PickerDidSelectConnectionType(kConnectionTypeOnline);
            return;
        }
        if (m_Session == nullptr)
        {
            // Made once per Show. The empty name falls back to the configured display name, and
            // the session registers itself in time to be pumped in this same frame.
            m_Session.reset(new KitSession(m_Services, "", kSessionPeer));
            m_Delegating.reset(new Delegating(*this));
            m_Session->SetDelegate(m_Delegating.get());
            m_Session->SetAvailable(true);
        }
    }

private:
    // Connects to the first peer found and accepts the first request; hands the session over once
    // a peer is connected.
    class Delegating : public SessionDelegate
    {
    public:
        explicit Delegating(KitPicker& picker) : m_Picker(picker) {}
        void PeerDidChangeState(Session& session, const std::string& peerId, PeerState state) override
        {
            if (state == kPeerAvailable && !m_Asked)
            {
                // One request at a time; a failure clears the flag, and the next peer reported
                // available is asked.
                m_Asked = true;
                session.ConnectToPeer(peerId, 10.0);
            }
            else if (state == kPeerConnected)
            {
                m_Picker.HandOver(peerId);
            }
        }
        void DidReceiveConnectionRequest(Session& session, const std::string& peerId) override
        {
            // Accepting twice does no harm: if ConnectToPeer has already agreed to this peer, the
            // accept is just sent again.
            session.AcceptConnectionFromPeer(peerId, nullptr);
        }
        void ConnectionWithPeerFailed(Session&, const std::string&, const std::string&) override { m_Asked = false; }
        void DidFailWithError(Session&, const std::string& error) override
        {
            ErrorString("Peer picker: " + error);
        }

    private:
        KitPicker& m_Picker;
        bool m_Asked = false;
    };

    // Gives the connected session to the delegate. This runs inside that session's own Pump, which
    // notices through its alive flag if the session is destroyed here.
    void HandOver(const std::string& peerId)
    {
        PeerPickerDelegate* delegate = m_Delegate;
        m_Delegate = nullptr;
        // Ownership leaves the picker first, so a Dismiss from the callback cannot destroy the
        // session that was handed over. With no delegate it is destroyed when this function ends.
        std::unique_ptr<Session> session(m_Session.release());
        // The picker's helper must hear nothing more from a session it has given away.
        session->SetDelegate(nullptr);
        if (delegate != nullptr)
            delegate->PickerDidConnectPeer(peerId, std::move(session));
    }

    KitServices& m_Services;
    PeerPickerDelegate* m_Delegate = nullptr;
    int m_Mask = 0;
    std::unique_ptr<KitSession> m_Session;
    std::unique_ptr<Delegating> m_Delegating;
    std::unique_ptr<Delegating> m_Retired;
};

// ---- Voice stand-in -----------------------------------------------------------------------------

class KitServices::KitVoice : public VoiceChatService
{
public:
    void SetClient(VoiceChatClient* client) override { m_Client = client; }

    // Begins the handshake: S goes out, the other side answers A, and both then report the start.
    // True means that the request was handed to the client, not that the chat has started.
    bool StartVoiceChat(const std::string& participantId, std::string* error) override
    {
        if (m_Client == nullptr)
        {
            if (error != nullptr)
                *error = "The voice chat service has no client.";
            return false;
        }
        // Noted before sending, so that an answer arriving during the send is recognised.
        m_Starting.insert(participantId);
        m_Client->VoiceChatSendData({kVoiceStart}, participantId);
        return true;
    }

    void StopVoiceChat(const std::string& participantId) override
    {
        m_Starting.erase(participantId);
        // Stopping a chat that was only being started ends here, without a message or a callback.
        if (m_Started.erase(participantId) == 0)
            return;
        if (m_Client != nullptr)
        {
            m_Client->VoiceChatSendData({kVoiceEnd}, participantId);
            m_Client->VoiceChatDidStop(participantId);
        }
    }

    // Handles the one-byte handshake messages; data of another size is ignored. The other side's
    // start is agreed to at once, without asking the client.
    void ReceivedData(const std::vector<std::uint8_t>& data, const std::string& participantId) override
    {
        if (m_Client == nullptr || data.size() != 1)
            return;
        switch (data[0])
        {
        case kVoiceStart:
            m_Client->VoiceChatSendData({kVoiceStarted}, participantId);
            Started(participantId);
            return;
        case kVoiceStarted:
            // An answer counts only if we asked, so a late one after StopVoiceChat does not start
            // the chat.
            if (m_Starting.count(participantId) != 0)
                Started(participantId);
            return;
        case kVoiceEnd:
            m_Starting.erase(participantId);
            if (m_Started.erase(participantId) != 0)
                m_Client->VoiceChatDidStop(participantId);
            return;
        default: return;
        }
    }

    void SetInputMeteringEnabled(bool) override {}
    void SetOutputMeteringEnabled(bool) override {}
    float InputMeterLevel() const override { return 0.0f; }
    float OutputMeterLevel() const override { return 0.0f; }
    void SetRemoteParticipantVolume(float volume) override
    {
        // NaN and infinities leave the volume as it was; other values are clamped, so 1.7 becomes
        // 1 and -0.2 becomes 0.
        if (std::isfinite(volume))
            m_Volume = std::min(1.0f, std::max(0.0f, volume));
    }
    float RemoteParticipantVolume() const override { return m_Volume; }

private:
    // The insert result tells whether the participant is new, so the client hears of a start once
    // even when both sides asked at the same time.
    void Started(const std::string& participantId)
    {
        m_Starting.erase(participantId);
        if (m_Started.insert(participantId).second)
            m_Client->VoiceChatDidStart(participantId);
    }

    VoiceChatClient* m_Client = nullptr;
    std::set<std::string> m_Starting;
    std::set<std::string> m_Started;
    float m_Volume = 1.0f;
};

// Remembers a valid category and has no effect on sound; activating reports success whatever the
// argument.
class KitServices::KitAudio : public AudioSession
{
public:
    bool SetCategory(const std::string& category, std::string* error) override
    {
        if (category != kAudioCategoryPlayAndRecord && category != kAudioCategorySoloAmbient)
        {
            if (error != nullptr)
                *error = "Unknown audio session category '" + category + "'.";
            return false;
        }
        m_Category = category;
        return true;
    }
    bool SetActive(bool, std::string*) override { return true; }

private:
    std::string m_Category = kAudioCategorySoloAmbient;
};

// ---- Services -----------------------------------------------------------------------------------

KitServices::KitServices(const KitSettings& settings)
    : m_Settings(settings), m_Malformed("peer-to-peer input"), m_Picker(new KitPicker(*this)),
      m_Voice(new KitVoice()), m_Audio(new KitAudio())
{
    // Applied here as well as when reading the environment, because settings may be built by hand.
    // At least one port is needed for a session to start.
    m_Settings.portCount = std::max(1, std::min<int>(m_Settings.portCount, KitSettings::kMaxPorts));
    m_Settings.displayName = CleanName(m_Settings.displayName);
}

KitServices::~KitServices()
{
    // The picker may still own a session whose destructor unregisters itself here, so it has to go
    // while the other members exist.
    m_Picker.reset();
}

// The session ID is not used: sessions find each other by host and ports alone. The caller owns
// the result.
std::unique_ptr<Session> KitServices::CreateSession(const std::string&, const std::string& displayName, int mode)
{
    return std::unique_ptr<Session>(new KitSession(*this, displayName, mode));
}

PeerPicker& KitServices::Picker()
{
    return *m_Picker;
}

VoiceChatService& KitServices::VoiceChat()
{
    return *m_Voice;
}

AudioSession& KitServices::Audio()
{
    return *m_Audio;
}

void KitServices::Register(KitSession* session)
{
    m_Sessions.insert(session);
}

void KitServices::Unregister(KitSession* session)
{
    m_Sessions.erase(session);
}

void KitServices::HandleDatagram(Session& session, const std::uint8_t* data, std::size_t length,
                                 const SystemAddress& sender)
{
    // Feeds a datagram to the session's peer as though it came from the network. A session of
    // another class, an unregistered one or one without a peer is ignored.
    KitSession* kit = dynamic_cast<KitSession*>(&session);
    if (kit != nullptr && m_Sessions.count(kit) != 0 && kit->Peer() != nullptr)
        kit->Peer()->HandleDatagram(data, length, sender);
}

void KitServices::HandleKitMessage(Session& session, const std::uint8_t* data, std::size_t length,
                                   const SystemAddress& sender, const RakNetGUID& guid)
{
    KitSession* kit = dynamic_cast<KitSession*>(&session);
    // Puts a finished message into the peer's queue, to be read by the next Pump. Empty messages
    // are refused, since a message is known by its first byte.
    if (kit != nullptr && m_Sessions.count(kit) != 0 && kit->Peer() != nullptr && length != 0)
        kit->Peer()->PushPacketToApplication(data, static_cast<std::uint32_t>(length), sender, guid);
}

void KitServices::Pump()
{
    // Before the sessions, so that one the picker makes now is already in the set copied below.
    m_Picker->Pump();
    // A session may end another one while it delivers: pump only those still registered.
    const std::vector<KitSession*> sessions(m_Sessions.begin(), m_Sessions.end());
    for (KitSession* session : sessions)
    {
        // Looks up the pointer without following it, since the session may have been destroyed
        // earlier in this loop.
        if (m_Sessions.count(session) != 0)
            session->Pump();
    }
}

namespace
{
Services* gInstalled = nullptr;
}

Services& GetServices()
{
    if (gInstalled != nullptr)
        return *gInstalled;
    // The environment is read once, on the first call with nothing installed; changes to it after
    // that have no effect.
    static KitServices services(KitSettings::FromEnvironment());
    return services;
}

// The installed object must stay alive until another one or null is set, as only the pointer is
// kept.
void SetServices(Services* services)
{
    gInstalled = services;
}
}  // namespace GameKit
