// State synchronisation between a server and two clients in one process, over real sockets on
// 127.0.0.1: views observing transforms (reliable delta and unreliable) and a script, owned by the
// server or a client, converge on the owner's values under loss; initial states come first.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// The seed is the only setting that varies between peers. SyncSession passes 11, 12 and 13, so the
// three sockets do not share one pattern of losses.
SocketShimSettings Lossy(std::uint64_t seed)
{
    SocketShimSettings shim;
    shim.seed = seed;
    shim.dropPercent = 5;
    shim.duplicatePercent = 2;
    shim.reorderPercent = 5;
    return shim;
}

// A server started and one client joined to it.
bool JoinOne(TestManager& server, TestManager& client, ManualKitClock& clock)
{
    // The chain stops at the first failure, so the port is asked for only once the server has
    // started: port 0 lets the system choose, and server.Port() tells which it was. The result is
    // also false when the client has not joined after 200 rounds.
    return server->InitializeServer(4, 0, false) == 0 && client->Connect("127.0.0.1", server.Port(), 0, "") == 0 &&
           RunFrames({&server, &client}, [&] { return client->IsClient(); }, 200, clock);
}

// Member order matters here: the clock and the shim settings are declared before the managers that
// are built from their addresses, and so also outlive them.
struct SyncSession
{
    SyncSession() : shimA(Lossy(11)), shimB(Lossy(12)), shimC(Lossy(13)), server(clock, 0, &shimA),
                    first(clock, 0, &shimB), second(clock, 0, &shimC) {}
    ~SyncSession()
    {
        // The destructor body runs before any member goes, so the views are destroyed while their
        // managers still exist. The list holds plain pointers: a test must not destroy one of
        // these objects itself.
        for (Object* object : made)
            DestroyObjectNow(object, true);
    }
    // This order fixes the index used throughout the test: 0 is the server, 1 the first client, 2
    // the second.
    std::vector<TestManager*> All() { return {&server, &first, &second}; }
    bool Join()
    {
        // Both connects are issued before any frame runs, so the two joins overlap and share the
        // 500 rounds below.
        if (server->InitializeServer(8, 0, false) != 0 || first->Connect("127.0.0.1", server.Port(), 0, "") != 0 ||
            second->Connect("127.0.0.1", server.Port(), 0, "") != 0)
            return false;
        return RunFrames(All(), [&] { return first->IsClient() && second->IsClient(); }, 500, clock);
    }
    // The same object on every peer, with one view ID.
    std::vector<NetworkView*> Replicate(const char* name, int mode, const NetworkViewID& id)
    {
        // The views come back in the order of All(), so views[0] is the server's copy and views[1]
        // the first client's.
        std::vector<NetworkView*> views;
        for (TestManager* peer : All())
        {
            // MakeView makes the peer current first, so each view awakes under its own manager
            // although all of them live in one process.
            NetworkView& view = peer->MakeView(name, mode, &made);
            view.SetViewID(id);
            views.push_back(&view);
        }
        return views;
    }

    ScopedLogCapture log;
    ManualKitClock clock;
    SocketShimSettings shimA, shimB, shimC;
    TestManager server, first, second;
    TableScriptBridge scripts;
    std::vector<Object*> made;
};

// Nothing is checked on the way: the view must sit on an object that has a Transform, as those
// from MakeView do.
Transform& TransformOf(NetworkView* view)
{
    return *view->GetGameObjectPtr()->QueryComponent<Transform>();
}

// Each axis is compared on its own, and a difference equal to the precision still passes.
bool Near(const Vector3f& a, const Vector3f& b, float precision)
{
    return std::fabs(a.x - b.x) <= precision && std::fabs(a.y - b.y) <= precision && std::fabs(a.z - b.z) <= precision;
}

// Components are compared, not rotations: (0,0,0,1) and (0,0,0,-1) turn an object the same way but
// do not match here.
bool Near(const Quaternionf& a, const Quaternionf& b, float precision)
{
    return std::fabs(a.x - b.x) <= precision && std::fabs(a.y - b.y) <= precision &&
           std::fabs(a.z - b.z) <= precision && std::fabs(a.w - b.w) <= precision;
}

