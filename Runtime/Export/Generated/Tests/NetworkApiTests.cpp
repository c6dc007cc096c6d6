// The script network API between two peers in this process: a server and a client, each with a copy
// of one object (a transform, a network view with a scene view ID and a script), updated by hand
// on one manual clock. Fixtures live in Managed/TestScripts/NetworkFixtures.cs.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/KitClock.h"
#include "Runtime/Network/Kit/LightweightDatabase.h"
#include "Runtime/Network/Kit/Packet.h"
#include "Runtime/Network/Kit/RakPeer.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/attrdefs.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs a static method of the script class NetworkFixtures, picked by name and argument count, so
// a wrong count is reported as a missing method. By Mono's invoke convention each entry of args is
// a pointer to a value, such as an int, or the object itself. Failures are recorded without ending
// the test, so callers must cope with a null result.
MonoObject* CallNetworkFixture(const char* name, std::vector<void*> args = {})
{
    // Image 2 is where the fixtures are looked up; the registration test below reads the engine's
    // own classes from image 0.
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "NetworkFixtures");
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, name, static_cast<int>(args.size()))
                                          : nullptr;
    if (method == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << name;
        return nullptr;
    }
    // With somewhere to put it, Mono hands back an exception that escapes the fixture, and it
    // becomes a test failure here. This is what makes "throws nothing" a checked claim in every
    // test that calls a fixture.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        ADD_FAILURE() << name << " threw " << mono_class_get_name(mono_object_get_class(exception));
        LogException(exception);
    }
    return result;
}

// A null string comes back as the text "null", so it can't be mistaken for an empty one. A missing
// method gives the same text, after its failure has been recorded.
std::string FixtureText(const char* name, std::vector<void*> args = {})
{
    MonoObject* text = CallNetworkFixture(name, args);
    return text != nullptr ? StringFromScripting(reinterpret_cast<MonoString*>(text)) : "null";
}

// The fixture must return a boxed int. -999 stands for no value: it differs from each number the
// tests expect, and it keeps a wait for a trace length above 0 from ending.
int FixtureInt(const char* name, std::vector<void*> args = {})
{
    MonoObject* value = CallNetworkFixture(name, args);
    return value != nullptr ? *static_cast<int*>(mono_object_unbox(value)) : -999;
}

// The engine's real-time clock follows the peers' manual clock, so that state goes out at its rate.
ManualKitClock* gClock = nullptr;

// Microseconds times 1000 gives nanoseconds, the unit NanosecondTimebase declares. One 10 ms round
// is 10,000 microseconds, so 10,000,000 ticks, which at 1e-9 make 0.01 seconds. The two functions
// must change together.
std::uint64_t ManualTicks()
{
    return gClock != nullptr ? gClock->Microseconds() * 1000 : 0;
}

bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

// Swallows the events the managers and the master server interface raise, so that the tests see
// only what the fixtures trace and what is logged.
struct SilentEvents : NetworkEventSink
{
    void SendEvent(const MessageIdentifier&, int, bool) override {}
};

