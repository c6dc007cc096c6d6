// A server's state pass: 1,000 network views observing transforms in delta mode, 10% of them moved
// between passes, sent to 4 joined clients; against the same messages (ID, view ID, the moved
// position's three changed floats, seven unchanged flags) built and sent to the same 4 clients with
// the networking kit alone. Both run over loopback in this process; the clients drain their sockets
// outside the timed part. Counters: engine_us and kit_us per pass, ratio = engine / kit (target at
// most 2).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitMessageIdentifiers.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogCapture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
const int kViews = 1000;
const int kClients = 4;
// 100 views per pass. kViews is a multiple of it, so ten passes move each view exactly once and a
// slice never runs past the end.
const int kMovedPerPass = kViews / 10;

typedef std::chrono::steady_clock Clock;

// The engine's real-time clock moves a send interval per pass, so each update makes one state pass.
std::uint64_t gFakeNanoseconds = 1;
std::uint64_t FakeTicks() { return gFakeNanoseconds; }
// One tick is a nanosecond, so the 100,000,000 ticks added by EngineSession::Pass are 0.1 s of
// engine time.
bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

struct SilentEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier&, int, bool) override {}
};

// Guarded by a flag, since the benchmark function may be entered more than once in a process. The
// class table is filled before the registry and the callbacks that work on it.
void RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
    InitializeManagerClassIDs();
}

// Server and clients share one process and so one global manager slot. The manager about to run
// must be put there first, or engine code that looks it up would find another peer's.
void Use(NetworkManager* manager)
{
    GetManagerTable().managers[ManagerTable::kNetworkManager] = manager;
}

void Drain(RakPeerInterface& peer)
{
    while (Packet* packet = peer.Receive())
        peer.ReleasePacket(packet);
}

// The engine's side: Start connects the peers and creates the views, Pass is the timed step, and
// DrainClients must follow each pass outside the timing. The destructor also copes with a Start
// that stopped halfway.
struct EngineSession
{
    SilentEvents events;
    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> clients;
    std::vector<Transform*> transforms;
    std::vector<GameObject*> objects;

    bool Start()
    {
        // Set as defaults before the managers are produced. Manual update leaves the peer's work
        // to explicit calls such as Pump in Pass, so that the cost of sending falls inside the
        // timed part.
        NetworkPeerOptions options;
        options.bindAddress = "127.0.0.1";
        options.peer.manualUpdate = true;
        NetworkManager::SetDefaultPeerOptions(options);
        server = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        server->SetEventSink(&events);
        Use(server);
        if (server->InitializeServer(kClients, 0, false) != 0)
            return false;
        const std::uint16_t port = static_cast<RakPeer*>(server->GetPeer())->GetBoundAddress().port;
        for (int i = 0; i < kClients; ++i)
        {
            NetworkManager* client = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
            client->SetEventSink(&events);
            clients.push_back(client);
            Use(client);
            if (client->Connect("127.0.0.1", port, 0, "") != 0)
                return false;
        }
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
        for (bool joined = false; !joined;)
        {
            if (Clock::now() > giveUp)
                return false;
            Use(server);
            server->NetworkUpdate();
            // Starts as true in each round and is combined with each client's answer, so the loop
            // ends only after a round in which all clients report that they have joined.
            joined = true;
            for (NetworkManager* client : clients)
            {
                Use(client);
                client->NetworkUpdate();
                joined = joined && client->IsClient();
            }
        }
        // The views are created with the server in the manager slot, after the clients have
        // joined.
        Use(server);
        for (int i = 0; i < kViews; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents("View", {"Transform"});
            NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID));
            view->SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
            go.AddComponentInternal(*view);
            view->Reset();
            view->Awake(kInstantiateOrCreateFromCodeAwake);
            // Scene IDs run from 1 to 1000, the same numbers KitSession::Pass writes into its
            // messages.
            view->SetViewID(NetworkViewID::Scene(static_cast<std::uint32_t>(i + 1), 0));
            objects.push_back(&go);
            transforms.push_back(go.QueryComponent<Transform>());
        }
        // The initial states go out first; the passes measured are updates.
        Pass();
        DrainClients();
        return true;
    }

    // Moving the clock by 0.1 s makes a new state pass due. NetworkUpdate produces the messages
    // and Pump makes the peer process them at once, so both costs are timed, as KitSession::Pass
    // also ends with a Pump.
    void Pass()
    {
        gFakeNanoseconds += 100000000ull;
        Use(server);
        server->NetworkUpdate();
        static_cast<RakPeer*>(server->GetPeer())->Pump();
    }

    void DrainClients()
    {
        for (NetworkManager* client : clients)
            Drain(*client->GetPeer());
        // The server's own incoming packets are taken as well, so they don't pile up into the next
        // timed pass.
        Drain(*server->GetPeer());
    }

    // The game objects go first, while the managers still exist. Each manager is made current
    // before it disconnects, and the slot is cleared at the end so it doesn't point at a deleted
    // one. The default peer options are static, so they are put back too.
    ~EngineSession()
    {
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
        for (NetworkManager* manager : clients)
        {
            Use(manager);
            manager->Disconnect(0, true);
            Object::DestroyAndDelete(manager);
        }
        if (server != nullptr)
        {
            Use(server);
            server->Disconnect(0, true);
            Object::DestroyAndDelete(server);
        }
        Use(nullptr);
        NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
    }
};