// Local values are compared, and scale is held to the position precision.
bool Matches(Transform& copy, Transform& owner)
{
    return Near(copy.GetLocalPosition(), owner.GetLocalPosition(), kPositionPrecision) &&
           Near(copy.GetLocalScale(), owner.GetLocalScale(), kPositionPrecision) &&
           Near(copy.GetLocalRotation(), owner.GetLocalRotation(), kRotationPrecision);
}

TEST(NetworkStateSync, CopiesConvergeOnTheOwnersValuesUnderLoss)
{
    SyncSession s;
    ASSERT_TRUE(s.Join());
    // A server-owned scene view (reliable delta), a view of the first client (unreliable), and a
    // server-owned script view whose script packs one float and one int.
    std::vector<NetworkView*> scene = s.Replicate("Crate", NetworkView::kReliableDeltaCompressed, NetworkViewID::Scene(1, 0));
    // The ID is allocated by the first client, so that client owns the Glider on every peer. The
    // copy to move is therefore client[1], while the server's client[0] only follows.
    s.first.Use();
    const NetworkViewID clientID = s.first->AllocateViewID();
    std::vector<NetworkView*> client = s.Replicate("Glider", NetworkView::kUnreliable, clientID);
    std::vector<NetworkView*> scripted = s.Replicate("Score", NetworkView::kReliableDeltaCompressed, NetworkViewID::Scene(2, 0));
    // One slot per peer takes the place of the script's fields. The callbacks below refer to these
    // arrays, so sending reads slot 0 and receiving fills slots 1 and 2.
    float levels[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t counts[3] = {0, 0, 0};
    for (int peer = 0; peer < 3; ++peer)
    {
        GameObject& go = *scripted[peer]->GetGameObjectPtr();
        Component* script = AddComponent(go, NetworkTestScript::kClassID, nullptr, nullptr);
        ASSERT_NE(script, nullptr);
        scripted[peer]->SetObserved(script);
        // One callback serves both directions: the packer takes the values by reference and either
        // writes or fills them. The float and the int must therefore come in the same order on
        // every peer. The peer index is captured by value because the loop variable changes.
        s.scripts.Declare(*script, "Score").serialize = [&, peer](StatePacker& packer, const NetworkMessageInfo&) {
            packer.Serialize(levels[peer], 0.001f);
            packer.Serialize(counts[peer]);
        };
    }

    // A fixed seed gives the same path of moves in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-50.0f, 50.0f);
    for (int frame = 0; frame < 120; ++frame)
    {
        // Only the server's copy is moved. Its x scale grows from 1.0 at frame 0 to 2.19 at frame
        // 119, so scale changes in small steps while position and rotation jump.
        Transform& crate = TransformOf(scene[0]);
        crate.SetLocalTRS(Vector3f(spread(random), spread(random), spread(random)),
                          NormalizeQuaternionSafe(Quaternionf(spread(random), spread(random), spread(random), spread(random))),
                          Vector3f(1.0f + frame * 0.01f, 1.0f, 2.0f));
        // The height ends at 119 * 0.25 = 29.75, which a float holds exactly, so the check at the
        // end can ask for equality.
        TransformOf(client[1]).SetLocalPosition(Vector3f(spread(random), frame * 0.25f, 0.0f));
        levels[0] = spread(random);
        counts[0] = frame;
        // The condition is never true, so this runs exactly one round of 16 ms; the 120 moves span
        // 1.92 seconds of test time.
        RunFrames(s.All(), [] { return false; }, 1, s.clock, 16);
    }
    // Moves stop; within a second every copy holds the owner's values.
    const bool converged = RunFrames(
        s.All(),
        [&] {
            // Each view is measured against its own owner: the Crate against the server, the
            // Glider against the first client, which makes the server one of the peers that must
            // catch up.
            for (int peer : {1, 2})
                if (!Matches(TransformOf(scene[peer]), TransformOf(scene[0])))
                    return false;
            for (int peer : {0, 2})
                if (!Matches(TransformOf(client[peer]), TransformOf(client[1])))
                    return false;
            return std::fabs(levels[1] - levels[0]) < 0.001f && std::fabs(levels[2] - levels[0]) < 0.001f &&
                   counts[1] == counts[0] && counts[2] == counts[0];
        },
        80, s.clock, 16);
    EXPECT_TRUE(converged);
    // Peers that never received anything could agree on their starting values. The last count, a
    // position away from the origin and the last height show that updates really arrived.
    EXPECT_EQ(119, counts[2]);
    EXPECT_NE(Vector3f(0, 0, 0), TransformOf(scene[2]).GetLocalPosition());
    EXPECT_EQ(119 * 0.25f, TransformOf(client[2]).GetLocalPosition().y);
    // Without a dropped packet the run would say nothing about loss.
    EXPECT_GT(s.server.Peer().GetShim()->Dropped() + s.first.Peer().GetShim()->Dropped(), 0u);
    // Every reliable view had its initial state before any update.
    EXPECT_FALSE(s.log.Contains("no initial state has ever been sent"));
    EXPECT_EQ(0u, s.server->GetMalformedLog().Total());
}

// An animation's states: enabled, weight and time per state, in the component's state order.
TEST(NetworkStateSync, AnimationStatesFollowTheOwner)
{
    // One client and no shim: nothing is dropped on purpose here.
    NetworkSession s(1);
    ASSERT_TRUE(s.Join());
    std::vector<Animation*> animations;
    for (TestManager* peer : s.All())
    {
        // No list is passed to MakeView, so the object is handed to the session, which destroys it
        // at the end.
        NetworkView& view = peer->MakeView("Walker", NetworkView::kReliableDeltaCompressed);
        s.Keep(view.GetGameObjectPtr());
        Animation::ClipList clips;
        for (const char* name : {"Walk", "Run"})
        {
            AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
            clip->SetName(name);
            s.Keep(clip);
            clips.push_back(PPtr<AnimationClip>(clip));
        }
        // Both peers get clips with the same names in the same order, because a copy pairs the
        // states by that order. The clips are set before the component awakes.
        Animation* animation = static_cast<Animation*>(Object::Produce(Animation::kClassID));
        animation->Reset();
        animation->SetClips(clips);
        view.GetGameObjectPtr()->AddComponentInternal(*animation);
        animation->Awake(kInstantiateOrCreateFromCodeAwake);
        view.SetObserved(animation);
        view.SetViewID(NetworkViewID::Scene(7, 0));
        animations.push_back(animation);
    }
    // 0.5 and 1.25 have exact binary forms, so the copy can be compared for equality. The rounds
    // only run network updates, so nothing here plays the animation and moves its time on.
    AnimationState& run = *animations[0]->GetState("Run");
    run.SetEnabled(true);
    run.SetWeight(0.5f);
    run.SetTime(1.25f);
    ASSERT_TRUE(s.Run([&] {
        AnimationState* copy = animations[1]->GetState("Run");
        return copy->IsEnabled() && copy->GetWeight() == 0.5f && copy->GetTime() == 1.25;
    }));
    // Walk was left alone on the owner; finding it disabled on the copy shows that Run's values
    // did not land on the wrong state.
    EXPECT_FALSE(animations[1]->GetState("Walk")->IsEnabled());
}

TEST(NetworkStateSync, UnchangedReliableViewSendsNothingButANewPlayerGetsItsInitialState)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    // Sends are counted through the log, so the server, which does the sending, runs at debug
    // level 2 and the clients at 0.
    TestManager server(clock, 2), first(clock, 0), second(clock, 0);
    std::vector<Object*> made;
    ASSERT_TRUE(JoinOne(server, first, clock));
    NetworkView& owned = server.MakeView("Still", NetworkView::kReliableDeltaCompressed, &made);
    owned.SetViewID(NetworkViewID::Scene(5, 0));
    NetworkView& copy = first.MakeView("Still", NetworkView::kReliableDeltaCompressed, &made);
    copy.SetViewID(NetworkViewID::Scene(5, 0));
    // 30 rounds of 20 ms give the server 600 ms in which it could send again, with nothing
    // changed.
    RunFrames({&server, &first}, [] { return false; }, 30, clock, 20);
    const std::size_t initialSends = log.CountContaining("Sending generic initial state update");
    const std::size_t updates = log.CountContaining("Sending generic state update");
    EXPECT_EQ(1u, initialSends);
    EXPECT_EQ(0u, updates);

    ASSERT_EQ(0, second->Connect("127.0.0.1", server.Port(), 0, ""));
    ASSERT_TRUE(RunFrames({&server, &first, &second}, [&] { return second->IsClient(); }, 200, clock));
    NetworkView& late = second.MakeView("Still", NetworkView::kReliableDeltaCompressed, &made);
    late.SetViewID(NetworkViewID::Scene(5, 0));
    RunFrames({&server, &first, &second}, [] { return false; }, 30, clock, 20);
    // The capture has been open since the start, so the count adds up: one initial state for the
    // first client and one for the second. A third would mean that the first client was sent its
    // state again.
    EXPECT_EQ(2u, log.CountContaining("Sending generic initial state update"));
    EXPECT_EQ(0u, log.CountContaining("Sending generic state update"));
    // The managers are locals declared above, so they are still alive while the views are
    // destroyed.
    for (Object* object : made)
        DestroyObjectNow(object, true);
}