// Both peers share one process and one network manager slot in the manager table. Whichever
// manager is in that slot is the peer a script call acts for, so a test must select one with Use
// or CallOn before it calls a fixture that sends or asks for network state.
class NetworkApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer is set before the hook is installed, so that ManualTicks reads the manual
        // clock from its first call.
        gClock = &clock;
        SetHostClockForTesting(&ManualTicks, &NanosecondTimebase);
        // Scripts load before the peers start, as in a player: their RPC methods are known to both.
        CallNetworkFixture("LoadProbeScript");
        NetworkPeerOptions options;
        options.bindAddress = "127.0.0.1";
        options.peer.clock = &clock;
        options.peer.manualUpdate = true;
        // Produce takes no options, so they travel through the shared defaults. The defaults are
        // put back once both managers exist; otherwise a manager made later would get a pointer to
        // this test's clock, which dies with the fixture.
        NetworkManager::SetDefaultPeerOptions(options);
        server = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        client = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID));
        NetworkManager::SetDefaultPeerOptions(NetworkPeerOptions());
        server->SetEventSink(&events);
        client->SetEventSink(&events);
        // Empties the trace of anything an earlier test left, since all tests and both peers write
        // to the same one.
        FixtureText("TakeTrace");
    }

    // Takes things down in the reverse of their making: objects while their managers still exist,
    // then the managers, then the clock. The clock and events members outlive this, as GoogleTest
    // destroys the fixture object only after TearDown.
    void TearDown() override
    {
        // The list may hold only living objects. A test that destroys its objects, or lets a
        // script do so, has to clear the list itself, or this loop would follow dangling pointers.
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
        for (NetworkManager* manager : {client, server})
        {
            // Each manager disconnects while it is the one in the table, so that whatever looks
            // the manager up there finds the one that is closing.
            Use(manager);
            manager->Disconnect(0, true);
            Object::DestroyAndDelete(manager);
        }
        // The slot still points at the deleted server, the last one used, so it is cleared.
        GetManagerTable().managers[ManagerTable::kNetworkManager] = nullptr;
        SetHostClockForTesting(nullptr, nullptr);
        gClock = nullptr;
    }

    static void Use(NetworkManager* manager) { GetManagerTable().managers[ManagerTable::kNetworkManager] = manager; }

    // Updates the server, then the client, then moves the clock 10 ms, until done holds. It is
    // tested before each round, so nothing runs if it already holds; the default 300 rounds cover
    // 3 seconds of manual time. After at least one round the client is left in the table, unless
    // done itself selects another peer.
    bool Run(const std::function<bool()>& done, int rounds = 300)
    {
        for (int round = 0; round < rounds && !done(); ++round)
        {
            for (NetworkManager* manager : {server, client})
            {
                Use(manager);
                manager->NetworkUpdate();
            }
            clock.AdvanceMilliseconds(10);
        }
        // Asked once more, so that a condition met in the last round still counts. The condition
        // must therefore bear being called again after it has held.
        return done();
    }

    // Starts the server, connects the client and runs rounds until the client reports that it is
    // one. A false result means that either start failed or that the rounds ran out, so tests wrap
    // it in ASSERT_TRUE.
    bool Join()
    {
        Use(server);
        if (server->InitializeServer(4, 0, false) != 0)
            return false;
        Use(client);
        // The server was started with port 0, so the port to connect to is known only from the
        // address it was bound to.
        const std::uint16_t port = static_cast<RakPeer*>(server->GetPeer())->GetBoundAddress().port;
        if (client->Connect("127.0.0.1", port, 0, "") != 0)
            return false;
        return Run([&] { return client->IsClient(); });
    }

    // The object on one peer: a transform, a view with scene view ID 1 and the probe script.
    GameObject& MakeObject(NetworkManager* manager, int mode)
    {
        Use(manager);
        GameObject& go = CreateGameObjectWithComponents("Probe", {"Transform"});
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID));
        // The view is built by hand, not by component name, so its steps are spelled out: the mode
        // is set first, then the view is attached, reset and awakened, and only then given its ID
        // and the script.
        view->SetStateSynchronization(mode);
        go.AddComponentInternal(*view);
        view->Reset();
        view->Awake(kInstantiateOrCreateFromCodeAwake);
        // Both peers' copies get the same ID, which makes them one networked object: what one peer
        // sends for this view is meant for the other's copy.
        view->SetViewID(NetworkViewID::Scene(1, 0));
        CallNetworkFixture("AddProbe", {ObjectToScripting(&go)});
        objects.push_back(&go);
        return go;
    }

    // The condition never holds, so all the rounds run: 20 of them are 200 ms. It serves to show
    // that nothing more arrives, or that the peers keep going after an object is gone.
    void RunFor(int rounds) { Run([] { return false; }, rounds); }

    std::string CallOn(NetworkManager* manager, const char* fixture, std::vector<void*> args = {})
    {
        Use(manager);
        return FixtureText(fixture, args);
    }

    ManualKitClock clock;
    SilentEvents events;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    std::vector<GameObject*> objects;
};
}

// Walks the managed methods of each network class and checks that those marked as internal calls
// have a native function registered under their full name. It needs no peers, hence the plain
// TEST. The name carries no signature, so overloads are counted singly but looked up under one
// name.
TEST(NetworkApi, EveryInternalCallOfTheNetworkClassesIsRegistered)
{
    MonoImage* engine = GetMonoManager().GetAssemblyImage(0);
    int count = 0;
    for (const char* className :
         {"Network", "NetworkView", "NetworkViewID", "NetworkPlayer", "BitStream", "MasterServer", "HostData",
          "NetworkMessageInfo"})
    {
        MonoClass* klass = mono_class_from_name(engine, "VemtaEngine", className);
        ASSERT_NE(klass, nullptr) << className;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            std::uint32_t implementationFlags = 0;
            // The implementation flags come back through the pointer; the return value holds the
            // ordinary method attributes, which don't tell an internal call.
            mono_method_get_flags(method, &implementationFlags);
            if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
                continue;
            ++count;
            const std::string name = std::string("VemtaEngine.") + className + "::" + mono_method_get_name(method);
            EXPECT_TRUE(IsInternalCallRegistered(name)) << name;
        }
    }
    // Pins the total, since a loop that found no internal calls would pass without checking
    // anything. Adding or removing one in these classes means changing this number.
    EXPECT_EQ(count, 47);
}

