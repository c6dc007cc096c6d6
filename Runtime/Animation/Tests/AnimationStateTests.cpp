/*
 * Checks how an animation state keeps its clock, wraps it into the clip's range, fades its weight
 * and decides when to stop. One test calls the wrap function directly with a table of times; the
 * others install a clip in a scene, take its state by name, start or alter it, and then step the
 * scene. UpdateAt takes the absolute scene time, so each step lasts the difference from the
 * previous call, and the order of these calls is part of each test. Results are read from the
 * state and from the m_Speed field that the clip drives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationWrapTime, ModesMapTimesIntoTheClipRange)
{
    // Worked examples: looping 4 in 1..3 gives 1 + (4 - 1) mod 2 = 2, so the offset counts from
    // the start and not from 0. Ping-pong has a period of twice the length: 2.5 in 0..2 is on the
    // way back at 2 - 0.5 = 1.5, and 4.5 is 0.5 into the next round. A negative looping time
    // counts back from the end. kWrapDefault lets 2.5 through unclamped.
    const struct
    {
        float time, start, end;
        int mode;
        float expected;
    } cases[] = {
        {0.5f, 0, 2, kWrapLoop, 0.5f},       {2.0f, 0, 2, kWrapLoop, 0.0f},      {2.5f, 0, 2, kWrapLoop, 0.5f},
        {-0.5f, 0, 2, kWrapLoop, 1.5f},      {2.5f, 0, 2, kWrapPingPong, 1.5f}, {4.5f, 0, 2, kWrapPingPong, 0.5f},
        {2.5f, 0, 2, kWrapOnce, 2.0f},       {-1.0f, 0, 2, kWrapOnce, 0.0f},    {9.0f, 0, 2, kWrapClampForever, 2.0f},
        {2.5f, 0, 2, kWrapDefault, 2.5f},    {2.5f, 1, 3, 3, 2.5f},              {4.0f, 1, 3, kWrapLoop, 2.0f},
        // A clip without length (one event at 2 s) wraps onto its start instead of dividing by 0.
        {5.0f, 2, 2, kWrapLoop, 2.0f},       {5.0f, 2, 2, kWrapPingPong, 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, WrapAnimationTime(c.time, c.start, c.end, c.mode))
            << c.time << " in " << c.start << ".." << c.end << " mode " << c.mode;
}

class AnimationStates : public ::testing::Test
{
protected:
    // "Walk": position x from 0 to 2 over 2 s (a straight line: slopes 1).
    AnimationClip& Walk(int wrapMode = kWrapDefault)
    {
        // Each key's value equals its time, so m_Speed reads back the clip time that was sampled.
        // Changing the keys would break the expected field values in most tests below.
        ClipBuilder builder("Walk");
        builder.Float("", AnimatedTestComponent::kClassID, "m_Speed", {{0, 0, 1, 1}, {2, 2, 1, 1}}).WrapMode(wrapMode);
        return scene.Clip(builder);
    }

    // googletest builds a new fixture for each test, so every test starts with its own scene at
    // time 0.
    AnimationScene scene;
};

TEST_F(AnimationStates, StopTimeFollowsWrapModeAndSpeedSign)
{
    // Played once, the state stops at the end it is heading for: 2 forwards, 0 backwards. A loop
    // has no such end, so its stop time is infinite with the sign of the speed.
    scene.UseClips({&Walk(kWrapOnce)});
    AnimationState& state = *scene.animation().GetState("Walk");
    EXPECT_EQ(2.0f, state.GetStopTime());
    state.SetSpeed(-1.0f);
    EXPECT_EQ(0.0f, state.GetStopTime());
    state.SetWrapMode(kWrapLoop);
    EXPECT_EQ(-kInf, state.GetStopTime());
    state.SetSpeed(1.0f);
    EXPECT_EQ(kInf, state.GetStopTime());
    // The normalized speed scales by the clip's length and leaves the stop time alone.
    state.SetNormalizedSpeed(0.5f);
    // Half a clip length per second on a 2 s clip is 0.5 x 2 = 1.
    EXPECT_EQ(1.0f, state.GetSpeed());
    EXPECT_EQ(1.0f, state.GetEffectiveSpeed());
}

TEST_F(AnimationStates, ClockAdvancesByElapsedTimesSpeedFromWhenItWasEnabled)
{
    scene.UseClips({&Walk(kWrapLoop)});
    AnimationState& state = *scene.animation().GetState("Walk");
    // Moves the scene to 5 s before Play, so the next check tells time since the start (5.5 - 5 =
    // 0.5) from scene time.
    scene.UpdateAt(5.0);  // nothing plays yet
    scene.animation().Play("Walk", Animation::kStopSameLayer);
    scene.UpdateAt(5.5);
    EXPECT_DOUBLE_EQ(0.5, state.GetTime());
    EXPECT_FLOAT_EQ(0.5f, scene.fields().m_Speed);
    state.SetSpeed(2.0f);
    scene.UpdateAt(6.5);
    // One second at speed 2 adds 2 to the earlier 0.5. GetTime keeps the unwrapped sum, while the
    // wrapped time is 2.5 - 2 = 0.5.
    EXPECT_DOUBLE_EQ(2.5, state.GetTime());
    EXPECT_FLOAT_EQ(0.5f, state.GetWrappedTime());
    // Speed 0 holds the clock.
    state.SetSpeed(0.0f);
    scene.UpdateAt(9.0);
    EXPECT_DOUBLE_EQ(2.5, state.GetTime());
}

// Speeds, weights and fade lengths that are no numbers are refused with an error and change
// nothing; a step too large for a float leaves the clock where it was instead of making it NaN.
TEST_F(AnimationStates, ValuesThatAreNotFiniteChangeNothingAndTheClockStaysANumber)
{
    scene.UseClips({&Walk(kWrapLoop)});
    Animation& animation = scene.animation();
    AnimationState& state = *animation.GetState("Walk");
    animation.Play("Walk", Animation::kStopSameLayer);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The names must match the wording of the logged error, as the loop below searches for them.
    const struct
    {
        const char* what;
        std::function<void(float)> set;
    } setters[] = {
        {"speed", [&](float v) { state.SetSpeed(v); }},
        {"normalized speed", [&](float v) { state.SetNormalizedSpeed(v); }},
        {"target weight", [&](float v) { animation.Blend(state, v, 0.0f); }},
        {"fade length", [&](float v) { animation.Blend(state, 0.5f, v); }},
        {"fade length", [&](float v) { animation.CrossFade(state, v, Animation::kStopSameLayer, true); }},
        {"fade length", [&](float v) { animation.QueueCrossFade(state, v, Animation::kPlayNow, 0); }},
    };
    for (const auto& setter : setters)
    {
        for (float refused : {nan, kInf, -kInf})
        {
            // A new capture for each value lets the count of exactly one error apply to that call
            // alone.
            ScopedLogCapture log;
            setter.set(refused);
            EXPECT_EQ(1u, log.CountContaining("The animation state Walk refuses the " + std::string(setter.what)))
                << setter.what << " " << refused;
        }
    }
    // A refused QueueCrossFade must not leave a queued copy behind, so Walk's state is still the
    // only one.
    EXPECT_EQ(1u, animation.GetStates().size());
    scene.UpdateAt(0.5);
    EXPECT_EQ(1.0f, state.GetSpeed());
    EXPECT_EQ(1.0f, state.GetWeight());
    EXPECT_FALSE(state.HasFlag(AnimationState::kFading));
    EXPECT_DOUBLE_EQ(0.5, state.GetTime());
    EXPECT_FLOAT_EQ(0.5f, scene.fields().m_Speed);

    // 3e38 is finite and fits a float, so the setter accepts it, but ten seconds at that speed is
    // 3e39, which overflows.
    state.SetSpeed(3e38f);
    scene.UpdateAt(10.5);
    EXPECT_DOUBLE_EQ(0.5, state.GetTime());
    EXPECT_FLOAT_EQ(0.5f, state.GetWrappedTime());
    state.SetSpeed(1.0f);
    scene.UpdateAt(11.0);
    // The dropped step still uses up its ten seconds: only 11.0 - 10.5 = 0.5 is added to the held
    // 0.5.
    EXPECT_DOUBLE_EQ(1.0, state.GetTime());
}

TEST_F(AnimationStates, BackwardsWithoutWrappingStopsBelowTheStart)
{
    scene.UseClips({&Walk(kWrapDefault)});
    AnimationState& state = *scene.animation().GetState("Walk");
    scene.animation().Play("Walk", Animation::kStopSameLayer);
    // From 1 at speed -1 the clock reads 0.5 at the first update and -0.5 at the second, which is
    // past the stop time of 0.
    state.SetTime(1.0f);
    state.SetSpeed(-1.0f);
    scene.UpdateAt(0.5);
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_FLOAT_EQ(0.5f, state.GetWrappedTime());
    scene.UpdateAt(1.5);
    EXPECT_FALSE(state.IsEnabled());
    // Stopping rewinds; the final sample left the pose of the time it stopped at (-0.5, which the
    // curve clamps to its first key).
    EXPECT_EQ(0.0, state.GetTime());
    EXPECT_FLOAT_EQ(0.0f, scene.fields().m_Speed);
}

TEST_F(AnimationStates, FadeLengthAlsoFadesOutBeforeTheEndOfAClipPlayedOnce)
{
    scene.UseClips({&Walk(kWrapOnce)});
    AnimationState& state = *scene.animation().GetState("Walk");
    // A fade over 0.5 s raises the weight by 2 per second, giving 0.5 after 0.25 s.
    scene.animation().CrossFade("Walk", 0.5f, Animation::kStopSameLayer);
    EXPECT_EQ(0.0f, state.GetWeight());
    scene.UpdateAt(0.25);
    EXPECT_FLOAT_EQ(0.5f, state.GetWeight());
    scene.UpdateAt(1.0);
    EXPECT_FLOAT_EQ(1.0f, state.GetWeight());
    // 0.6 s remain here, still more than the fade length.
    scene.UpdateAt(1.4);
    EXPECT_FALSE(state.HasFlag(AnimationState::kAutoFadeStarted));
    scene.UpdateAt(1.6);  // within 0.5 s of the end: the fade-out starts (-2 per second)
    EXPECT_TRUE(state.HasFlag(AnimationState::kAutoFadeStarted));
    // The whole 0.2 s step counts towards the fade-out, although the limit at 1.5 s was crossed
    // midway: 1 - 2 x 0.2 = 0.6. The next 0.25 s take off another 0.5.
    EXPECT_NEAR(0.6f, state.GetWeight(), 1e-5f);
    scene.UpdateAt(1.85);
    EXPECT_NEAR(0.1f, state.GetWeight(), 1e-5f);
    EXPECT_TRUE(state.IsEnabled());
    scene.UpdateAt(2.2);
    EXPECT_FALSE(state.IsEnabled());
    // The clip's last pose: its time clamps at the end.
    EXPECT_FLOAT_EQ(2.0f, scene.fields().m_Speed);
}

TEST_F(AnimationStates, FadesKeepAFasterFadeTowardsTheSameTarget)
{
    scene.UseClips({&Walk()});
    AnimationState& state = *scene.animation().GetState("Walk");
    // The fade speed is the distance from the current weight to the target divided by the length,
    // here (1 - 0) / 0.1 = 10. No update runs in this test, so the weight changes only where it is
    // set directly.
    state.SetupFade(1.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(10.0f, state.GetFadeSpeed());
    state.SetupFade(1.0f, 1.0f, false);  // slower, same target: keeps 10
    EXPECT_FLOAT_EQ(10.0f, state.GetFadeSpeed());
    state.SetupFade(0.5f, 1.0f, false);
    // A new target replaces the faster fade: 0.5 / 1 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, state.GetFadeSpeed());
    state.SetWeightImmediate(0.5f, false);
    state.SetupFade(0.5f, 1.0f, false);  // no distance: arrives at once
    EXPECT_FLOAT_EQ(1000.0f, state.GetFadeSpeed());
    state.SetupFade(0.0f, 0.0005f, true);  // short fades take a thousandth of a second
    // The length of 0.0005 is raised to 0.001, so the speed is -0.5 / 0.001 = -500 and not -1000.
    EXPECT_FLOAT_EQ(-500.0f, state.GetFadeSpeed());
}

TEST_F(AnimationStates, SettingTheSpeedOrTimeLooksTheNextEventUpAgain)
{
    ClipBuilder builder("Evented");
    builder.Float("", AnimatedTestComponent::kClassID, "m_Speed", {{0, 0}, {1, 1}}).Event(0.5f, "Step");
    scene.UseClips({&scene.Clip(builder)});
    AnimationState& state = *scene.animation().GetState("Evented");
    EXPECT_TRUE(state.HasFlag(AnimationState::kClipHasEvents));
    scene.animation().Play("Evented", Animation::kStopSameLayer);
    scene.UpdateAt(0.75);  // passes the event (no script here to receive it)
    // Index 1 lies past the clip's single event. It stays valid while the direction does; a
    // reversal or a jump in time needs a new lookup.
    EXPECT_EQ(1, state.GetEventIndex());
    state.SetSpeed(2.0f);
    EXPECT_EQ(1, state.GetEventIndex());  // same sign
    state.SetSpeed(-1.0f);
    EXPECT_EQ(AnimationState::kLookUpEventIndex, state.GetEventIndex());
    // Without an update in between, the marker left by SetSpeed would already satisfy the last
    // check.
    scene.UpdateAt(1.0);
    state.SetTime(0.1f);
    EXPECT_EQ(AnimationState::kLookUpEventIndex, state.GetEventIndex());
}

TEST_F(AnimationStates, ClipReloadsRefreshTheRangeAndDestructionLeavesStatesWithoutAClip)
{
    AnimationClip& walk = Walk(kWrapOnce);
    scene.UseClips({&walk});
    AnimationState& state = *scene.animation().GetState("Walk");
    // The state was fetched before these edits, and Awake brings it up to date. The range ends at
    // the later of the last key (3) and the last event (3.5).
    walk.GetFloatCurves()[0].curve.AddKey(Keyframe::At(3.0f, 3.0f));
    walk.GetEvents().push_back(AnimationEvent());
    walk.GetEvents().back().time = 3.5f;
    walk.Awake(1);
    EXPECT_EQ(3.5f, state.GetClipEnd());
    EXPECT_EQ(3.5f, state.GetStopTime());
    EXPECT_TRUE(state.HasFlag(AnimationState::kClipHasEvents));

    scene.animation().Play("Walk", Animation::kStopSameLayer);
    scene.UpdateAt(0.5);
    // From here the walk reference dangles, while the state stays usable with a null clip.
    Object::DestroyAndDelete(&walk);
    EXPECT_EQ(nullptr, state.GetClip());
    EXPECT_FALSE(state.HasFlag(AnimationState::kClipHasEvents));
    // The state keeps its clock but drives nothing any more.
    scene.fields().m_Speed = 42.0f;
    // 42 is a value the clip's curve would not give at this time, so a write by the state would
    // show.
    scene.UpdateAt(1.0);
    EXPECT_EQ(42.0f, scene.fields().m_Speed);
    EXPECT_TRUE(state.IsEnabled());
}
}  // namespace