// A view ID the compact form cannot carry would leave its state to be read as some other view's:
// no state goes out for it, and scripts cannot set a level prefix that makes one.
TEST(NetworkStateSync, AViewIDWithoutACompactFormSendsNoState)
{
    ManualKitClock clock;
    TestManager server(clock, 0), first(clock, 0);
    std::vector<Object*> made;
    ASSERT_TRUE(JoinOne(server, first, clock));
    // The capture opens after the join, so the counts below cover only what the two views cause.
    ScopedLogCapture log;
    for (int mode : {NetworkView::kReliableDeltaCompressed, NetworkView::kUnreliable})
    {
        NetworkView& far = server.MakeView("Far", mode, &made);
        // The limit is 32768, so adding 7232 gives the prefix 40000 that the expected message
        // names.
        far.SetViewID(NetworkViewID::Scene(5, NetworkViewID::kLevelPrefixLimit + 7232));
        TransformOf(&far).SetLocalScale(Vector3f(0, 0, 0));
    }
    RunFrames({&server, &first}, [] { return false; }, 30, clock, 20);
    EXPECT_TRUE(log.HasError("View ID SceneID: 5 Level Prefix: 40000 is outside the range a message can carry; "
                             "nothing is sent."));
    EXPECT_EQ(0u, log.CountContaining("state update")) << "the client got state without a view ID";
    EXPECT_EQ(0u, first->GetMalformedLog().Count("state update without a view ID"));

    server.Use();
    // A valid prefix is set first, so that a refused one can be seen to leave it in place.
    server->SetLevelPrefix(12);
    // The first value past the limit, one far beyond it and a negative one; 32767 below is the
    // highest that is accepted.
    for (int prefix : {32768, 40000, -1})
    {
        server->SetLevelPrefix(prefix);
        EXPECT_TRUE(log.Contains("Level prefix " + std::to_string(prefix) + " is outside 0 to 32767")) << prefix;
        EXPECT_EQ(12, server->GetLevelPrefix()) << prefix;
    }
    server->SetLevelPrefix(32767);
    EXPECT_EQ(32767, server->GetLevelPrefix());
    for (Object* object : made)
        DestroyObjectNow(object, true);
}