TEST_F(NetworkApiTest, EveryParameterTypeReachesTheServersScriptWithSenderAndTime)
{
    ASSERT_TRUE(Join());
    MakeObject(server, NetworkView::kSyncOff);
    GameObject& onClient = MakeObject(client, NetworkView::kSyncOff);
    clock.AdvanceMilliseconds(2000);
    // Fixtures take the receivers as a number: 0 is the server, 1 the others and 2 everybody, as
    // the variables in these tests show.
    int toServer = 0;
    CallOn(client, "SendEverything", {ObjectToScripting(&onClient), &toServer});
    // The trace is common to both peers, so a length of 0 right after the call proves that the
    // method ran on neither side yet.
    EXPECT_EQ(FixtureInt("TraceLength"), 0) << "a client's call to the server runs only there";
    ASSERT_TRUE(Run([&] { return FixtureInt("TraceLength") > 0; }));
    // The bytes c3 a9 are the UTF-8 form of an accented e, so the string has to survive the trip
    // between UTF-16 and UTF-8. "from 1" is the client's player number; the server's is 0.
    EXPECT_EQ(FixtureText("TakeTrace"),
              "Everything True -5 2.5 h\xc3\xa9llo 1 [SceneID: 1 Level Prefix: 0] (1,-2,3.5) (0.5,0.5,0.5,0.5) "
              "00-01-FE-FF from 1 at time;");
}

TEST_F(NetworkApiTest, CallsToEverybodyRunHereFirstAndLongStringsAreCut)
{
    ASSERT_TRUE(Join());
    GameObject& onServer = MakeObject(server, NetworkView::kSyncOff);
    GameObject& onClient = MakeObject(client, NetworkView::kSyncOff);
    int all = 2, value = 7;
    CallOn(server, "SendPlain", {ObjectToScripting(&onServer), &all, &value});
    EXPECT_EQ(FixtureText("TakeTrace"), "Plain 7 on server;") << "runs in the sending call, before any update";
    ASSERT_TRUE(Run([&] { return FixtureInt("TraceLength") > 0; }));
    EXPECT_EQ(FixtureText("TakeTrace"), "Plain 7 on client;");

    ScopedLogCapture log;
    // 5000 characters exceed the limit, yet the call isn't dropped: an error is logged and the
    // method receives the first 4095, one less than the 4096 the message names.
    int length = 5000;
    CallOn(client, "SendLongText", {ObjectToScripting(&onClient), &length});
    EXPECT_TRUE(log.HasError("Strings sent via RPC calls may not be larger than 4096 UTF8 characters"));
    ASSERT_TRUE(Run([&] { return FixtureInt("TraceLength") > 0; }));
    EXPECT_EQ(FixtureText("TakeTrace"), "Text 4095 from 1;");

    int others = 1;
    CallOn(client, "SendPlain", {ObjectToScripting(&onClient), &others, &value});
    ASSERT_TRUE(Run([&] { return FixtureInt("TraceLength") > 0; }));
    // The client's own copy must stay out of it: had it run there, its entry would have come
    // first, within the sending call.
    EXPECT_EQ(FixtureText("TakeTrace"), "Plain 7 on server;");
    const std::string address = CallOn(server, "LastSenderAddress");
    EXPECT_EQ(address, "127.0.0.1:port guid") << "the server knows the calling player";
}

