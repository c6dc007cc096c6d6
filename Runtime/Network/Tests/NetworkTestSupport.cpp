/*
 * Lets several network managers live in one test process and advance frame by frame on a clock the
 * test moves. Only one manager can stand in the global manager table, so a peer is made current
 * before it acts; RunFrames does this for each peer in turn and then advances the shared clock.
 * Sessions build a server and its clients on top of that, while the script bridge answers from
 * declared entries and records the calls it gets. Service peers talk to the code under test in raw
 * messages. The clock is held by pointer throughout, so it must outlive the peers that use it.
 */
#include "Runtime/Network/Tests/NetworkTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"

#include <gtest/gtest.h>

#include <cstdlib>

IMPLEMENT_CLASS(NetworkTestScript)

namespace
{
// Not owned: it points to the clock of the latest manager built with a different one, and is null
// until the first.
ManualKitClock* gRealTimeClock = nullptr;

// Ticks are nanoseconds, hence the factor of 1000 on the clock's microseconds.
std::uint64_t TestTicks()
{
    return gRealTimeClock != nullptr ? gRealTimeClock->Microseconds() * 1000 : 0;
}

// Together with the ticks above, a step of 16 ms is 16,000,000 ticks, or 0.016 seconds.
bool TestTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}
}

// An event is kept as its name, followed by the argument in brackets only when it has one: "Name"
// or "Name(3)".
void EventRecorder::SendEvent(const MessageIdentifier& message, int argument, bool hasArgument)
{
    std::string text = message.messageName;
    if (hasArgument)
        text += "(" + std::to_string(argument) + ")";
    events.push_back(text);
}

// Registration is for the whole process, so each TestManager may call this and only the first call
// does the work.
void RegisterNetworkTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineClassTable();
    // The test's script class joins the engine's classes before the registry is set up, so that it
    // can be produced by class ID like them.
    RegisterClass_NetworkTestScript();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
    InitializeManagerClassIDs();
}

TestManager::TestManager(ManualKitClock& clock, int debugLevel, const SocketShimSettings* shim)
{
    RegisterNetworkTestClasses();
    // The host clock functions read through the pointer, so managers that share a clock need them
    // installed only once.
    if (gRealTimeClock != &clock)
    {
        gRealTimeClock = &clock;
        SetHostClockForTesting(&TestTicks, &TestTimebase);
    }
    NetworkPeerOptions options;
    options.bindAddress = "127.0.0.1";
    options.peer.clock = &clock;
    options.peer.manualUpdate = true;
    if (shim != nullptr)
    {
        options.peer.useShim = true;
        options.peer.shim = *shim;
    }
    // Produce takes only a class ID, so the options reach the new manager as the defaults in force
    // while it is created. They are put back below, or the next manager would inherit this one's
    // shim.
    NetworkManager::SetDefaultPeerOptions(options);
    m_Manager = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
    m_Manager->SetEventSink(&m_Recorder);
    m_Manager->SetDebugLevel(debugLevel);
    NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
}

// The manager is current while it disconnects, and the table is cleared afterwards so that it does
// not keep a deleted pointer. Another peer that lives on must call Use again before it acts.
TestManager::~TestManager()
{
    Use();
    m_Manager->Disconnect(0, true);
    Object::DestroyAndDelete(m_Manager);
    GetManagerTable().managers[ManagerTable::kNetworkManager] = nullptr;
}

// The last call wins and nothing restores the previous manager, so call this again after working
// with another peer.
void TestManager::Use()
{
    GetManagerTable().managers[ManagerTable::kNetworkManager] = m_Manager;
}

// The peer stays current afterwards. The list receives the game object, not the view, since
// destroying the object takes its components with it; without a list the caller has to see to
// that.
NetworkView& TestManager::MakeView(const char* name, int stateSynchronization, std::vector<Object*>* made)
{
    Use();
    GameObject& go = CreateGameObjectWithComponents(name, {"Transform"});
    NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID));
    view->SetStateSynchronization(stateSynchronization);
    go.AddComponentInternal(*view);
    view->Reset();
    view->Awake(kInstantiateOrCreateFromCodeAwake);
    if (made != nullptr)
        made->push_back(&go);
    return *view;
}

