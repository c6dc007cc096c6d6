// A fixture level played by the player with a fixed clock (Fixtures/AnimationLevel): the script
// Managed/TestScripts/AnimationSceneProbe.cs plays, cross-fades, blends, stops, rewinds and queues
// the clips of a three-level rig from its Update and logs the animated values each frame; every
// value is recomputed here from the frame times with the blend rules.

#include "Platform/Shell/Tests/PlayerProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct ProbeFrame
{
    float time;
    float armX;
    float handY;
    float power;
    int lit;
    float pendulumX;
    int fixedSteps;
    float red;
};

std::map<int, ProbeFrame> ParseProbe(const std::string& output)
{
    std::map<int, ProbeFrame> frames;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 10, "AnimProbe ") != 0)
            continue;
        std::istringstream words(line.substr(10));
        int frame;
        ProbeFrame f;
        if (words >> frame >> f.time >> f.armX >> f.handY >> f.power >> f.lit >> f.pendulumX >> f.fixedSteps >> f.red)
            frames[frame] = f;
    }
    return frames;
}

// The clips: Swing (layer 0, loop) moves the arm along x by its time and drives power = 2 x time
// with lit on; Wave (layer 1, loop) holds the arm at x = 5, turns the hand 90 degrees about y and
// drives power 10 with lit off; Dash (played once, 0.5 s) holds the arm at x = 3. Swing and Wave
// also drive the red of the rig renderer's material colour at a tenth of power.
struct Expected
{
    float armX;
    float power;
    int lit;
};

class AnimationLevel : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Run = new PlayerRun(RunPlayer({"--data", BuildFolder() + "/data/animation-level", "--headless", "--frames",
                                         "125", "--fixed-clock"}));
        s_Frames = new std::map<int, ProbeFrame>(ParseProbe(s_Run->output));
    }
    static void TearDownTestSuite()
    {
        delete s_Run;
        delete s_Frames;
    }

    static float T(int frame) { return (*s_Frames)[frame].time; }

    static PlayerRun* s_Run;
    static std::map<int, ProbeFrame>* s_Frames;
};

PlayerRun* AnimationLevel::s_Run = nullptr;
std::map<int, ProbeFrame>* AnimationLevel::s_Frames = nullptr;

TEST_F(AnimationLevel, ScriptDrivenPlaysGiveTheHandComputedPosesAndFields)
{
    ASSERT_EQ(0, s_Run->exitCode) << s_Run->output;
    ASSERT_EQ(125u, s_Frames->size()) << s_Run->output;
    const float hand = 0.70710677f;
    for (int frame = 1; frame <= 125; ++frame)
    {
        const float t = T(frame);
        Expected e;
        float handY = hand;
        if (frame <= 10)
        {
            // Play("Swing") at frame 1.
            e = {t - T(1), 2 * (t - T(1)), 1};
            handY = 0.0f;
        }
        else if (frame <= 27)
        {
            // CrossFade("Wave") at frame 10: Wave (layer 1) fades in over 0.3 s and takes its share
            // first; Swing (layer 0) gets what is left. The hand only Wave drives: fully.
            const float w = (t - T(10)) / 0.3f;
            e = {w * 5 + (1 - w) * (t - T(1)), w * 10 + (1 - w) * 2 * (t - T(1)), 1};
        }
        else if (frame <= 44)
        {
            // Wave at full weight hides Swing where it drives; CrossFade("Swing", 0) at frame 40 on
            // layer 0 leaves layer 1 alone.
            e = {5, 10, 0};
        }
        else if (frame <= 49)
        {
            // Blend("Wave", 0.3, 0) at frame 45: A 0.3 over B gives 0.3 and 0.7; lit 0.7 is true.
            e = {0.3f * 5 + 0.7f * (t - T(1)), 0.3f * 10 + 0.7f * 2 * (t - T(1)), 1};
        }
        else if (frame <= 51)
        {
            // Stop("Wave") at frame 50: the hand keeps its last rotation.
            e = {t - T(1), 2 * (t - T(1)), 1};
        }
        else if (frame <= 54)
        {
            // Rewind("Swing") at frame 52: back to 0, then this frame's step.
            e = {t - T(51), 2 * (t - T(51)), 1};
        }
        else if (frame <= 84)
        {
            // Stop(), Play("Dash"), PlayQueued("Swing") at frame 55: Dash drives the arm only.
            e = {3, 2 * (T(54) - T(51)), 1};
        }
        else if (frame == 85)
        {
            // Dash ends and takes its final sample beside the queued Swing, which starts at 0.
            EXPECT_NEAR(0.0f, (*s_Frames)[frame].armX, 0.001f);
            continue;
        }
        else if (frame <= 119)
        {
            e = {t - T(85), 2 * (t - T(85)), 1};
        }
        else
        {
            // Stop() at frame 120: everything keeps the last pose.
            e = {T(119) - T(85), 2 * (T(119) - T(85)), 1};
        }
        const ProbeFrame& got = (*s_Frames)[frame];
        EXPECT_NEAR(e.armX, got.armX, 2e-5f) << "frame " << frame;
        EXPECT_NEAR(e.power, got.power, 4e-5f) << "frame " << frame;
        EXPECT_NEAR(e.power / 10, got.red, 4e-6f) << "frame " << frame;
        EXPECT_EQ(e.lit, got.lit) << "frame " << frame;
        EXPECT_NEAR(handY, got.handY, 1e-6f) << "frame " << frame;
    }
}