TEST_F(NetworkApiTest, RefusedSendsLogWhyThrowNothingAndSendNothing)
{
    // Made before Join, so that the first call is tried with no connection at all. The same object
    // is then used for the refusals on a running server.
    GameObject& onServer = MakeObject(server, NetworkView::kSyncOff);
    {
        ScopedLogCapture log;
        int toServer = 0, value = 1;
        CallOn(server, "SendPlain", {ObjectToScripting(&onServer), &toServer, &value});
        EXPECT_TRUE(log.HasError("Can't send RPC function since no connection was started."));
    }
    ASSERT_TRUE(Join());
    MakeObject(client, NetworkView::kSyncOff);
    server->SetDebugLevel(1);
    ScopedLogCapture log;
    CallOn(server, "SendRefused", {ObjectToScripting(&onServer)});
    const char* const expected[] = {
        "Sending RPC 'Plain' failed because the number of supplied parameters doesn't match the rpc declaration. "
        "Expected 2 but got 0 parameters.",
        "Sending RPC failed because 'Plain' parameter 0 didn't match the RPC declaration. Expected 'System.Int32' but "
        "got 'System.String'",
        "Sending RPC failed because 'Plain' parameter 0 was null",
        "RPC call failed because the function 'Unmarked' in 'NetworkProbe' does not have the RPC attribute. You need to "
        "add the RPC attribute in front of the function declaration",
        "Groups must be between 0 and 31.",
    };
    // These five must be logged as errors; for the two messages after the loop it is enough that
    // they appear.
    for (const char* message : expected)
        EXPECT_TRUE(log.HasError(message)) << message;
    EXPECT_TRUE(log.Contains("'Missing' does not exist"));
    EXPECT_TRUE(log.Contains("RPC Plain is ignored since the group of its network view is disabled."));
    // Gives anything sent by mistake 200 ms to arrive before the trace is checked. The trace
    // covers both peers, so a local run would show as well.
    RunFor(20);
    EXPECT_EQ(FixtureText("TakeTrace"), "");
}

TEST_F(NetworkApiTest, ScriptStateTravelsThroughTheStreamAndAKeptStreamRaises)
{
    ASSERT_TRUE(Join());
    for (int mode : {NetworkView::kReliableDeltaCompressed, NetworkView::kUnreliable})
    {
        GameObject& onServer = MakeObject(server, mode);
        GameObject& onClient = MakeObject(client, mode);
        for (auto peer : {std::make_pair(server, &onServer), std::make_pair(client, &onClient)})
            CallOn(peer.first, "ObserveProbe", {ObjectToScripting(peer.second), &mode});
        float x = 1.5f, y = -2.25f, z = 1e-3f;
        // A C# char is a 16-bit unit, so the pointer passed for it must lead to 16 bits.
        std::uint16_t letter = 'q';
        CallOn(server, "SetState", {ObjectToScripting(&onServer), &x, &y, &z, &letter});
        // The client's script is asked before each round until its values match. The rotation
        // isn't among the arguments; the fixture sets that itself.
        ASSERT_TRUE(Run([&] { return CallOn(client, "State", {ObjectToScripting(&onClient)}) ==
                                     "(1.5,-2.25,0.001) (0,0.6,0,0.8) q"; }))
            << "mode " << mode << ": " << CallOn(client, "State", {ObjectToScripting(&onClient)});
        // A script that holds on to the stream after its serializer has returned gets an exception
        // when it uses it.
        EXPECT_EQ(FixtureText("UseKeptStream"), "NullReferenceException");
        // The next mode makes new objects with the same view ID, so both copies go first. The list
        // is then cleared, or TearDown would destroy them a second time.
        DestroyObjectNow(&onServer, true);
        DestroyObjectNow(&onClient, true);
        objects.clear();
    }
}

