/*
 * Runs one reachability test at a time as a small state machine over its own peer. RunTest starts
 * the peer, connects to the tester service and sets the phase; Update, called repeatedly, receives
 * packets and acts on them by phase until a verdict or a timeout returns the phase to idle. In the
 * NAT phase the accepted connection starts type detection, while in the public phase it sends the
 * service a port to try. The verdict stays in m_Result, so later Update calls keep returning it.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkServiceSettings.h"
#include "Runtime/Network/NetworkUtility.h"

namespace
{
// Serves both as the time limit of a running test and as the time an error blocks a new one; both
// are counted from m_StartTime.
const std::uint64_t kTestSeconds = 10;
enum { kIdle = 0, kNatTest = 1, kPublicTest = 2 };
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const SystemAddress& tester)
    : m_Manager(manager), m_Result(kUndetermined), m_Phase(kIdle), m_Peer(RakNetworkFactory::GetRakPeerInterface()),
      m_Address(tester), m_StartTime(0)
{
    // A caller's address wins over the configured one. When the configured host cannot be resolved
    // the error is reported, but the object is still built.
    if (m_Address.IsUnassigned())
    {
        const ServiceEndpoint endpoint = NetworkServiceSettings::FromEnvironment().connectionTester;
        if (m_Address.SetFromString(endpoint.host.c_str()))
            m_Address.port = endpoint.port;
        else
            m_Manager.NetworkError("Cannot resolve connection tester address, you must be connected to the internet "
                                   "before performing this or set the address to something accessible to you.");
    }
    m_Peer->AttachPlugin(&m_Detection);
}

ConnectionTester::~ConnectionTester()
{
    // The plug-in is a member and outlives this body, so it is detached while the peer still
    // exists.
    m_Peer->DetachPlugin(&m_Detection);
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

int ConnectionTester::RunTest(bool forceNat)
{
    const std::uint64_t now = m_Manager.GetWallClockSeconds();
    // This comes before the phase check and counts from the start of the failed test: with a start
    // at second 100, calls up to second 110 return kError and one at 111 may start anew.
    if (m_Result == kError)
    {
        // An error blocks new tests for a while, so that a failing service is not hammered.
        if (now - m_StartTime <= kTestSeconds)
            return kError;
        m_StartTime = now;
        m_Result = kUndetermined;
    }
    if (m_Phase != kIdle)
        return kUndetermined;
    // Finish shuts the peer down after a verdict, so a later test usually has to start it again
    // here.
    if (!m_Peer->IsActive())
    {
        if (RakPeer* peer = dynamic_cast<RakPeer*>(m_Peer))
            peer->SetSettings(m_Manager.GetPeerOptions().peer);
        SocketDescriptor socket;
        socket.hostAddress = m_Manager.GetPeerOptions().bindAddress;
        if (!m_Peer->StartUp(2, 1, &socket, 1, -99999))
        {
            m_Manager.NetworkError("Failed to initialize network connection before NAT test.");
            return kError;
        }
    }
    m_StartTime = now;
    // forceNat selects the NAT test even on a machine with a public address.
    if (!HasPublicAddress() || forceNat)
    {
        if (!m_Peer->IsConnected(m_Address, false, false))
        {
            m_Manager.NetworkInfo("Connecting to connection tester at " + m_Address.ToString());
            if (!m_Peer->Connect(m_Address.ToString(false).c_str(), m_Address.port, nullptr, 0, 0, 12, 500, 0))
            {
                m_Manager.NetworkError("Failed to connect to connection tester during NAT test.\n");
                return kError;
            }
        }
        // The phase changes only once the connection attempt is under way, so a failed Connect
        // leaves the tester idle and RunTest can be called again.
        m_Phase = kNatTest;
        return kUndetermined;
    }
    m_Manager.NetworkInfo("Starting public address connection test\n");
    // Without a server there is no port to try. The verdict is stored, yet this call still returns
    // kUndetermined; the next Update delivers kPublicIPNoServerStarted.
    if (!m_Manager.IsServer())
    {
        m_Result = kPublicIPNoServerStarted;
        m_Phase = kIdle;
        m_Peer->ShutDown(200, 0, LOW_PRIORITY);
        return kUndetermined;
    }
    if (!m_Peer->Connect(m_Address.ToString(false).c_str(), m_Address.port, nullptr, 0, 0, 12, 500, 0))
    {
        m_Manager.NetworkError("Failed to connect the connection tester.\n");
        return kError;
    }
    m_Phase = kPublicTest;
    return kUndetermined;
}

void ConnectionTester::Finish(int result)
{
    m_Result = result;
    m_Phase = kIdle;
    m_Peer->ShutDown(0, 0, LOW_PRIORITY);
}

// The success verdict of the public test comes in through this call from outside; no packet
// handled in Update sets kPublicIPIsConnectable.
void ConnectionTester::ReportConnectable()
{
    m_Result = kPublicIPIsConnectable;
    m_Phase = kIdle;
    m_Peer->ShutDown(200, 0, LOW_PRIORITY);
}

int ConnectionTester::Update()
{
    if (m_Phase != kIdle && m_Manager.GetWallClockSeconds() - m_StartTime > kTestSeconds)
    {
        m_Manager.NetworkLog("Timeout during connection test");
        // Kept, not shown for one frame only: the next test waits out the error like any other.
        m_Result = kError;
        m_Phase = kIdle;
        return kError;
    }
    if (!m_Peer->IsActive() || m_Phase == kIdle)
        return m_Result;
    const SystemAddress facilitator = m_Manager.GetFacilitatorAddress();
    // The phase is checked again after each packet, because a verdict shuts the peer down and
    // nothing more should be received from it.
    while (m_Phase != kIdle)
    {
        Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const SystemAddress sender = packet->systemAddress;
        // An empty packet gets -1, which matches no message and ends in the default case.
        const int id = packet->length > 0 ? packet->data[0] : -1;
        const bool fromTester = sender == m_Address;
        // The first check keeps an unset facilitator address from matching a sender that is
        // unassigned too.
        const bool fromFacilitator = !facilitator.IsUnassigned() && sender == facilitator;
        switch (id)
        {
        case ID_CONNECTION_REQUEST_ACCEPTED:
            if (fromTester && m_Phase == kNatTest)
            {
                m_Manager.NetworkInfo("Starting NAT connection test\n");
                m_Detection.StartDetection(m_Address);
            }
            else if (fromTester && m_Phase == kPublicTest)
            {
                // The port is that of the manager's peer, which runs the server, not of the
                // tester's own peer; an inactive peer gives 0. The request is five bytes: for port
                // 25000 they are FD 00 00 61 A8.
                const std::uint32_t port =
                    m_Manager.GetPeer()->IsActive() ? m_Manager.GetPeer()->GetSocketAddress().port : 0;
                BitStream request;
                request.Write(static_cast<std::uint8_t>(ID_CONNECTION_TESTER_REQUEST));
                request.Write(port);
                m_Peer->Send(request, HIGH_PRIORITY, RELIABLE, 0, m_Address, false);
                m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port " +
                                      std::to_string(port));
            }
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            if (fromFacilitator)
                m_Manager.NetworkError("ConnectionTester is unable to connect to the facilitator, test finished.");
            else
                m_Manager.NetworkInfo("Connection tester failed to connect to " + sender.ToString());
            Finish(kError);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
        case ID_CONNECTION_BANNED: Finish(kError); break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Manager.NetworkError("The facilitator is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case ID_CONNECTION_LOST:
            m_Manager.NetworkError("Connection Tester lost connection with facilitator.");
            Finish(kError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // The length is checked because the type is read from the second byte. A rejected
            // packet leaves the test running until a proper answer or the timeout.
            if (!fromTester || packet->length < 2)
            {
                m_Manager.NetworkError("NAT type result from " + sender.ToString() +
                                       ", which is not the connection tester, ignored");
                break;
            }
            // Indexed by the reported type, 1 to 4; entry 0 only fills the place. Type 2, for
            // example, gives kNATPunchthroughAddressRestrictedCone. The range check in the Finish
            // call below keeps other values from indexing the table.
            static const int kByType[5] = {kError, kNATPunchthroughFullCone, kNATPunchthroughAddressRestrictedCone,
                                           kLimitedNATPunchthroughPortRestricted, kLimitedNATPunchthroughSymmetric};
            const int type = packet->data[1];
            if (type < 1 || type > 4)
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
            Finish(type >= 1 && type <= 4 ? kByType[type] : kError);
            break;
        }
        case ID_CONNECTION_TESTER_FAILED:
            if (!fromTester)
            {
                m_Manager.NetworkError("Connection tester message from " + sender.ToString() +
                                       ", which is not the connection tester, ignored");
                break;
            }
            m_Result = kPublicIPPortBlocked;
            m_Phase = kIdle;
            m_Peer->ShutDown(200, 0, LOW_PRIORITY);
            break;
        default:
            m_Manager.NetworkInfo("ConnectionTester received invalid message type " + std::to_string(id) + " from " +
                                  sender.ToString());
            break;
        }
        // Cases must leave the switch with break, not return, so that the packet is released here.
        m_Peer->ReleasePacket(packet);
    }
    return m_Result;
}
