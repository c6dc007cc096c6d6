/*
 * Runs an Animation component through a small scene and checks which states play, with what
 * weight, and what reaches the animated fields. The clips are straight lines, so a sampled field
 * tells how long its state has been playing. A test hands clips to the scene, calls the component,
 * moves the clock with UpdateAt, which takes absolute times and not steps, and then reads the
 * fields or the state list. Fade progress, queue starts and the removal of finished clones show
 * only after such an update, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
const char kNotFound[] =
    "The animation state Run could not be played because it couldn't be found!\nPlease attach an animation clip "
    "with the name 'Run' or call this function only for existing animations.";

class AnimationComponent : public ::testing::Test
{
protected:
    // A clip that drives one field of the root's test component with a straight line from 0 to
    // `to` over `length` seconds.
    AnimationClip& Line(const char* name, const char* field, float to, float length = 1.0f, int wrapMode = 0)
    {
        ClipBuilder builder(name);
        // Both keys get the slope of the line between them, which makes the cubic segment
        // straight. With to = 4 and length = 4 the slope is 1, so the field reads 2 after 2
        // seconds. The length must not be 0.
        const float slope = to / length;
        builder.Float("", AnimatedTestComponent::kClassID, field, {{0, 0, slope, slope}, {length, to, slope, slope}})
            .WrapMode(wrapMode);
        return scene.Clip(builder);
    }

    std::vector<std::string> EnabledStates()
    {
        std::vector<std::string> names;
        // Names come out in the component's current list order, which an update may change by
        // sorting. Expected lists therefore depend on whether an update came first.
        for (AnimationState* state : scene.animation().GetStates())
        {
            if (state->IsEnabled())
                names.push_back(state->GetName());
        }
        return names;
    }

    AnimationScene scene;
};

TEST_F(AnimationComponent, StatesAreBuiltLazilyOnePerResolvableClip)
{
    AnimationClip& walk = Line("Walk", "m_Speed", 1);
    AnimationClip& run = Line("Run", "m_Speed", 2, 1, kWrapLoop);
    // The empty reference in the middle must yield no state and take up no index: three entries
    // give two states.
    Animation::ClipList clips = {PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(), PPtr<AnimationClip>(&run)};
    scene.animation().SetClips(clips);
    scene.animation().SetWrapMode(kWrapPingPong);
    // Has to come before the next line, because GetStateCount is what builds the states, while
    // GetStates only hands out the list as it stands.
    EXPECT_TRUE(scene.animation().GetStates().empty());
    EXPECT_EQ(2, scene.animation().GetStateCount());
    EXPECT_EQ(kWrapPingPong, scene.animation().GetState("Walk")->GetWrapMode());  // the clip lets the component decide
    EXPECT_EQ(kWrapLoop, scene.animation().GetState("Run")->GetWrapMode());
    EXPECT_EQ(nullptr, scene.animation().GetState("run"));
    EXPECT_EQ(nullptr, scene.animation().GetStateAtIndex(2));
}

TEST_F(AnimationComponent, PlayContinuesAPlayingStateAndStartsAStoppedOneAtZero)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapLoop)});
    Animation& animation = scene.animation();
    EXPECT_TRUE(animation.Play("Walk", Animation::kStopSameLayer));
    scene.UpdateAt(0.25);
    // A second Play of a running state must not restart it. A restart at 0.25 would give 0.25 at
    // the next sample instead of 0.5.
    animation.Play("Walk", Animation::kStopSameLayer);
    scene.UpdateAt(0.5);
    EXPECT_FLOAT_EQ(0.5f, scene.fields().m_Speed);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    animation.Play("Walk", Animation::kStopSameLayer);
    // The state was started anew with the clock at 0.5, so at 0.75 it has run for 0.25 seconds.
    scene.UpdateAt(0.75);
    EXPECT_FLOAT_EQ(0.25f, scene.fields().m_Speed);

    // Rewind puts a state back at 0; unknown names are ignored without a word.
    ScopedLogCapture log;
    animation.Rewind("Walk");
    animation.Rewind("Nothing");
    animation.StopNamed("Nothing");
    EXPECT_EQ(0.0, animation.GetState("Walk")->GetTime());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(AnimationComponent, UnknownNamesLogTheirMessageAndPlayStillAnswersTrue)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1)});
    Animation& animation = scene.animation();
    ScopedLogCapture log;
    EXPECT_TRUE(animation.Play("Run", Animation::kStopSameLayer));
    EXPECT_TRUE(animation.Play("Run", Animation::kPlayQueued));
    animation.CrossFade("Run", 0.3f, Animation::kStopSameLayer);
    animation.Blend("Run", 1.0f, 0.3f);
    EXPECT_EQ(nullptr, animation.QueueCrossFade("Run", 0.3f, Animation::kCompleteOthers, 0));
    // One message for each of the five calls above, whether or not the call reports success.
    EXPECT_EQ(5u, log.CountContaining(kNotFound));
    EXPECT_TRUE(log.HasError(kNotFound));
    EXPECT_EQ(scene.animation().GetInstanceID(), log.Entries()[0].instanceID);
    EXPECT_EQ(1u, animation.GetStates().size());

    // A state of another component is not attached to this one.
    AnimationState stray;
    log.Clear();
    animation.CrossFade(stray, 0.0f, 0, true);
    EXPECT_TRUE(log.Contains("could not be played because it is not attached to the animation component!\nYou have to "
                             "provide an animation state that is attached to the same animation component."));
}

TEST_F(AnimationComponent, CrossFadesStopTheirLayerOrEveryLayer)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapLoop), &Line("Run", "m_Speed", 1, 1, kWrapLoop),
                    &Line("Wave", "m_Other", 1, 1, kWrapLoop)});
    Animation& animation = scene.animation();
    animation.GetState("Wave")->SetLayer(1);
    animation.Play("Walk", Animation::kStopSameLayer);
    animation.Play("Wave", Animation::kStopSameLayer);
    animation.CrossFade("Run", 0.001f, Animation::kStopSameLayer);  // 0.001 s or less switches at once
    // No update has sorted the list yet, so the order is that of the clips, with Wave last in
    // spite of its higher layer.
    EXPECT_EQ((std::vector<std::string>{"Run", "Wave"}), EnabledStates());
    EXPECT_EQ(0.0f, animation.GetState("Walk")->GetWeight());
    EXPECT_EQ(1.0f, animation.GetState("Run")->GetWeight());

    animation.CrossFade("Walk", 0.5f, Animation::kStopAll);
    // Halfway through the 0.5 second fade Walk has risen from 0 to 0.5, while Run and Wave have
    // fallen from 1 to 0.5. Wave fades too, since kStopAll reaches across layers.
    scene.UpdateAt(0.25);
    EXPECT_FLOAT_EQ(0.5f, animation.GetState("Walk")->GetWeight());
    EXPECT_FLOAT_EQ(0.5f, animation.GetState("Run")->GetWeight());
    EXPECT_FLOAT_EQ(0.5f, animation.GetState("Wave")->GetWeight());
    // The fade ended at 0.5, and the states that reached weight 0 are now disabled.
    scene.UpdateAt(0.6);
    EXPECT_EQ((std::vector<std::string>{"Walk"}), EnabledStates());

    // Blend touches nothing else and keeps the state at its target.
    animation.Blend("Wave", 0.5f, 0.0f);
    scene.UpdateAt(0.7);
    EXPECT_EQ((std::vector<std::string>{"Wave", "Walk"}), EnabledStates());  // higher layer first
    EXPECT_FLOAT_EQ(0.5f, animation.GetState("Wave")->GetWeight());
}

TEST_F(AnimationComponent, QueuedPlaysOfOneLayerStartOneAfterAnother)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapOnce), &Line("Run", "m_Speed", 2, 1, kWrapOnce),
                    &Line("Jump", "m_Speed", 3, 1, kWrapOnce)});
    Animation& animation = scene.animation();
    animation.Play("Walk", Animation::kStopSameLayer);
    EXPECT_TRUE(animation.Play("Run", Animation::kPlayQueued));
    ASSERT_NE(nullptr, animation.QueueCrossFade("Jump", 0.0f, Animation::kCompleteOthers, 0));
    ASSERT_EQ(2u, animation.GetQueue().size());
    EXPECT_EQ("Run - Queued Clone", animation.GetQueue()[0].state->GetName());
    EXPECT_EQ("Run", animation.GetQueue()[0].state->GetParentName());

    scene.UpdateAt(0.5);
    EXPECT_EQ((std::vector<std::string>{"Walk"}), EnabledStates());
    scene.UpdateAt(1.1);  // Walk ends in this update; Run's clone starts in the same update
    EXPECT_EQ((std::vector<std::string>{"Run - Queued Clone"}), EnabledStates());
    // Run's clone began with the update at 1.1, not at 1.0 where Walk's clip ended. At 1.6 it has
    // run 0.5 seconds on a slope of 2, which gives 1.
    scene.UpdateAt(1.6);
    EXPECT_FLOAT_EQ(1.0f, scene.fields().m_Speed);  // Run at 0.5 s
    // The clone reaches its end at 2.1, so this update starts Jump, which is over before 3.3.
    scene.UpdateAt(2.2);
    EXPECT_EQ((std::vector<std::string>{"Jump - Queued Clone"}), EnabledStates());
    scene.UpdateAt(3.3);
    EXPECT_TRUE(EnabledStates().empty());
    // The clones that played are destroyed by the updates after they stopped.
    scene.UpdateAt(3.4);
    EXPECT_EQ(3u, animation.GetStates().size());
}

TEST_F(AnimationComponent, StopAndStopByNameDropQueuedClonesForGood)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapLoop), &Line("Run", "m_Speed", 2)});
    Animation& animation = scene.animation();
    // Even rounds stop by name and leave Walk playing, odd rounds stop everything. Both ways must
    // empty the queue.
    for (int round = 0; round < 5; ++round)
    {
        animation.Play("Walk", Animation::kStopSameLayer);
        animation.Play("Run", Animation::kPlayQueued);
        animation.Play("Run", Animation::kPlayQueued);
        if (round % 2 == 0)
            animation.StopNamed("Run");
        else
            animation.Stop();
        EXPECT_TRUE(animation.GetQueue().empty());
        scene.UpdateAt(0.1 * (round + 1));
        // Without the clean-up every round would leave two disabled clones in the list.
        EXPECT_EQ(2u, animation.GetStates().size()) << round;
    }
    // Stop by name stops the states of that name, clones included.
    animation.Play("Run", Animation::kStopSameLayer);
    // kPlayNow starts the clone without waiting, so there is a clone of Run to stop besides the
    // clip's own state. Walk, left playing by the last round, was already stopped by the Play
    // above; otherwise IsPlaying below would stay true.
    AnimationState* clone = animation.QueueCrossFade("Run", 0.0f, Animation::kPlayNow, 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(clone->IsEnabled());
    animation.StopNamed("Run");
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponent, StatesSortByLayerThenNameBeforeSampling)
{
    scene.UseClips({&Line("a", "m_Speed", 1), &Line("c", "m_Speed", 1), &Line("b", "m_Speed", 1)});
    Animation& animation = scene.animation();
    // With layer 3, a belongs in front of the others, which keep their default layer. Between
    // those two c is expected before b, the reverse of alphabetical order.
    animation.GetState("a")->SetLayer(3);
    animation.Play("c", Animation::kStopSameLayer);
    scene.UpdateAt(0.1);
    std::vector<std::string> order;
    for (AnimationState* state : animation.GetStates())
        order.push_back(state->GetName());
    EXPECT_EQ((std::vector<std::string>{"a", "c", "b"}), order);
}

TEST_F(AnimationComponent, ManagerListMembershipFollowsEnabledActiveStatesAndVisibility)
{
    AnimationManager* manager = GetAnimationManagerPtr();
    ASSERT_NE(nullptr, manager);
    Animation& animation = scene.animation();
    // Awake alone does not put the component in the manager's list; it also needs states.
    animation.Awake(kInstantiateOrCreateFromCodeAwake);
    EXPECT_FALSE(animation.IsInManagerList());  // no clips, no states
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapLoop)}, true);
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_TRUE(animation.IsPlaying());  // played automatically on awake
    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    animation.SetAnimatePhysics(true);
    EXPECT_EQ(1u, manager->GetPhysicsList().Size());

    // The manager's update walks the normal list (the clock is not in a fixed step).
    animation.SetAnimatePhysics(false);
    // Sets the clock without updating, so the value read below has to come from the manager's
    // update.
    SetAnimationTestTime(0.5);
    manager->Update();
    EXPECT_FLOAT_EQ(0.5f, scene.fields().m_Speed);
}

TEST_F(AnimationComponent, CulledComponentsCatchUpWhenARendererBecomesVisible)
{
    RecordingRenderingHooks hooks;
    ParticleRenderer* renderer = static_cast<ParticleRenderer*>(Object::Produce(ParticleRenderer::kClassID));
    scene.b().GetGameObject().AddComponentInternal(*renderer);
    Animation& animation = scene.animation();
    animation.SetAnimateOnlyIfVisible(true);
    scene.UseClips({&Line("Walk", "m_Speed", 4, 4, kWrapLoop)}, true);
    // Building the states has picked up the renderer on b and linked it to this component. It has
    // not been seen yet, so the component plays but stays out of the update list.
    ASSERT_EQ(1u, animation.GetCullingRenderers().size());
    EXPECT_EQ(&animation, hooks.GetCullingAnimation(*renderer));
    EXPECT_FALSE(animation.IsInManagerList());

    // Two seconds pass with no update. On a slope of 1 (4 over 4 seconds) the catch-up has to
    // bring the field to 2 in one go.
    SetAnimationTestTime(2.0);
    hooks.SetVisible(*renderer, true);
    animation.SetVisible(true);  // what the renderer does when it comes into view
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_FLOAT_EQ(2.0f, scene.fields().m_Speed);  // updated at once, by the whole time since it played

    hooks.SetVisible(*renderer, false);
    animation.RecomputeVisibility();
    EXPECT_FALSE(animation.IsInManagerList());
    animation.RemoveContainedRenderer(*renderer);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(AnimationComponent, SecondCullingComponentInAHierarchyTurnsItsCullingOff)
{
    RecordingRenderingHooks hooks;
    ParticleRenderer* renderer = static_cast<ParticleRenderer*>(Object::Produce(ParticleRenderer::kClassID));
    scene.b().GetGameObject().AddComponentInternal(*renderer);
    scene.animation().SetAnimateOnlyIfVisible(true);
    scene.UseClips({&Line("Walk", "m_Speed", 1)});

    Animation* second = static_cast<Animation*>(Object::Produce(Animation::kClassID));
    second->SetPlayAutomatically(false);
    second->SetClips({PPtr<AnimationClip>(scene.animation().GetState("Walk")->GetClip())});
    scene.a().GetGameObject().AddComponentInternal(*second);
    ScopedLogCapture log;
    second->SetAnimateOnlyIfVisible(true);  // no states yet: no culling set-up, no message
    EXPECT_EQ(0u, log.Count());
    // Building the states triggers the culling set-up. It finds the hierarchy already culled by
    // the first component, logs the message and gives up culling for the second.
    second->GetStateCount();
    EXPECT_FALSE(second->GetAnimateOnlyIfVisible());
    EXPECT_EQ(1u, log.CountContaining("Multiple visibility culling animations in the same hierarchy, animation "
                                      "culling for animation component in A will be turned off."));
    EXPECT_EQ(&scene.animation(), hooks.GetCullingAnimation(*renderer));
    // With culling off, the unseen renderer no longer keeps the component out of the list.
    EXPECT_TRUE(second->IsInManagerList());
    // The recording hooks kept the link away from the renderer, so its destruction cannot undo it.
    scene.animation().RemoveContainedRenderer(*renderer);
}

TEST_F(AnimationComponent, DeactivationStopsEverythingAndReleasesTheBindings)
{
    scene.UseClips({&Line("Walk", "m_Speed", 1, 1, kWrapLoop)});
    Animation& animation = scene.animation();
    animation.Play("Walk", Animation::kStopSameLayer);
    // Leaves a clone waiting behind a looping state, so that deactivation has a queue to clear.
    animation.Play("Walk", Animation::kPlayQueued);
    scene.UpdateAt(0.5);
    EXPECT_FALSE(animation.GetBoundCurves().empty());
    // A level load's deactivation leaves everything playing.
    animation.Deactivate(kWillUnloadSceneDeactivate);
    EXPECT_TRUE(animation.IsPlaying());
    // This time the reason is a normal one, which must stop, unbind and unlist the component.
    scene.root().GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetQueue().empty());
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    EXPECT_FALSE(animation.IsInManagerList());
}
}  // namespace