// A script that destroys its own object from a call or from its serializer: the engine stops
// there, on the peer that sends and on the one that receives, and touches nothing that is gone.
TEST_F(NetworkApiTest, ScriptsThatDestroyTheirOwnObjectEndTheCallOrTheStateThere)
{
    ASSERT_TRUE(Join());
    // Looks the object up by instance ID, because a reference to a destroyed object can't be asked
    // anything.
    auto gone = [](int id) { return FindLoadedObject(id) == nullptr; };
    // The server's call to everybody runs here first; the client's call to the server runs when it
    // arrives. Either way the method destroys the object everywhere and then throws.
    for (int toServer : {0, 1})
    {
        GameObject& onServer = MakeObject(server, NetworkView::kSyncOff);
        GameObject& onClient = MakeObject(client, NetworkView::kSyncOff);
        // The IDs are read and the list cleared while both objects still live; after the call the
        // references may dangle.
        const int serverCopy = onServer.GetInstanceID(), clientCopy = onClient.GetInstanceID();
        objects.clear();
        ScopedLogCapture log;
        // With toServer 1 the client calls the server, mode 0; with toServer 0 the server calls
        // everybody, mode 2.
        int mode = toServer != 0 ? 0 : 2;
        CallOn(toServer != 0 ? client : server, "SendDieThrowing",
               {ObjectToScripting(toServer != 0 ? &onClient : &onServer), &mode});
        ASSERT_TRUE(Run([&] { return gone(serverCopy) && gone(clientCopy); })) << "to the server: " << toServer;
        // The capture hears both peers, so exactly one message means that the method threw on one
        // of them only, although both copies are gone.
        EXPECT_EQ(1u, log.CountContaining("thrown after destroying itself")) << "to the server: " << toServer;
        // The engine's frames name no file of the engine's build.
        EXPECT_EQ(0u, log.CountContaining("NetworkView.cs")) << log.ConsoleText();
    }
    struct Case
    {
        const char* what;
        bool onSender;
    };
    for (const Case& c : {Case{"sending side", true}, Case{"receiving side", false}})
    {
        int mode = NetworkView::kUnreliable;
        GameObject& onServer = MakeObject(server, mode);
        GameObject& onClient = MakeObject(client, mode);
        for (auto peer : {std::make_pair(server, &onServer), std::make_pair(client, &onClient)})
            CallOn(peer.first, "ObserveProbe", {ObjectToScripting(peer.second), const_cast<int*>(&mode)});
        const int copies[] = {onServer.GetInstanceID(), onClient.GetInstanceID()};
        objects.clear();
        GameObject& dying = c.onSender ? onServer : onClient;
        const int dyingID = dying.GetInstanceID();
        CallOn(c.onSender ? server : client, "DestroyWhenSerialized", {ObjectToScripting(&dying)});
        ASSERT_TRUE(Run([&] { return gone(dyingID); })) << c.what;
        // Both peers go on for another 200 ms after the object is gone, so that a later update
        // which still reached for it would show up here.
        RunFor(20);
        // The other copy may or may not have survived, so each is looked up by ID and destroyed if
        // found. The next case reuses the view ID.
        for (int id : copies)
            if (Object* left = FindLoadedObject(id))
                DestroyObjectNow(static_cast<GameObject*>(left), true);
    }
}

// Every object the engine makes for a call's arguments lives until the call returns, however many
// the call makes: large arrays made one after the other, while another thread allocates, are where
// a collection falls between two.
TEST_F(NetworkApiTest, LargeArrayArgumentsReachTheMethodAsSent)
{
#if defined(__SANITIZE_THREAD__)
    // The allocating thread stops the world with the collector's allocation lock held and waits for
    // this thread to answer the stop signal. This thread waits on that lock inside the thread
    // sanitizer's lock call, which does not count as blocking, so the sanitizer holds the signal
    // back until the lock is taken: neither goes on. The runs make that meeting certain.
    GTEST_SKIP() << "the thread sanitizer holds back the collector's stop signal from a thread waiting on the "
                    "collector's lock, and this test has two threads allocate at once";
#endif
    ASSERT_TRUE(Join());
    GameObject& onServer = MakeObject(server, NetworkView::kSyncOff);
    MakeObject(client, NetworkView::kSyncOff);
    int calls = 400, size = 300000;
    // The counts come back from the sending call itself, with no round run: a call to everybody
    // runs on the server's own copy at once.
    EXPECT_EQ("400 0", CallOn(server, "SendPairs", {ObjectToScripting(&onServer), &calls, &size}))
        << "calls received, calls whose arguments were damaged";
}

TEST_F(NetworkApiTest, ValueTypesPlayersAndViewIDs)
{
    ASSERT_TRUE(Join());
    GameObject& onServer = MakeObject(server, NetworkView::kSyncOff);
    GameObject& onClient = MakeObject(client, NetworkView::kSyncOff);
    const std::string onTheServer = CallOn(server, "ValueTypes", {ObjectToScripting(&onServer)});
    // The two peers' texts differ in three fields: the player, 0 here and 1 on the client, the
    // seventh field, and the peer type with its two flags.
    EXPECT_EQ(onTheServer, "SceneID: 1 Level Prefix: 0|True True False False|AllocatedID: 0|0 True True False|"
                           "-1 '' 0|local True|True|Server True False");
    const std::string onTheClient = CallOn(client, "ValueTypes", {ObjectToScripting(&onClient)});
    EXPECT_EQ(onTheClient, "SceneID: 1 Level Prefix: 0|True True False False|AllocatedID: 0|1 True False False|"
                           "-1 '' 0|local True|False|Client False True");
}

