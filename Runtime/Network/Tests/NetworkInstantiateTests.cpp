// Network instantiation and destruction across a server and clients, the buffer of calls that
// players joining later receive (in order, before any state), and its removal.

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/GameObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Runs a server and clients in one process and checks what each of them holds after prefabs are
// instantiated, calls are buffered and objects are destroyed. The session fixture gives every peer
// the same prefab and a matching board view, and a spawn returns the view IDs by which the tests
// look the clone up on other peers. Use is called on a peer before it spawns, calls or destroys;
// effects on other peers show only after the session has run for a while. Script callbacks of all
// peers land in one shared record, so the tests compare counts taken before and after a step.
typedef TableScriptBridge::Declaration Declaration;

const AssetGUID kDroneGUID = {{0x11, 0x22, 0x33, 0x44}};

// Listed as the first base of the session below, so its constructor runs before NetworkSession's
// and the name is registered by the time the session is built.
struct InstantiateNames
{
    InstantiateNames() { NetworkView::RegisterRPCName("Ping"); }
};

// A prefab "Drone": a view and a script on the root, a second view on a child; known to every peer.
struct InstantiateSession : InstantiateNames, NetworkSession
{
    // The hierarchy is finished before any peer learns of the prefab. Parenting needs the
    // transforms that AddComponents puts on both objects.
    explicit InstantiateSession(int clients) : NetworkSession(clients)
    {
        GameObject& root = ProduceTestGameObject("Drone", false);
        Keep(&root);
        // Only the root gets a script, so one drone adds one OnNetworkInstantiate record per peer
        // even though it carries two views.
        AddComponents(root, true);
        GameObject& child = ProduceTestGameObject("Rotor", false);
        Keep(&child);
        AddComponents(child, false);
        child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>());
        prefab = &root;
        for (TestManager* peer : All())
            (*peer)->AddPrefab(kDroneGUID, root);
        // Scene views of a board whose script takes buffered calls.
        board = Replicate("Board", NetworkView::kSyncOff, NetworkViewID::Scene(1, 0));
        // Ping declares a message info after its int, while the calls in the tests pass the int
        // alone.
        for (NetworkView* view : board)
            AddScript(*view, "Board", {Declaration{"Ping", true, {IntType(), MessageInfoType()}}});
    }
    void AddComponents(GameObject& go, bool withScript)
    {
        Transform* transform = static_cast<Transform*>(Object::Produce(Transform::kClassID));
        transform->Reset();
        go.AddComponentInternal(*transform);
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID));
        go.AddComponentInternal(*view);
        view->Reset();
        if (withScript)
        {
            Component* script = static_cast<Component*>(Object::Produce(NetworkTestScript::kClassID));
            go.AddComponentInternal(*script);
            scripts.Declare(*script, "Drone").onNetworkInstantiate = true;
        }
    }
    // A peer made later knows the prefab and has the board too.
    void Prepare(TestManager& peer)
    {
        peer->AddPrefab(kDroneGUID, *prefab);
        NetworkView& view = peer.MakeView("Board", NetworkView::kSyncOff);
        Keep(view.GetGameObjectPtr());
        // The same scene ID as on the other peers' boards; a buffered Ping addressed to that ID
        // finds its target on the late peer through it.
        view.SetViewID(NetworkViewID::Scene(1, 0));
        AddScript(view, "Board", {Declaration{"Ping", true, {IntType(), MessageInfoType()}}});
        // Appending keeps the newest peer's board at the back, which the late-joiner test relies
        // on when it checks board.back().
        board.push_back(&view);
    }
    // The quiet lookup suits polling, where a missing view is an expected answer.
    NetworkView* Find(TestManager& peer, const NetworkViewID& id)
    {
        return peer->FindNetworkViewQuietly(id);
    }
    // Instantiates the drone on one peer; answers the clone's two view IDs.
    std::vector<NetworkViewID> Spawn(TestManager& peer, const Vector3f& position)
    {
        // Root ID first, child ID second; the tests index the result that way. A refused
        // instantiation gives an empty vector, so check the size before indexing if a refusal is
        // possible.
        peer.Use();
        Object* clone = peer->Instantiate(*prefab, position, Quaternionf::identity, 0);
        if (clone == nullptr)
            return {};
        Keep(clone);
        GameObject& go = *static_cast<GameObject*>(clone);
        NetworkView* rootView = go.QueryComponent<NetworkView>();
        // Relies on the rotor being the drone's first child.
        NetworkView* childView = go.QueryComponent<Transform>()->GetChild(0)->GetGameObjectPtr()->QueryComponent<NetworkView>();
        return {rootView->GetViewID(), childView->GetViewID()};
    }

    GameObject* prefab = nullptr;
    // One board view per peer. Index 1 serves as the first client's view, and Prepare adds those
    // of late peers at the end.
    std::vector<NetworkView*> board;
};

