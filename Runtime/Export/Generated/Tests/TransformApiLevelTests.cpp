// A fixture level played by the player: its script (Managed/TestScripts/TransformApiProbe.cs)
// moves and turns an object through the managed transform API and logs each step with the state
// before and after; every step is recomputed here with the engine's own transform math.

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One logged step, in the order of its numbers: argument (3), position (3) and rotation (4)
// before, any extra values, then position (3) and rotation (4) after.
struct ProbeStep
{
    Vector3f argument;
    Vector3f positionBefore;
    Quaternionf rotationBefore;
    std::vector<float> extra;   // what a step logs between the state before and after
    Vector3f positionAfter;
    Quaternionf rotationAfter;
};

// "TransformProbe <name> <numbers>" lines of the player's output by step name; the "children"
// line's words under that name.
struct ProbeLog
{
    // A name logged twice keeps its last line, since the parser assigns over the earlier entry.
    std::map<std::string, ProbeStep> steps;
    std::vector<std::string> children;
};

// Picks the probe's lines out of all the player's output. The first word after the prefix selects
// the entry, and the rest are read as words for "children" and as floats for every other name.
ProbeLog ParseProbeLines(const std::string& output)
{
    ProbeLog log;
    std::istringstream lines(output);
    std::string line;
    const std::string prefix = "TransformProbe ";
    while (std::getline(lines, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::istringstream words(line.substr(prefix.size()));
        std::string name;
        words >> name;
        if (name == "children")
        {
            std::string word;
            while (words >> word)
                log.children.push_back(word);
            continue;
        }
        std::vector<float> numbers;
        float value;
        // Reading stops at the first word that is not a float, so nothing after such a word
        // reaches the step.
        while (words >> value)
            numbers.push_back(value);
        // The fixed parts take 3 + 3 + 4 + 3 + 4 = 17 numbers. A shorter line is dropped here, and
        // Step then reports its name as not logged.
        if (numbers.size() < 17)
            continue;
        ProbeStep step;
        auto v3 = [&](size_t i) { return Vector3f(numbers[i], numbers[i + 1], numbers[i + 2]); };
        auto q = [&](size_t i) { return Quaternionf(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]); };
        step.argument = v3(0);
        step.positionBefore = v3(3);
        step.rotationBefore = q(6);
        // The state after the step is counted from the end of the line, which lets the extra part
        // have any length. With 21 numbers this is 14, so extra takes indexes 10 to 13, the
        // position 14 to 16 and the rotation 17 to 20.
        const size_t after = numbers.size() - 7;
        step.extra.assign(numbers.begin() + 10, numbers.begin() + after);
        step.positionAfter = v3(after);
        step.rotationAfter = q(after + 3);
        log.steps[name] = step;
    }
    return log;
}

// The probe logs angles in degrees and the engine's math takes radians; Deg2Rad(1.0f) is the
// factor that scales all three components at once.
Quaternionf EulerDegrees(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * Deg2Rad(1.0f));
}

Quaternionf AngleAxisDegrees(float degrees, const Vector3f& axis)
{
    return AxisAngleToQuaternionSafe(axis, Deg2Rad(degrees));
}

// The tolerance is absolute and applies to each component, so it does not grow with the size of
// the coordinates.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 2e-5f) << what << " component " << i;
}

// q and -q are one rotation.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, const std::string& what)
{
    // A negative dot product means the two quaternions lie on opposite signs, so the expected one
    // is flipped before comparing. Expected (0, 0, 0, 1) against actual (0, 0, 0, -1) gives a dot
    // of -1, and both sides then compare as -1.
    const float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i] * sign, actual[i], 2e-5f) << what << " component " << i;
}

Quaternionf FromToRotationOfVectors(const Vector3f& from, const Vector3f& to) { return FromToRotation(from, to); }