TEST(NetworkStateSync, RefusedSendLeavesThePlayerForAFreshInitialState)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager server(clock, 0), first(clock, 0);
    std::vector<Object*> made;
    ASSERT_TRUE(JoinOne(server, first, clock));
    NetworkView& owned = server.MakeView("Mover", NetworkView::kReliableDeltaCompressed, &made);
    owned.SetViewID(NetworkViewID::Scene(3, 0));
    RunFrames({&server, &first}, [] { return false; }, 10, clock, 20);
    // The initial state flag is kept per scope slot, so the slot is read from the player table
    // instead of being assumed.
    const int slot = server->GetPlayerTable()[0].scopeSlot;
    ASSERT_TRUE(owned.GetInitialStateSent(slot));

    // The kit drops the link without telling the manager: sends to that player are refused.
    server.Peer().CloseConnection(server->GetPlayerTable()[0].address, false, 0, LOW_PRIORITY);
    // An unchanged reliable view sends nothing, so the move is needed for a send to be tried at
    // all.
    TransformOf(&owned).SetLocalPosition(Vector3f(4, 5, 6));
    // The send is called directly, not through NetworkUpdate, so the manager gets no chance to
    // notice the closed link and drop the player first.
    server.Use();
    owned.SendStateToAll();
    EXPECT_TRUE(log.HasError("Failed to send state update"));
    // With the flag cleared, the next state for this player is a full one, not a delta against an
    // update that never went out.
    EXPECT_FALSE(owned.GetInitialStateSent(slot));
    for (Object* object : made)
        DestroyObjectNow(object, true);
}

