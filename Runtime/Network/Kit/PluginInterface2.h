#pragma once
// PluginInterface2: something attached to a kit peer that sees the peer's packets before the
// application does (and may keep them), its connection events, and an update every time the
// application asks the peer for packets. Plug-ins run on the application's thread.

#include "Runtime/Network/Kit/SystemAddress.h"

class RakPeerInterface;
struct Packet;

enum PluginReceiveResult
{
    RR_STOP_PROCESSING_AND_DEALLOCATE,  // the plug-in consumed the packet
    RR_CONTINUE_PROCESSING,             // the next plug-in, then the application, sees it
};

class PluginInterface2
{
public:
    virtual ~PluginInterface2() = default;

    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual void Update() {}
    virtual PluginReceiveResult OnReceive(Packet*) { return RR_CONTINUE_PROCESSING; }
    virtual void OnNewConnection(const SystemAddress&, const RakNetGUID&, bool /*isIncoming*/) {}
    virtual void OnClosedConnection(const SystemAddress&, const RakNetGUID&) {}

    RakPeerInterface* GetPeer() const { return m_Peer; }
    void SetPeer(RakPeerInterface* peer) { m_Peer = peer; }

private:
    RakPeerInterface* m_Peer = nullptr;
};
