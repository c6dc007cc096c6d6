#pragma once
// ConnectionTester: asks the connection tester service whether this machine can be reached from
// the internet: behind a NAT router, which kind (through the NAT type detection plug-in); with a
// public address, whether the service can connect back to this server's port. Runs on a kit peer
// of its own; the network manager keeps it and reads its result every frame.

#include <cstdint>

#include "Runtime/Network/Kit/NatTypeDetectionClient.h"
#include "Runtime/Network/Kit/SystemAddress.h"

class NetworkManager;
class RakPeerInterface;

class ConnectionTester
{
public:
    enum Result
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kPublicIPNoServerStarted = 4,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };
    enum { ID_CONNECTION_TESTER_REQUEST = 253, ID_CONNECTION_TESTER_FAILED = 254 };

    // An unassigned address is resolved from the service settings.
    ConnectionTester(NetworkManager& manager, const SystemAddress& tester);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int RunTest(bool forceNat);
    int Update();
    void ReportConnectable();
    const SystemAddress& GetAddress() const { return m_Address; }
    RakPeerInterface* GetPeer() { return m_Peer; }

private:
    void Finish(int result);

    NetworkManager& m_Manager;
    int m_Result;
    int m_Phase;
    RakPeerInterface* m_Peer;
    NatTypeDetectionClient m_Detection;
    SystemAddress m_Address;
    std::uint64_t m_StartTime;
};