TEST(NetworkStateSync, UpdatesBeforeTheInitialStateAreRefusedOnlyInReliableMode)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager peer(clock, 0);
    std::vector<Object*> made;
    NetworkView& reliable = peer.MakeView("Reliable", NetworkView::kReliableDeltaCompressed, &made);
    NetworkView& unreliable = peer.MakeView("Unreliable", NetworkView::kUnreliable, &made);
    for (NetworkView* view : {&reliable, &unreliable})
    {
        // The state is packed by hand and given straight to ReceiveState, so no connection is
        // needed. Each view gets its own stream, filled with the same values.
        BitStream state;
        StatePacker packer(state, nullptr, nullptr, 0, false);
        TransformStateValues values{Vector3f(7, 8, 9), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)};
        SerializeTransformValues(values, packer);
        view->ReceiveState(state, NetworkMessageInfo(), NetworkManager::ID_STATE_UPDATE);
    }
    EXPECT_TRUE(log.Contains("but no initial state has ever been sent. Ignoring message.\n"));
    EXPECT_EQ(Vector3f(0, 0, 0), TransformOf(&reliable).GetLocalPosition());
    EXPECT_EQ(Vector3f(7, 8, 9), TransformOf(&unreliable).GetLocalPosition());
    for (Object* object : made)
        DestroyObjectNow(object, true);
}

TEST(NetworkViewScope, GroupsScopeAndSceneViewIDs)
{
    ScopedLogCapture log;
    ManualKitClock clock;
    TestManager peer(clock, 0);
    std::vector<Object*> made;
    NetworkView& view = peer.MakeView("Grouped", NetworkView::kSyncOff, &made);
    view.SetGroup(5);
    // 32 is one past the last group; the refusal leaves the earlier 5 in place.
    view.SetGroup(32);
    EXPECT_TRUE(log.HasError("Groups must be between 0 and 31."));
    EXPECT_EQ(5, view.GetGroup());

    // A slot beyond the scope array is switched on when asked.
    EXPECT_TRUE(view.GetScope(3));
    view.SetScope(3, false);
    EXPECT_FALSE(view.GetScope(3));
    // Slot 7 was never touched. Its initial state reads as not sent, whereas an untouched slot
    // reads as in scope.
    EXPECT_FALSE(view.GetInitialStateSent(7));

    // A duplicate scene view ID is fixed to one above the largest.
    view.SetViewID(NetworkViewID::Scene(4, 0));
    NetworkView& other = peer.MakeView("Other", NetworkView::kSyncOff, &made);
    // 4 is the largest scene ID in use, so the duplicate becomes 5. The free ID 9 further down
    // comes back unchanged.
    EXPECT_EQ(NetworkViewID::Scene(5, 0), peer->ValidateSceneViewID(other, NetworkViewID::Scene(4, 0)));
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"));
    EXPECT_EQ(NetworkViewID::Scene(9, 0), peer->ValidateSceneViewID(other, NetworkViewID::Scene(9, 0)));
    for (Object* object : made)
        DestroyObjectNow(object, true);
}
}
