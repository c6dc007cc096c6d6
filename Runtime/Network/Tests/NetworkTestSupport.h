#pragma once
// Test support for the network manager: managers made outside the manager table, each with an
// event recorder, on peers bound to 127.0.0.1 and updated by hand on one manual clock.

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"

#include <functional>
#include <string>
#include <vector>

// Records events as "OnPlayerConnected(1)" or "OnConnectedToServer".
class EventRecorder : public NetworkEventSink
{
public:
    void SendEvent(const MessageIdentifier& message, int argument, bool hasArgument) override;
    std::vector<std::string> events;
};

class TestManager
{
public:
    explicit TestManager(ManualKitClock& clock, int debugLevel = 2);
    ~TestManager();
    NetworkManager* operator->() { return m_Manager; }
    NetworkManager& Manager() { return *m_Manager; }
    RakPeer& Peer() { return *static_cast<RakPeer*>(m_Manager->GetPeer()); }
    std::uint16_t Port() { return Peer().GetBoundAddress().port; }
    SystemAddress Address() { return Peer().GetBoundAddress(); }
    std::vector<std::string>& Events() { return m_Recorder.events; }

private:
    EventRecorder m_Recorder;
    NetworkManager* m_Manager;
};

// Registers the manager's class once per process.
void RegisterNetworkTestClasses();
// Runs the managers' frames (advancing the clock by stepMs after each round) until done() or
// maxRounds; true when done.
bool RunFrames(const std::vector<TestManager*>& managers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock& clock, std::uint64_t stepMs = 10);
