#include "Runtime/Network/Tests/NetworkTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"

void EventRecorder::SendEvent(const MessageIdentifier& message, int argument, bool hasArgument)
{
    std::string text = message.messageName;
    if (hasArgument)
        text += "(" + std::to_string(argument) + ")";
    events.push_back(text);
}

void RegisterNetworkTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_NetworkManager();
    Object::InitializeClassRegistry();
    Object::CallClassInitCallbacks();
    InitializeManagerClassIDs();
}

TestManager::TestManager(ManualKitClock& clock, int debugLevel)
{
    RegisterNetworkTestClasses();
    NetworkPeerOptions options;
    options.bindAddress = "127.0.0.1";
    options.peer.clock = &clock;
    options.peer.manualUpdate = true;
    NetworkManager::SetDefaultPeerOptions(options);
    m_Manager = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
    m_Manager->SetEventSink(&m_Recorder);
    m_Manager->SetDebugLevel(debugLevel);
    NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
}

TestManager::~TestManager()
{
    m_Manager->Disconnect(0, true);
    Object::DestroyAndDelete(m_Manager);
}

bool RunFrames(const std::vector<TestManager*>& managers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock& clock, std::uint64_t stepMs)
{
    for (int round = 0; round < maxRounds; ++round)
    {
        if (done())
            return true;
        for (TestManager* manager : managers)
            (*manager)->NetworkUpdate();
        clock.AdvanceMilliseconds(stepMs);
    }
    return done();
}