Quaternionf LookRotationWithUp(const Vector3f& forward)
{
    Quaternionf q = Quaternionf::identity;
    LookRotationToQuaternion(forward, Vector3f(0.0f, 1.0f, 0.0f), q);
    return q;
}

// The player runs once for the whole suite and the tests only read its parsed log, so they do not
// depend on each other's order.
class TransformApiLevel : public ::testing::Test
{
protected:
    // The run has to come before the parse, which works on the output it captured. Both results
    // are static because googletest calls this before any fixture object exists.
    static void SetUpTestSuite()
    {
        s_Run = new PlayerRun(RunPlayer({"--data", BuildFolder() + "/data/transform-level", "--headless", "--frames", "3",
                                         "--fixed-clock"}));
        s_Log = new ProbeLog(ParseProbeLines(s_Run->output));
    }
    static void TearDownTestSuite()
    {
        delete s_Log;
        delete s_Run;
    }

    // Looks up a step by name. A missing one fails the test without stopping it and yields an
    // empty step, so a test that indexes extra must first assert its size.
    const ProbeStep& Step(const char* name)
    {
        // Static, so the returned reference stays valid after the call.
        static const ProbeStep kMissing{};
        auto found = s_Log->steps.find(name);
        if (found == s_Log->steps.end())
        {
            ADD_FAILURE() << "the probe did not log " << name << "\n" << s_Run->output;
            return kMissing;
        }
        return found->second;
    }

    static PlayerRun* s_Run;
    static ProbeLog* s_Log;
};

PlayerRun* TransformApiLevel::s_Run = nullptr;
ProbeLog* TransformApiLevel::s_Log = nullptr;
}

// The search covers the player's whole output, so the word "Exception" in any logged line fails
// this test too.
TEST_F(TransformApiLevel, TheLevelPlaysCleanly)
{
    EXPECT_EQ(s_Run->exitCode, 0) << s_Run->errors;
    EXPECT_EQ(s_Run->output.find("Exception"), std::string::npos) << s_Run->output;
}

// The expected position is the one before plus the argument, first turned by the rotation of the
// space it is given in: the object's own for Self, none for World, the other transform's for a
// relative move.
TEST_F(TransformApiLevel, TranslateMovesAlongTheChosenAxes)
{
    const ProbeStep& self = Step("translateSelf");
    ExpectNear(self.positionBefore + RotateVectorByQuaternion(self.rotationBefore, self.argument), self.positionAfter,
               "Self");
    const ProbeStep& world = Step("translateWorld");
    ExpectNear(world.positionBefore + world.argument, world.positionAfter, "World");
    const ProbeStep& relative = Step("translateRelative");
    // The four extra numbers are the other transform's rotation. The assert stops the test before
    // the indexing below could read past a shorter list.
    ASSERT_EQ(relative.extra.size(), 4u);
    const Quaternionf other(relative.extra[0], relative.extra[1], relative.extra[2], relative.extra[3]);
    ExpectNear(relative.positionBefore + RotateVectorByQuaternion(other, relative.argument), relative.positionAfter,
               "relative to another transform");
    // With the reference transform destroyed, the argument is expected to count as a world-space
    // move, so it is added unturned.
    const ProbeStep& destroyed = Step("translateDestroyedRelative");
    ExpectNear(destroyed.positionBefore + destroyed.argument, destroyed.positionAfter, "relative to a destroyed one");
}