TEST_F(NetworkApiTest, GuidTextsThatAreNotNumbersConnectNothing)
{
    // The cases are no digits, a trailing letter, a sign, 2 to the 64th, which is one more than 64
    // bits can hold, and a leading space. Each must be refused whole, not read as far as it goes.
    for (const char* text : {"", "12x", "-5", "18446744073709551616", " 42"})
    {
        ScopedLogCapture log;
        Use(client);
        EXPECT_EQ(FixtureInt("ConnectToGuid", {StringToScripting(text)}), -2) << text;
        EXPECT_TRUE(log.Contains("is not a GUID")) << text;
        EXPECT_EQ(client->GetPeerType(), NetworkManager::kDisconnected);
        EXPECT_FALSE(client->GetPeer()->IsActive()) << text;
    }
}

TEST_F(NetworkApiTest, HostListRowsReachScriptsAsHostData)
{
    EXPECT_EQ(FixtureText("HostList"), "0") << "no master server interface: an empty array";
    MasterServerInterface* master = static_cast<MasterServerInterface*>(Object::Produce(MasterServerInterface::kClassID));
    master->SetEventSink(&events);
    GetManagerTable().managers[ManagerTable::kMasterServerInterface] = master;
    EXPECT_EQ(FixtureText("HostList"), "0") << "before any reply: an empty array, never null";

    DatabaseTable table;
    const char* columns[] = {"id", "sys", "guid", "time", "NAT", "Game name", "Connected players", "Player limit",
                             "Password protected", "IP address", "Port", "Comment", "GUID"};
    // 0 marks a number, 1 a text and 2 binary data, matching the cells made below. Both arrays
    // need 13 entries in the same order, since a cell names its column by index.
    const int types[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({columns[i], types[i]});
    auto row = [](std::uint32_t id, const char* name, double port, double nat, const char* comment) {
        std::vector<std::uint8_t> slots(32, 0);
        const std::string first = "10.0.0." + std::to_string(id), second = "192.168.1.1";
        std::copy(first.begin(), first.end(), slots.begin());
        std::copy(second.begin(), second.end(), slots.begin() + 16);
        DatabaseTable::Row r;
        r.rowID = id;
        r.cells = {{4, DataCell::Number(nat)},   {5, DataCell::Text(name)},        {6, DataCell::Number(3)},
                   {7, DataCell::Number(8)},     {8, DataCell::Number(1)},         {9, DataCell::Binary(slots)},
                   {10, DataCell::Number(port)}, {11, DataCell::Text(comment)},    {12, DataCell::Text("4242")}};
        return r;
    };
    // The second row has port 0. It is the malformed one: it costs one log message and is left
    // out, while the rows around it still get through.
    table.rows = {row(1, "First", 25000, 1, "hi"), row(2, "No port", 0, 0, ""), row(3, "Third", 25002, 0, "")};
    BitStream reply;
    reply.Write(static_cast<std::uint8_t>(78));
    table.Write(reply);
    Packet packet;
    packet.systemAddress = master->GetAddress();
    packet.storage.assign(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed());
    // data points into the packet's own storage, so it is set after the bytes are assigned, and
    // storage must not change size afterwards.
    packet.data = packet.storage.data();
    packet.length = static_cast<std::uint32_t>(packet.storage.size());
    packet.bitSize = packet.length * 8;
    {
        ScopedLogCapture log;
        master->HandleMessage(packet);
        EXPECT_EQ(1u, log.CountContaining("Received malformed data in the host list from the master server"));
    }
    // The leading 2 is the number of hosts. True and False follow the NAT cell, 1 in the first row
    // and 0 in the third, and 3/8 is connected players over the limit.
    EXPECT_EQ(FixtureText("HostList"), "2|True First 3/8 10.0.0.1,192.168.1.1:25000 'hi' 4242"
                                       "|False Third 3/8 10.0.0.3,192.168.1.1:25002 '' 4242");
    // The slot is emptied before the object is deleted, so the table never points at a dead
    // interface.
    GetManagerTable().managers[ManagerTable::kMasterServerInterface] = nullptr;
    Object::DestroyAndDelete(master);
}

TEST_F(NetworkApiTest, DestroyWithoutViewLogsAndDestroysNothing)
{
    GameObject& plain = CreateGameObjectWithComponents("Plain", {"Transform"});
    objects.push_back(&plain);
    ScopedLogCapture log;
    CallNetworkFixture("DestroyWithoutView", {ObjectToScripting(&plain)});
    EXPECT_TRUE(log.Contains("no network view"));
    // Reading the object here relies on the fixture not having destroyed it, which is the very
    // thing under test.
    EXPECT_TRUE(plain.IsActive());
}