TEST(NetworkInstantiate, AClientsInstanceAppearsEverywhereAndDestroyRemovesIt)
{
    InstantiateSession s(2);
    ASSERT_TRUE(s.Join());
    const std::vector<NetworkViewID> ids = s.Spawn(s.Client(0), Vector3f(1, 2, 3));
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(1, s.Server()->GetViewIDAllocator().GetOwner(ids[0]));
    EXPECT_EQ(1, s.Server()->GetViewIDAllocator().GetOwner(ids[1]));
    // Waits for the child's ID, while the loop below looks up the root's, so both views of the
    // clone are covered on both remote peers.
    ASSERT_TRUE(s.Run([&] { return s.Find(s.Server(), ids[1]) && s.Find(s.Client(1), ids[1]); }));
    for (TestManager* peer : {&s.Server(), &s.Client(1)})
    {
        NetworkView* view = s.Find(*peer, ids[0]);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Vector3f(1, 2, 3), view->GetGameObjectPtr()->QueryComponent<Transform>()->GetPosition());
    }
    // OnNetworkInstantiate on each peer: here (sender -1), the server (from player 1), the other
    // client (relayed by the server, player 0).
    ASSERT_EQ(3u, s.scripts.instantiated.size());
    // The indexes follow the path of the call: the local clone is made inside Spawn, then the
    // server's, then the one the server relays.
    EXPECT_EQ(-1, s.scripts.instantiated[0].sender);
    EXPECT_EQ(1, s.scripts.instantiated[1].sender);
    EXPECT_EQ(0, s.scripts.instantiated[2].sender);
    // Buffered under its first view ID by the player that made it.
    ASSERT_EQ(1u, s.Server()->GetRPCBuffer().size());
    EXPECT_EQ(ids[0], s.Server()->GetRPCBuffer()[0].viewID);
    EXPECT_EQ(1, s.Server()->GetRPCBuffer()[0].playerID);

    s.Client(0).Use();
    // The caller's own copy is gone as soon as this returns, so it is checked without running the
    // session; the other two peers need time.
    s.Client(0)->DestroyByViewID(ids[0]);
    EXPECT_EQ(nullptr, s.Find(s.Client(0), ids[0]));
    EXPECT_TRUE(s.Run([&] { return !s.Find(s.Server(), ids[0]) && !s.Find(s.Client(1), ids[0]); }));
}

TEST(NetworkInstantiate, RefusalsOfTheSendingSide)
{
    ScopedLogCapture log;
    InstantiateSession s(1);
    TestManager& server = s.Server();
    server.Use();
    // Has to come before Join, since being unconnected is the reason for this refusal.
    EXPECT_EQ(nullptr, server->Instantiate(*s.prefab, Vector3f(), Quaternionf::identity, 0));
    EXPECT_TRUE(log.HasError("Failed Network.Instantiate because we are not connected."));
    ASSERT_TRUE(s.Join());
    server.Use();
    // Never passed to AddPrefab, unlike the drone, so it is refused even while connected.
    GameObject& stranger = ProduceTestGameObject("Stranger", false);
    s.Keep(&stranger);
    EXPECT_EQ(nullptr, server->Instantiate(stranger, Vector3f(), Quaternionf::identity, 0));
    EXPECT_TRUE(log.HasError("The object Stranger must be a prefab in the project view."));
    server->DestroyByViewID(NetworkViewID::Allocated(4321));
    EXPECT_TRUE(log.HasError("Couldn't destroy object because the associate network view was not found"));
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 4321 not found during lookup. Strange behaviour may occur"));
    // A client destroys its own objects only.
    s.Client(0).Use();
    // This client is player 1, which makes player 0, the server, a remote player to it.
    s.Client(0)->DestroyPlayerObjects(0);
    EXPECT_TRUE(log.HasError("A client can only destroy his own player objects, 0 is a remote player"));
}

