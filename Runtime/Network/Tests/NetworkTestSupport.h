#pragma once
// Test support for the network manager: managers made outside the manager table, each with an
// event recorder, on peers bound to 127.0.0.1 and updated by hand on one manual clock. Several
// managers live in one process: the one being worked with is put in the manager table's slot
// first (Use), so that its network views find it. A table stands in for the scripts.

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptBridge.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class NetworkView;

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
    // A shim makes the peer's traffic lossy.
    explicit TestManager(ManualKitClock& clock, int debugLevel = 2, const SocketShimSettings* shim = nullptr);
    ~TestManager();
    NetworkManager* operator->() { return m_Manager; }
    NetworkManager& Manager() { return *m_Manager; }
    RakPeer& Peer() { return *static_cast<RakPeer*>(m_Manager->GetPeer()); }
    std::uint16_t Port() { return Peer().GetBoundAddress().port; }
    SystemAddress Address() { return Peer().GetBoundAddress(); }
    std::vector<std::string>& Events() { return m_Recorder.events; }
    // Puts this manager in the manager table: the network views made or called now use it.
    void Use();
    // A game object with a transform and a network view observing it (made under this manager).
    NetworkView& MakeView(const char* name, int stateSynchronization, std::vector<Object*>* made = nullptr);

private:
    EventRecorder m_Recorder;
    NetworkManager* m_Manager;
};

// Registers the engine's classes once per process.
void RegisterNetworkTestClasses();
// Runs the managers' frames (advancing the clock by stepMs after each round) until done() or
// maxRounds; true when done. The manual clock also drives the engine's real-time clock.
bool RunFrames(const std::vector<TestManager*>& managers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock& clock, std::uint64_t stepMs = 10);

// A script component for the table of scripts (class ID of its own).
class NetworkTestScript : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkTestScript, Behaviour, 190)
public:
    explicit NetworkTestScript(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Scripts by table: each test script declares methods; calls are recorded in order.
class TableScriptBridge : public NetworkScriptBridge
{
public:
    struct Declaration
    {
        std::string name;
        bool rpc = true;
        std::vector<ScriptType> parameters;
        bool throws = false;  // the call "throws": Invoke answers false
    };
    struct Call
    {
        Component* script;
        std::string method;
        std::vector<ScriptValue> arguments;
    };
    struct ScriptEntry
    {
        std::string className;
        bool hasInstance = true;
        std::vector<Declaration> methods;
        // OnSerializeNetworkView, when set.
        std::function<void(StatePacker&, const NetworkMessageInfo&)> serialize;
        bool onNetworkInstantiate = false;
    };

    TableScriptBridge() { SetNetworkScriptBridge(this); }
    ~TableScriptBridge() override { SetNetworkScriptBridge(nullptr); }

    ScriptEntry& Declare(Component& script, const std::string& className);
    // The calls made on scripts of objects with that name (any object when empty).
    std::vector<Call> CallsOf(const std::string& method) const;

    bool IsScript(Component& component) override;
    bool HasInstance(Component& script) override;
    std::string GetScriptClassName(Component& script) override;
    bool FindMethod(Component& script, const char* name, Method& method) override;
    bool Invoke(Component& script, const Method& method, const std::vector<ScriptValue>& arguments) override;
    void SerializeNetworkView(Component& script, StatePacker& packer, const NetworkMessageInfo& info) override;
    void NetworkInstantiate(Component& script, const NetworkMessageInfo& info) override;

    std::vector<Call> calls;
    std::vector<NetworkMessageInfo> instantiated;
    // Scripts of clones are found by their class: a clone of a declared script gets its entry.
    std::map<int, ScriptEntry> scripts;  // by instance ID
};

// Parameter and argument types as the runtime names them.
ScriptType BoolType();
ScriptType IntType();
ScriptType FloatType();
ScriptType StringType();
ScriptType PlayerType();
ScriptType ViewIDType();
ScriptType Vector3Type();
ScriptType QuaternionType();
ScriptType MessageInfoType();
ScriptType BytesType();
ScriptType OtherType(int elementType, const char* name);
ScriptValue Argument(const ScriptType& type);
ScriptValue IntArgument(int value);
ScriptValue StringArgument(const std::string& value);

// A server and clients in one process, the table of scripts, and the objects made on them.
class NetworkSession
{
public:
    explicit NetworkSession(int clients, int debugLevel = 0);
    ~NetworkSession();
    TestManager& Server() { return *m_Peers[0]; }
    TestManager& Client(int index) { return *m_Peers[static_cast<std::size_t>(index) + 1]; }
    std::vector<TestManager*> All();
    // Starts the server and joins every client; true when all joined.
    bool Join();
    // A client more, joined now; prepare runs on it before it connects.
    TestManager& JoinLate(const std::function<void(TestManager&)>& prepare = nullptr);
    bool Run(const std::function<bool()>& done, int maxRounds = 300);
    void RunFor(int rounds) { Run([] { return false; }, rounds); }
    // The same object on every peer (a transform and a view with that ID).
    std::vector<NetworkView*> Replicate(const char* name, int mode, const NetworkViewID& id);
    // A script added to the view's object, declared in the table.
    Component& AddScript(NetworkView& view, const std::string& className,
                         const std::vector<TableScriptBridge::Declaration>& methods);
    // Destroyed with the session unless a test destroyed it first (kept by instance ID, since the
    // object may be gone by then).
    void Keep(Object* object) { m_Made.push_back(object->GetInstanceID()); }

    ManualKitClock clock;
    TableScriptBridge scripts;

private:
    std::vector<std::unique_ptr<TestManager>> m_Peers;
    std::vector<int> m_Made;
    int m_DebugLevel;
};

// Settings of a kit peer updated by hand on the test clock.
RakPeerSettings ManualPeerSettings(ManualKitClock& clock);

class MasterServerInterface;
// Installs a master server client for the server peer, reaching the master server at "host:port"
// through the setting, with its events recorded, and starts the server; the removal undoes it all.
MasterServerInterface* InstallMasterServerClient(TestManager& server, EventRecorder& events,
                                                 const std::string& masterAddress);
void RemoveMasterServerClient(TestManager& server, MasterServerInterface* client);

// A kit peer standing in for an outside service (master server, connection tester), on
// 127.0.0.1 and updated by hand on the test clock.
struct ServiceReceived
{
    SystemAddress sender;
    std::vector<std::uint8_t> data;
};
class ServicePeer
{
public:
    // port: 0 for any free one.
    explicit ServicePeer(ManualKitClock& clock, std::uint16_t port = 0);
    ~ServicePeer();
    RakPeer peer;
    std::uint16_t Port() { return peer.GetBoundAddress().port; }
    // Every packet waiting now, appended.
    void Drain(std::vector<ServiceReceived>& into);
    void Send(const BitStream& message, const SystemAddress& to);
};