// The condition is tested before each round and once more after the last, so a success in the
// final round still counts. A condition that is never true runs exactly maxRounds rounds and
// returns false.
bool RunFrames(const std::vector<TestManager*>& managers, const std::function<bool()>& done, int maxRounds,
               ManualKitClock& clock, std::uint64_t stepMs)
{
    for (int round = 0; round < maxRounds; ++round)
    {
        if (done())
            return true;
        for (TestManager* manager : managers)
        {
            manager->Use();
            (*manager)->NetworkUpdate();
        }
        // Time moves only after every peer has had its update, so all of them see the same moment
        // within a round.
        clock.AdvanceMilliseconds(stepMs);
    }
    return done();
}

// ---- The table of scripts ---------------------------------------------------------------------

TableScriptBridge::ScriptEntry& TableScriptBridge::Declare(Component& script, const std::string& className)
{
    // Entries are keyed by instance ID. Declaring a script again finds its old entry and changes
    // only the class name.
    ScriptEntry& entry = scripts[script.GetInstanceID()];
    entry.className = className;
    return entry;
}

std::vector<TableScriptBridge::Call> TableScriptBridge::CallsOf(const std::string& method) const
{
    std::vector<Call> matching;
    for (const Call& call : calls)
        if (call.method == method)
            matching.push_back(call);
    return matching;
}

namespace
{
// A clone of a declared script behaves as the first declared script of its class name.
TableScriptBridge::ScriptEntry* EntryFor(TableScriptBridge& bridge, Component& script)
{
    auto it = bridge.scripts.find(script.GetInstanceID());
    if (it != bridge.scripts.end())
        return &it->second;
    if (!script.IsDerivedFrom(NetworkTestScript::kClassID) || bridge.scripts.empty())
        return nullptr;
    // The match goes by game object name: a script on "Drone(Clone)" takes the entry of a declared
    // script that sits on "Drone". The clone shares that entry, so a change to it affects both.
    const std::string name = script.GetGameObjectPtr() != nullptr ? script.GetGameObjectPtr()->GetName() : "";
    for (auto& entry : bridge.scripts)
    {
        // A declared script may have been destroyed since, so it is looked up by ID and passed
        // over when it is gone.
        Object* original = FindLoadedObject(entry.first);
        Component* component = original != nullptr && original->IsDerivedFrom(Component::kClassID)
                                   ? static_cast<Component*>(original)
                                   : nullptr;
        if (component != nullptr && component->GetGameObjectPtr() != nullptr &&
            name == std::string(component->GetGameObjectPtr()->GetName()) + "(Clone)")
            return &entry.second;
    }
    return nullptr;
}
}

bool TableScriptBridge::IsScript(Component& component)
{
    return component.IsDerivedFrom(NetworkTestScript::kClassID);
}

// A script without an entry counts as having no instance.
bool TableScriptBridge::HasInstance(Component& script)
{
    ScriptEntry* entry = EntryFor(*this, script);
    return entry != nullptr && entry->hasInstance;
}

std::string TableScriptBridge::GetScriptClassName(Component& script)
{
    ScriptEntry* entry = EntryFor(*this, script);
    return entry != nullptr ? entry->className : "";
}

// The first declaration with the name wins; parameters play no part in the choice. The handle
// points into the entry's method list, so it holds only as long as that list is not changed. When
// nothing is found, the output is left as it was.
bool TableScriptBridge::FindMethod(Component& script, const char* name, Method& method)
{
    ScriptEntry* entry = EntryFor(*this, script);
    if (entry == nullptr || !entry->hasInstance)
        return false;
    for (const Declaration& declaration : entry->methods)
    {
        if (declaration.name != name)
            continue;
        method.handle = &declaration;
        method.hasRPCAttribute = declaration.rpc;
        method.parameters = declaration.parameters;
        return true;
    }
    return false;
}

// The handle must come from FindMethod. The call is recorded before the result is decided, so a
// method declared to throw still shows up in the calls.
bool TableScriptBridge::Invoke(Component& script, const Method& method, const std::vector<ScriptValue>& arguments)
{
    const Declaration& declaration = *static_cast<const Declaration*>(method.handle);
    calls.push_back(Call{&script, declaration.name, arguments});
    return !declaration.throws;
}

