/*
 * Checks how the behaviour managers walk their lists: which behaviours a pass calls, in what
 * order, and when a change made during a pass takes effect. Test behaviours append "label:pass" to
 * one shared event list; Pass() clears that list, runs a single manager once and returns what was
 * recorded. Several tests hook onPass to enable, disable, add or destroy behaviours in the middle
 * of a walk and then compare the events.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include <gtest/gtest.h>

namespace
{
typedef std::vector<std::string> Events;

class BehaviourUpdates : public ::testing::Test
{
protected:
    Events& events = GameCodeTestEvents();
    GameCodeTestScope scope;

    // Returns a copy, so clearing the list for a later pass leaves an earlier result alone.
    Events Pass(BaseBehaviourManager& manager)
    {
        events.clear();
        manager.Update();
        return events;
    }
};

TEST_F(BehaviourUpdates, PassesRunInKeyOrderThenInJoiningOrder)
{
    GameObject& go = scope.NewGameObject("Keys");
    scope.AddBehaviour(go, "k10", 10);
    scope.AddBehaviour(go, "first-1", -1);
    scope.AddBehaviour(go, "k0", 0);
    scope.AddBehaviour(go, "second-1", -1);

    // Keys sort as signed numbers: k10 joined first yet runs last, and the two behaviours of key
    // -1 keep the order they were added in.
    const Events expected = {"first-1:Update", "second-1:Update", "k0:Update", "k10:Update"};
    EXPECT_EQ(Pass(GetBehaviourManager()), expected);
    EXPECT_EQ(Pass(GetBehaviourManager()), expected);
}

TEST_F(BehaviourUpdates, ChangesDuringAPassTakeEffectAsTheListsPromise)
{
    GameObject& go = scope.NewGameObject("Busy");
    TestUpdateBehaviour& a = scope.AddBehaviour(go, "a");
    TestUpdateBehaviour& b = scope.AddBehaviour(go, "b");
    TestUpdateBehaviour& c = scope.AddBehaviour(go, "c");
    TestUpdateBehaviour& f = scope.AddBehaviour(go, "f");
    TestUpdateBehaviour& d = scope.AddBehaviour(go, "d");
    d.SetEnabled(false);

    bool firstPass = true;
    a.onPass = [&](TestUpdateBehaviour&, const char*) {
        if (!firstPass)
            return;
        c.SetEnabled(false);  // not called yet: skipped from now on
        f.SetEnabled(false);  // re-added before its turn: waits for the next pass
        f.SetEnabled(true);
        d.SetEnabled(true);   // joins at the next pass
        scope.AddBehaviour(go, "e");
    };
    b.onPass = [&](TestUpdateBehaviour&, const char*) {
        if (!firstPass)
            return;
        b.SetEnabled(false);  // leaves at once ...
        b.SetEnabled(true);   // ... and is back at the end of the next pass
        // Cleared here and not in a's callback, because b runs after a in the same pass and must
        // still see it set.
        firstPass = false;
    };

    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"a:Update", "b:Update"}));
    // b rejoined after a had queued f, d and e, so it comes last; c is missing because nothing
    // enabled it again.
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"a:Update", "f:Update", "d:Update", "e:Update", "b:Update"}));
    EXPECT_FALSE(c.IsAddedToManager());
}

TEST_F(BehaviourUpdates, ABehaviourDestroyedDuringAPassIsSkipped)
{
    GameObject& go = scope.NewGameObject("Fragile");
    TestUpdateBehaviour& a = scope.AddBehaviour(go, "a");
    TestUpdateBehaviour& doomed = scope.AddBehaviour(go, "doomed");
    scope.AddBehaviour(go, "c");
    a.onPass = [&](TestUpdateBehaviour&, const char*) {
        // Detached before it is deleted, so the game object never lists a deleted component; the
        // walk must then step from a to c.
        go.RemoveComponentAtIndex(go.GetComponentIndex(&doomed));
        Object::DestroyAndDelete(&doomed);
    };

    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"a:Update", "c:Update"}));
}

TEST_F(BehaviourUpdates, EnablingRegistersOnlyWithAnActiveGameObjectAndOnlyOnce)
{
    GameObject& go = scope.NewGameObject("Sleeper", false);
    TestUpdateBehaviour& behaviour = scope.AddBehaviour(go, "b");
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());

    go.Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
    // It is already registered, so this must not link it again; a second link would show as a
    // second event.
    behaviour.SetEnabled(true);
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"b:Update"}));

    go.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    EXPECT_TRUE(behaviour.GetEnabled());
    EXPECT_TRUE(Pass(GetBehaviourManager()).empty());
}

TEST_F(BehaviourUpdates, EachManagerCallsItsOwnSlot)
{
    GameObject& go = scope.NewGameObject("AllPasses");
    // MakeBehaviour leaves it unattached. AddToManager reads the join flags when the behaviour is
    // added to the active game object, so they must be set before that.
    TestUpdateBehaviour& all = scope.MakeBehaviour("all");
    all.joinsFixedUpdate = true;
    all.joinsLateUpdate = true;
    go.AddComponentInternal(all);
    TestUpdateBehaviour& lateOnly = scope.MakeBehaviour("late");
    lateOnly.joinsUpdate = false;
    lateOnly.joinsLateUpdate = true;
    go.AddComponentInternal(lateOnly);

    EXPECT_EQ(Pass(GetFixedBehaviourManager()), (Events{"all:FixedUpdate"}));
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"all:Update"}));
    EXPECT_EQ(Pass(GetLateBehaviourManager()), (Events{"all:LateUpdate", "late:LateUpdate"}));
    // AddToManager has no branch for this manager, so neither behaviour is in its list.
    EXPECT_TRUE(Pass(GetUpdateManager()).empty());

    go.Deactivate(kNormalDeactivate);
    EXPECT_TRUE(Pass(GetFixedBehaviourManager()).empty());
    EXPECT_TRUE(Pass(GetLateBehaviourManager()).empty());
}

TEST_F(BehaviourUpdates, ABehaviourEnabledDuringAnotherManagersPassRunsInThatManagersNextPass)
{
    GameObject& go = scope.NewGameObject("Frame");
    TestUpdateBehaviour& fixed = scope.MakeBehaviour("fixed");
    fixed.joinsUpdate = false;
    fixed.joinsFixedUpdate = true;
    go.AddComponentInternal(fixed);
    TestUpdateBehaviour& woken = scope.AddBehaviour(go, "woken");
    woken.SetEnabled(false);
    // The walk in progress belongs to another manager, so woken need not sit out a pass of its
    // own.
    fixed.onPass = [&](TestUpdateBehaviour&, const char*) { woken.SetEnabled(true); };

    EXPECT_EQ(Pass(GetFixedBehaviourManager()), (Events{"fixed:FixedUpdate"}));
    EXPECT_EQ(Pass(GetBehaviourManager()), (Events{"woken:Update"}));
}

TEST_F(BehaviourUpdates, DestroyingAManagerLeavesItsNodesUnlinked)
{
    // Declared outside the inner block so that both nodes outlive the manager and can be queried
    // after its destructor has run.
    BehaviourListNode joined;
    BehaviourListNode pending;
    {
        LateBehaviourManager manager;
        manager.AddBehaviour(joined, 3);
        manager.RemoveBehaviour(joined);
        manager.RemoveBehaviour(joined);  // harmless when not linked
        EXPECT_FALSE(joined.IsInList());
        manager.AddBehaviour(joined, 3);
        manager.AddBehaviour(pending, -1);
    }
    EXPECT_FALSE(joined.IsInList());
    EXPECT_FALSE(pending.IsInList());
}
}