// The side of the product chooses the space: a turn multiplied on the right acts about the
// object's own axes, one on the left about the world's.
TEST_F(TransformApiLevel, RotateTurnsInSelfOrWorldSpace)
{
    const ProbeStep& self = Step("rotateSelf");
    // This step logs the local rotation before and after as its extra numbers, because the turn in
    // Self is checked on the local rotation and not on the world one.
    ASSERT_EQ(self.extra.size(), 8u);
    const Quaternionf localBefore(self.extra[0], self.extra[1], self.extra[2], self.extra[3]);
    const Quaternionf localAfter(self.extra[4], self.extra[5], self.extra[6], self.extra[7]);
    ExpectSameRotation(NormalizeQuaternionSafe(localBefore * EulerDegrees(self.argument)), localAfter, "Self");

    const ProbeStep& world = Step("rotateWorld");
    ExpectSameRotation(EulerDegrees(world.argument) * world.rotationBefore, world.rotationAfter, "World");

    // The world rotation serves for the check in Self as well: world is parent * local, so a turn
    // on the right of local is also on the right of world. The argument holds just the axis; the
    // 40 degrees are written here and must agree with the script.
    const ProbeStep& axisSelf = Step("rotateAxisSelf");
    ExpectSameRotation(NormalizeQuaternionSafe(axisSelf.rotationBefore * AngleAxisDegrees(40.0f, axisSelf.argument)),
                       axisSelf.rotationAfter, "axis in Self");
    const ProbeStep& axisWorld = Step("rotateAxisWorld");
    ExpectSameRotation(NormalizeQuaternionSafe(AngleAxisDegrees(40.0f, axisWorld.argument) * axisWorld.rotationBefore),
                       axisWorld.rotationAfter, "axis in World");
}

// The argument is the pivot. The offset from it is turned and added back, and the same turn goes
// on the left of the rotation. The 75 degrees about y are not read from the log and must agree
// with the script.
TEST_F(TransformApiLevel, RotateAroundTurnsPositionAndRotationAboutThePoint)
{
    const ProbeStep& step = Step("rotateAround");
    const Quaternionf turn = AngleAxisDegrees(75.0f, Vector3f(0.0f, 1.0f, 0.0f));
    ExpectNear(step.argument + RotateVectorByQuaternion(turn, step.positionBefore - step.argument), step.positionAfter,
               "position");
    ExpectSameRotation(NormalizeQuaternionSafe(turn * step.rotationBefore), step.rotationAfter, "rotation");
}

// None of the expected rotations uses the one before the step: a setter replaces the rotation.
// Forward is built with world y as up, while up and right take the turn from the world axis to the
// value.
TEST_F(TransformApiLevel, DirectionSettersTurnTheAxisOntoTheValue)
{
    const ProbeStep& forward = Step("forward");
    ExpectSameRotation(LookRotationWithUp(forward.argument), forward.rotationAfter, "forward");
    const ProbeStep& up = Step("up");
    ExpectSameRotation(FromToRotationOfVectors(Vector3f(0.0f, 1.0f, 0.0f), up.argument), up.rotationAfter, "up");
    const ProbeStep& right = Step("right");
    ExpectSameRotation(FromToRotationOfVectors(Vector3f(1.0f, 0.0f, 0.0f), right.argument), right.rotationAfter, "right");
    // The getters read the axis back.
    ASSERT_EQ(right.extra.size(), 3u);
    // The getter is expected to return a unit axis, so the assigned value is normalized before
    // comparing.
    ExpectNear(Normalize(right.argument), Vector3f(right.extra[0], right.extra[1], right.extra[2]), "right getter");
}

TEST_F(TransformApiLevel, LookAtADestroyedTargetLeavesTheRotation)
{
    const ProbeStep& step = Step("lookAtDestroyed");
    ExpectSameRotation(step.rotationBefore, step.rotationAfter, "rotation");
    ExpectNear(step.positionBefore, step.positionAfter, "position");
}

// Each entry is one whitespace-separated word of the "children" line, which is why the names
// inside a walk are joined by commas. Without that line the list is empty and the comparison
// fails.
TEST_F(TransformApiLevel, ChildrenEnumerateInOrderAndZeroHandlesEqualNull)
{
    // Detaching during the walk ends it once the index reaches the count read before the step.
    EXPECT_EQ(s_Log->children, (std::vector<std::string>{"ChildA,ChildB,ChildC,", "ChildA,ChildC,", "True", "False",
                                                         "True", "True"}));
}