// Without a callback the packer is left untouched: nothing is written or read.
void TableScriptBridge::SerializeNetworkView(Component& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    ScriptEntry* entry = EntryFor(*this, script);
    if (entry != nullptr && entry->serialize)
        entry->serialize(packer, info);
}

void TableScriptBridge::NetworkInstantiate(Component& script, const NetworkMessageInfo& info)
{
    ScriptEntry* entry = EntryFor(*this, script);
    if (entry != nullptr && entry->onNetworkInstantiate)
        instantiated.push_back(info);
}

// ---- Types and arguments ----------------------------------------------------------------------

ScriptType BoolType() { return {kScriptBoolean, "System.Boolean"}; }
ScriptType IntType() { return {kScriptInt32, "System.Int32"}; }
ScriptType FloatType() { return {kScriptSingle, "System.Single"}; }
ScriptType StringType() { return {kScriptString, "System.String"}; }
// These value types share one element type, so only the name tells a player from a view ID or a
// vector.
ScriptType PlayerType() { return {kScriptValueType, kNetworkPlayerTypeName}; }
ScriptType ViewIDType() { return {kScriptValueType, kNetworkViewIDTypeName}; }
ScriptType Vector3Type() { return {kScriptValueType, kVector3TypeName}; }
ScriptType QuaternionType() { return {kScriptValueType, kQuaternionTypeName}; }
ScriptType MessageInfoType() { return {kScriptValueType, kNetworkMessageInfoTypeName}; }
ScriptType BytesType() { return {kScriptArray, kByteArrayTypeName}; }
ScriptType OtherType(int elementType, const char* name) { return {elementType, name}; }

// Only the type is set; the caller fills in the field that goes with it, as the two helpers below
// do.
ScriptValue Argument(const ScriptType& type)
{
    ScriptValue value;
    value.type = type;
    return value;
}

ScriptValue IntArgument(int value)
{
    ScriptValue argument = Argument(IntType());
    argument.intValue = value;
    return argument;
}

ScriptValue StringArgument(const std::string& value)
{
    ScriptValue argument = Argument(StringType());
    argument.stringValue = value;
    return argument;
}

// ---- Sessions ---------------------------------------------------------------------------------

NetworkSession::NetworkSession(int clients, int debugLevel) : m_DebugLevel(debugLevel)
{
    // The bound is inclusive because peer 0 is the server: a session for 1 client holds two
    // managers.
    for (int i = 0; i <= clients; ++i)
        m_Peers.emplace_back(new TestManager(clock, debugLevel));
}

NetworkSession::~NetworkSession()
{
    // Objects are remembered by ID, so one that was already destroyed during the test is simply
    // skipped. The rest go in reverse order of making, while the peers still exist.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        if (Object* object = FindLoadedObject(*it))
            DestroyObjectNow(object, true);
}

std::vector<TestManager*> NetworkSession::All()
{
    std::vector<TestManager*> all;
    for (auto& peer : m_Peers)
        all.push_back(peer.get());
    return all;
}

// Each client finishes joining before the next one connects, so they join in the order of the
// peers. The first failure ends the join.
bool NetworkSession::Join()
{
    Server().Use();
    if (Server()->InitializeServer(16, 0, false) != 0)
        return false;
    for (std::size_t i = 1; i < m_Peers.size(); ++i)
    {
        m_Peers[i]->Use();
        if ((*m_Peers[i])->Connect("127.0.0.1", Server().Port(), 0, "") != 0)
            return false;
        TestManager& joining = *m_Peers[i];
        if (!Run([&] { return joining->IsClient(); }))
            return false;
    }
    return true;
}

// The preparation runs before the connect, so views and scripts can be in place when buffered
// calls and initial states arrive. It may make another peer current, hence the second Use. The
// reference stays good when more peers are added, since the list holds pointers. Whether the join
// succeeded is not reported; a caller can ask IsClient.
TestManager& NetworkSession::JoinLate(const std::function<void(TestManager&)>& prepare)
{
    m_Peers.emplace_back(new TestManager(clock, m_DebugLevel));
    TestManager& late = *m_Peers.back();
    late.Use();
    if (prepare)
        prepare(late);
    late.Use();
    late->Connect("127.0.0.1", Server().Port(), 0, "");
    Run([&] { return late->IsClient(); });
    return late;
}