TEST(NetworkBuffer, LateJoinersGetTheBufferInOrderThenStateAndNothingOfARemovedPlayer)
{
    InstantiateSession s(1);
    ASSERT_TRUE(s.Join());
    const std::vector<NetworkViewID> serverDrone = s.Spawn(s.Server(), Vector3f(5, 0, 0));
    const std::vector<NetworkViewID> clientDrone = s.Spawn(s.Client(0), Vector3f(0, 5, 0));
    s.Client(0).Use();
    s.board[1]->RPC("Ping", 5, {IntArgument(77)});   // the others, buffered
    s.board[1]->RPC("Ping", 4, {IntArgument(78)});   // the server, "buffered": not kept
    s.RunFor(30);
    // Two instantiations and Ping 77 make three entries; Ping 78 adds none.
    ASSERT_EQ(3u, s.Server()->GetRPCBuffer().size());

    // A third peer joins: two instantiations, then the call, in the order the server took them.
    const std::size_t instantiatedBefore = s.scripts.instantiated.size();
    // Capturing starts here so that the check for a missing initial state covers the late join and
    // not the earlier traffic.
    ScopedLogCapture log;
    TestManager& third = s.JoinLate([&](TestManager& peer) { s.Prepare(peer); });
    ASSERT_TRUE(third->IsClient());
    s.RunFor(40);
    EXPECT_NE(nullptr, s.Find(third, serverDrone[0]));
    EXPECT_NE(nullptr, s.Find(third, clientDrone[1]));
    EXPECT_EQ(instantiatedBefore + 2, s.scripts.instantiated.size());
    EXPECT_EQ(0, s.scripts.instantiated[instantiatedBefore].sender);
    const std::vector<TableScriptBridge::Call> pings = s.scripts.CallsOf("Ping");
    ASSERT_FALSE(pings.empty());
    EXPECT_EQ(s.board.back()->GetGameObjectPtr(), pings.back().script->GetGameObjectPtr());
    EXPECT_EQ(77, pings.back().arguments[0].intValue);
    // The single 78 is the run on the server; a second one would mean it was relayed or replayed
    // to the third peer.
    EXPECT_EQ(1u, std::count_if(pings.begin(), pings.end(), [](const TableScriptBridge::Call& c) {
                  return c.arguments[0].intValue == 78;
              })) << "the server's own call is neither relayed nor buffered";
    EXPECT_FALSE(log.Contains("no initial state has ever been sent"));

    // The client leaves; the server forgets its calls and its objects. A fourth peer sees none.
    s.Client(0).Use();
    s.Client(0)->Disconnect(200, true);
    ASSERT_TRUE(s.Run([&] { return s.Server()->GetConnectionCount() == 1; }));
    s.Server().Use();
    // The unassigned ID and the full mask select every view and group, leaving the player as the
    // only filter. Of the three entries, the client's instantiation and Ping 77 go and the
    // server's drone stays.
    s.Server()->RemoveRPCs(1, NetworkViewID(), 0xFFFFFFFF);
    s.Server()->DestroyPlayerObjects(1);
    EXPECT_EQ(1u, s.Server()->GetRPCBuffer().size());
    EXPECT_EQ(nullptr, s.Find(s.Server(), clientDrone[0]));
    const std::size_t instantiatedBeforeFourth = s.scripts.instantiated.size();
    const std::size_t pingsBeforeFourth = s.scripts.CallsOf("Ping").size();
    TestManager& fourth = s.JoinLate([&](TestManager& peer) { s.Prepare(peer); });
    s.RunFor(40);
    EXPECT_NE(nullptr, s.Find(fourth, serverDrone[0]));
    EXPECT_EQ(nullptr, s.Find(fourth, clientDrone[0]));
    EXPECT_EQ(nullptr, s.Find(third, clientDrone[0])) << "the destruction reached the third peer too";
    EXPECT_EQ(instantiatedBeforeFourth + 1, s.scripts.instantiated.size());
    EXPECT_EQ(pingsBeforeFourth, s.scripts.CallsOf("Ping").size()) << "no call of the removed player";
}

TEST(NetworkBuffer, RemovalMatchesPlayerViewAndGroup)
{
    ScopedLogCapture log;
    NetworkSession s(0, 1);
    ASSERT_TRUE(s.Join());
    TestManager& server = s.Server();
    server.Use();
    BitStream none;
    const NetworkViewID a = NetworkViewID::Allocated(60), b = NetworkViewID::Allocated(61);
    // Starts by emptying the buffer with -1, the unassigned ID and all mask bits, then adds four
    // entries that differ in player, view and group.
    auto fill = [&] {
        server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFF);
        server->AddRPCToBuffer("A", 1, a, 0, none);
        server->AddRPCToBuffer("B", 1, b, 3, none);
        server->AddRPCToBuffer("C", 2, a, 0, none);
        server->AddRPCToBuffer("D", 0, NetworkViewID(), 0, none);
    };
    // An entry is removed only when player, view and group all match. With view a and any player,
    // A and C go, but D stays: an unassigned ID is a wildcard in the request, not in an entry.
    // Player 2 with view b removes nothing, because C belongs to player 2 but addresses a.
    struct Case
    {
        int player;
        NetworkViewID view;
        // One bit per group: 1u << 0 covers group 0 alone, so player 1 loses A and keeps B, which
        // is in group 3.
        std::uint32_t mask;
        std::vector<std::string> left;
    } cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFF, {}},
        {1, NetworkViewID(), 0xFFFFFFFF, {"C", "D"}},
        {1, NetworkViewID(), 1u << 0, {"B", "C", "D"}},  // group 3 is not in the mask
        {-1, a, 0xFFFFFFFF, {"B", "D"}},
        {2, b, 0xFFFFFFFF, {"A", "B", "C", "D"}},
    };
    for (Case& c : cases)
    {
        // Refilled for each case, as the previous removal may have taken entries out.
        fill();
        server->RemoveRPCs(c.player, c.view, c.mask);
        std::vector<std::string> left;
        for (const BufferedRPC& entry : server->GetRPCBuffer())
            left.push_back(entry.name);
        // Comparing whole vectors also checks that the survivors keep their order.
        EXPECT_EQ(c.left, left) << "player " << c.player;
    }
    // Comes from the first case, the only removal that takes all four; the clearing in fill finds
    // at most three left over.
    EXPECT_TRUE(log.Contains("4 RPC function were removed with RemoveRPC"));
}
}