struct KitSession
{
    RakPeer server;
    std::vector<std::unique_ptr<RakPeer>> clients;
    // One address per connection notice, used as the targets of each send.
    std::vector<SystemAddress> addresses;

    bool Start()
    {
        RakPeerSettings settings;
        settings.manualUpdate = true;
        SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        server.SetSettings(settings);
        if (!server.StartUp(kClients, 1, &socket, 1, 0))
            return false;
        server.SetMaxIncomingConnections(kClients);
        for (int i = 0; i < kClients; ++i)
        {
            clients.emplace_back(new RakPeer());
            clients.back()->SetSettings(settings);
            clients.back()->StartUp(1, 1, &socket, 1, 0);
            clients.back()->Connect("127.0.0.1", server.GetBoundAddress().port, nullptr, 0, 0, 12, 500, 0);
        }
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
        // Waits for a connection notice from each client. The clients are drained in the same
        // loop, since in manual mode they need calls from this thread to get on with the
        // handshake.
        while (addresses.size() < static_cast<std::size_t>(kClients))
        {
            if (Clock::now() > giveUp)
                return false;
            while (Packet* packet = server.Receive())
            {
                if (packet->data[0] == ID_NEW_INCOMING_CONNECTION)
                    addresses.push_back(packet->systemAddress);
                server.ReleasePacket(packet);
            }
            for (auto& client : clients)
                Drain(*client);
        }
        return true;
    }

    // Sends 100 messages to each of 4 clients, 400 sends per pass. Each message is built once and
    // reused for all addresses. View IDs start at 1: firstMoved 900 with i = 99 gives 999 % 1000 +
    // 1 = 1000.
    void Pass(int firstMoved, float offset)
    {
        for (int i = 0; i < kMovedPerPass; ++i)
        {
            BitStream message;
            message.Write(static_cast<std::uint8_t>(NetworkManager::ID_STATE_UPDATE));
            NetworkViewID::Scene(static_cast<std::uint32_t>((firstMoved + i) % kViews + 1), 0).Write(message);
            const float position[3] = {offset, offset * 2.0f, offset * 3.0f};
            for (float value : position)
            {
                // A 1 bit announces a changed value and the float follows it. The seven 0 bits
                // below stand alone, so a message has ten flags but only three floats.
                message.Write1();
                message.Write(value);
            }
            for (int unchanged = 0; unchanged < 7; ++unchanged)
                message.Write0();
            for (const SystemAddress& address : addresses)
                server.Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, address, false);
        }
        server.Pump();
    }

    void DrainClients()
    {
        for (auto& client : clients)
            Drain(*client);
        Drain(server);
    }
};

void BM_ServerStatePass(benchmark::State& state)
{
    ScopedLogCapture quiet;
    RegisterClasses();
    // The clock is replaced before engine.Start, which already makes a first pass. Each way out of
    // this function puts the host clock back.
    SetHostClockForTesting(&FakeTicks, &NanosecondTimebase);
    EngineSession engine;
    KitSession kit;
    if (!engine.Start() || !kit.Start())
    {
        state.SkipWithError("the peers did not connect");
        SetHostClockForTesting(nullptr, nullptr);
        return;
    }
    double engineSeconds = 0, kitSeconds = 0;
    int pass = 0;
    for (auto _ : state)
    {
        // The moved slice walks through the views: pass 12 gives 1200 % 1000 = 200, so views 200
        // to 299 move. The start is at most 900, so firstMoved + i stays within the 1000
        // transforms.
        const int firstMoved = (pass * kMovedPerPass) % kViews;
        // Grows with each pass, so a view visited again ten passes later gets three new values,
        // (11, 22, 33) after (1, 2, 3), and none of them is skipped as unchanged.
        const float offset = static_cast<float>(pass + 1);
        for (int i = 0; i < kMovedPerPass; ++i)
            engine.transforms[static_cast<std::size_t>(firstMoved + i)]->SetLocalPosition(
                Vector3f(offset, offset * 2.0f, offset * 3.0f));

        // Taken after the transforms were moved, so setting positions isn't charged to the
        // engine's pass.
        Clock::time_point start = Clock::now();
        engine.Pass();
        engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        kit.Pass(firstMoved, offset);
        kitSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        // Manual timing expects a time for each iteration. Zero will do, because the iteration
        // count is fixed and the results come from the two sums kept here.
        state.SetIterationTime(0);
        engine.DrainClients();
        kit.DrainClients();
        ++pass;
    }
    state.counters["engine_us"] = engineSeconds / pass * 1e6;
    state.counters["kit_us"] = kitSeconds / pass * 1e6;
    state.counters["ratio"] = kitSeconds > 0 ? engineSeconds / kitSeconds : 0;
    // The clock hooks are global, so they are reset for whatever runs next in the process.
    SetHostClockForTesting(nullptr, nullptr);
}
// With 300 passes of 100 views, each view is moved 30 times.
BENCHMARK(BM_ServerStatePass)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