bool NetworkSession::Run(const std::function<bool()>& done, int maxRounds)
{
    return RunFrames(All(), done, maxRounds, clock);
}

std::vector<NetworkView*> NetworkSession::Replicate(const char* name, int mode, const NetworkViewID& id)
{
    std::vector<NetworkView*> views;
    for (TestManager* peer : All())
    {
        std::vector<Object*> made;
        NetworkView& view = peer->MakeView(name, mode, &made);
        for (Object* object : made)
            Keep(object);
        view.SetViewID(id);
        views.push_back(&view);
    }
    return views;
}

// The script is added beside the view but not observed by it; a test that wants its state sent
// must call SetObserved. The given methods replace the entry's whole list.
Component& NetworkSession::AddScript(NetworkView& view, const std::string& className,
                                     const std::vector<TableScriptBridge::Declaration>& methods)
{
    Component* script = static_cast<Component*>(Object::Produce(NetworkTestScript::kClassID));
    script->Reset();
    view.GetGameObjectPtr()->AddComponentInternal(*script);
    script->Awake(kInstantiateOrCreateFromCodeAwake);
    scripts.Declare(*script, className).methods = methods;
    return *script;
}

RakPeerSettings ManualPeerSettings(ManualKitClock& clock)
{
    RakPeerSettings settings;
    settings.clock = &clock;
    settings.manualUpdate = true;
    return settings;
}

// The settings go in before the peer starts, so it runs on the test's clock from the beginning. In
// RakNet a peer takes no incoming connections until their limit is raised, hence the last call.
ServicePeer::ServicePeer(ManualKitClock& clock, std::uint16_t port)
{
    peer.SetSettings(ManualPeerSettings(clock));
    SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    socket.port = port;
    peer.StartUp(8, 1, &socket, 1, 0);
    peer.SetMaxIncomingConnections(8);
}

ServicePeer::~ServicePeer()
{
    peer.ShutDown(0, 0, LOW_PRIORITY);
}

// Messages are appended, so one list can gather several drains. The bytes are copied because the
// packet goes back to the peer straight after.
void ServicePeer::Drain(std::vector<ServiceReceived>& into)
{
    while (Packet* packet = peer.Receive())
    {
        into.push_back({packet->systemAddress,
                        std::vector<std::uint8_t>(packet->data, packet->data + packet->length)});
        peer.ReleasePacket(packet);
    }
}

// The last argument turns broadcast off, so only the given address gets the message.
void ServicePeer::Send(const BitStream& message, const SystemAddress& to)
{
    peer.Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
}

// The address is in the environment before the client is produced. This also starts the server, so
// the caller must not do so again. A failed start is reported as a test failure, but the client is
// still returned and has to be removed.
MasterServerInterface* InstallMasterServerClient(TestManager& server, EventRecorder& events,
                                                 const std::string& masterAddress)
{
    setenv("VEMTA_MASTER_SERVER", masterAddress.c_str(), 1);
    auto* client = static_cast<MasterServerInterface*>(Object::Produce(MasterServerInterface::kClassID));
    client->SetEventSink(&events);
    client->SetNetworkManager(&server.Manager());
    GetManagerTable().managers[ManagerTable::kMasterServerInterface] = client;
    server.Use();
    EXPECT_EQ(NetworkManager::kStarted, server->InitializeServer(4, 0, false));
    return client;
}

// The server disconnects while the client is still installed, and the table entry is cleared
// before the client is deleted. Unsetting the variable keeps the address from reaching later
// tests. The server's manager is left to its TestManager.
void RemoveMasterServerClient(TestManager& server, MasterServerInterface* client)
{
    server->Disconnect(0, true);
    client->OnQuit();
    GetManagerTable().managers[ManagerTable::kMasterServerInterface] = nullptr;
    Object::DestroyAndDelete(client);
    unsetenv("VEMTA_MASTER_SERVER");
}