TEST_F(AnimationLevel, PhysicsDrivenAnimationMovesOnlyInFixedSteps)
{
    ASSERT_FALSE(s_Frames->empty()) << s_Run->output;
    int previousSteps = 0;
    float previousX = -1.0f;
    int framesWithoutStep = 0;
    for (const auto& entry : *s_Frames)
    {
        const ProbeFrame& f = entry.second;
        // The pendulum's clip moves it by its time: the time of the last fixed step.
        EXPECT_NEAR(0.02f * (f.fixedSteps - 1), f.pendulumX, 1e-4f) << "frame " << entry.first;
        if (f.fixedSteps == previousSteps)
        {
            ++framesWithoutStep;
            EXPECT_EQ(previousX, f.pendulumX) << "frame " << entry.first;
        }
        previousSteps = f.fixedSteps;
        previousX = f.pendulumX;
    }
    EXPECT_GT(framesWithoutStep, 10);
}

// The Runner (Managed/TestScripts/AnimationCloneProbe.cs) queues Dash, gives the queued copy a
// mixing transform and queues a copy of that copy: each copy plays Dash to its end in turn, the
// second long after the first is gone, and the arm holds Dash's x = 3 throughout.
TEST_F(AnimationLevel, AQueuedCopyOfAQueuedCopyPlaysOnAfterTheFirstEnds)
{
    ASSERT_EQ(0, s_Run->exitCode) << s_Run->output;
    std::istringstream lines(s_Run->output);
    std::string line;
    std::vector<int> stateCounts;
    int frames = 0;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 11, "CloneProbe ") != 0)
            continue;
        std::istringstream words(line.substr(11));
        int frame;
        float armX;
        int states;
        ASSERT_TRUE(static_cast<bool>(words >> frame >> armX >> states)) << line;
        ++frames;
        EXPECT_NEAR(3.0f, armX, 1e-6f) << "frame " << frame;
        if (stateCounts.empty() || stateCounts.back() != states)
            stateCounts.push_back(states);
    }
    EXPECT_EQ(125, frames);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 2, 1}), stateCounts);
}

TEST_F(AnimationLevel, RunsWithoutAnimationOrScriptErrors)
{
    for (const char* text : {"could not be played", "Exception", "damaged", "Failed to call"})
        EXPECT_EQ(std::string::npos, s_Run->output.find(text)) << text << "\n" << s_Run->output;
}
}  // namespace

namespace
{
// The demo's spinner plays its clip automatically: it has moved by frame 30, and the clip's event
// at the top of the bob reaches its script once per pass.
TEST(AnimationDemo, TheSpinnerPlaysItsClipAndReceivesItsEvent)
{
    PlayerRun run = RunPlayer({"--data", DemoDataFolder(), "--headless", "--frames", "70", "--fixed-clock"});
    ASSERT_EQ(0, run.exitCode) << run.output;
    const std::string after = "DemoSpin after 30 frames at (-1.500, ";
    const size_t at = run.output.find(after);
    ASSERT_NE(std::string::npos, at) << run.output;
    const float y = std::stof(run.output.substr(at + after.size()));
    EXPECT_GT(y, 0.6f);
    EXPECT_LT(y, 1.4f);
    size_t events = 0;
    for (size_t found = run.output.find("DemoSpin event top at "); found != std::string::npos;
         found = run.output.find("DemoSpin event top at ", found + 1))
        ++events;
    EXPECT_EQ(1u, events);
}
}  // namespace
