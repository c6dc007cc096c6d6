/*
 * Checks keyframe curves on four sides: evaluation, editing of keys, wrap modes and the byte form.
 * Key and MakeCurve build small curves whose values can be worked out by hand. Because a curve
 * remembers the segment it last evaluated, many evaluation tests ask the same curve repeatedly and
 * compare it with Fresh, a copy whose cache has been dropped. A wrong answer from a stale cache
 * then shows up as a difference between the two. The key tests look at index, order and count
 * after edits, and the serialization tests compare byte sequences, sizes and node names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TransferValueSupport.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key = Keyframe::At(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, CurveWrap pre = CurveWrap::kClamp,
                         CurveWrap post = CurveWrap::kClamp)
{
    AnimationCurve curve;
    // An empty vector passes a count of 0 and possibly a null pointer, so SetKeys has to cope with
    // both.
    curve.SetKeys(keys.data(), static_cast<int>(keys.size()));
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// A second curve that has never been evaluated: its answers come from no cache.
float Fresh(const AnimationCurve& curve, float t)
{
    AnimationCurve copy = curve;
    // The copy may have taken over the cache along with the keys. Clearing it forces a new search
    // and leaves the cache of the original as it was.
    copy.InvalidateCache();
    return copy.Evaluate(t);
}

std::vector<float> KeyTimes(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        times.push_back(curve.GetKey(i).time);
    return times;
}

// Values computed by hand from the cubic Hermite segment and the wrap rules.
struct EvaluationCase
{
    const char* name;
    std::vector<Keyframe> keys;
    CurveWrap pre;
    CurveWrap post;
    float t;
    float expected;
};

TEST(AnimationCurveEvaluation, GoldenValuesOfSegmentsAndWrapModes)
{
    const std::vector<Keyframe> unitSlopes = {Key(0, 0, 1, 1), Key(1, 1, 1, 1)};
    // Flat tangents give 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    const std::vector<Keyframe> flat = {Key(0, 0), Key(1, 1)};
    // Straight line from (0, 0) to (2, 4): the value at t is 2t.
    const std::vector<Keyframe> line = {Key(0, 0, 2, 2), Key(2, 4, 2, 2)};
    const CurveWrap clamp = CurveWrap::kClamp, repeat = CurveWrap::kRepeat, pingPong = CurveWrap::kPingPong;
    // On the line of length 2, repeat takes off whole cycles: 5.5 - 4 = 1.5, value 3. Ping-pong
    // runs back on odd cycles: 4 - 2.5 = 1.5, value 3. They differ at the end time itself, where
    // repeat is already at 0 and ping-pong is still at 4. Before the start, -0.5 becomes 1.5 with
    // repeat and 0.5 with ping-pong.
    const EvaluationCase cases[] = {
        {"slopes 1 at 0.5", unitSlopes, clamp, clamp, 0.5f, 0.5f},
        {"slopes 1 at 0.8", unitSlopes, clamp, clamp, 0.8f, 0.8f},
        {"slopes 0 at 0.5", flat, clamp, clamp, 0.5f, 0.5f},
        {"slopes 0 at 0.25", flat, clamp, clamp, 0.25f, 0.15625f},
        {"clamp before", line, clamp, clamp, -3.0f, 0.0f},
        {"clamp at end", line, clamp, clamp, 2.0f, 4.0f},
        {"clamp after", line, clamp, clamp, 7.0f, 4.0f},
        {"repeat at the end time restarts", line, clamp, repeat, 2.0f, 0.0f},
        {"repeat 2.5 is 0.5", line, clamp, repeat, 2.5f, 1.0f},
        {"repeat two cycles on", line, clamp, repeat, 5.5f, 3.0f},
        {"ping-pong at the end time", line, clamp, pingPong, 2.0f, 4.0f},
        {"ping-pong 2.5 is 1.5", line, clamp, pingPong, 2.5f, 3.0f},
        {"ping-pong back at the start", line, clamp, pingPong, 4.0f, 0.0f},
        {"pre repeat -0.5 is 1.5", line, repeat, clamp, -0.5f, 3.0f},
        {"pre ping-pong -0.5 is 0.5", line, pingPong, clamp, -0.5f, 1.0f},
        {"unknown code repeats", line, clamp, static_cast<CurveWrap>(7), 2.5f, 1.0f},
    };
    for (const EvaluationCase& c : cases)
    {
        AnimationCurve curve = MakeCurve(c.keys, c.pre, c.post);
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-5f) << c.name;
        // Again from the cache, and from a curve without one.
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-5f) << c.name << " (cached)";
        EXPECT_NEAR(c.expected, Fresh(curve, c.t), 1e-5f) << c.name << " (fresh)";
    }
}

TEST(AnimationCurveEvaluation, CurvesWithoutSegmentsGiveZeroOrTheirOnlyValue)
{
    for (CurveWrap wrap : {CurveWrap::kClamp, CurveWrap::kRepeat, CurveWrap::kPingPong})
    {
        AnimationCurve empty = MakeCurve({}, wrap, wrap);
        // The slopes of 1 must have no effect: with one key there is no segment, and a range of
        // length 0 cannot be wrapped.
        AnimationCurve single = MakeCurve({Key(3, 7, 1, 1)}, wrap, wrap);
        for (float t : {-100.0f, 0.0f, 3.0f, 1000.0f})
        {
            EXPECT_EQ(0.0f, empty.Evaluate(t));
            EXPECT_EQ(7.0f, single.Evaluate(t));
        }
    }
}

TEST(AnimationCurveEvaluation, ClampedEndsHoldTheirValuesFarOutside)
{
    AnimationCurve curve = MakeCurve({Key(0, 2), Key(1, 5)});
    EXPECT_EQ(2.0f, curve.Evaluate(-0.5f));
    // More than 1000 s before the cached clamp segment: still the first value.
    EXPECT_EQ(2.0f, curve.Evaluate(-5000.0f));
    EXPECT_EQ(5.0f, curve.Evaluate(1.0f));
    EXPECT_EQ(5.0f, curve.Evaluate(1e9f));
    EXPECT_EQ(2.0f, curve.EvaluateClamp(-5000.0f));
    EXPECT_EQ(5.0f, curve.EvaluateClamp(1.0f));
}

TEST(AnimationCurveEvaluation, InfiniteSlopesMakeSteps)
{
    // Out-slope +infinity on the first key: constant up to (not including) the next key.
    AnimationCurve stepOut = MakeCurve({Key(0, 1, 0, kInf), Key(1, 3), Key(2, 3)});
    // In-slope +infinity on the second key steps the same segment; -infinity does not.
    AnimationCurve stepIn = MakeCurve({Key(0, 1), Key(1, 3, kInf, 0)});
    AnimationCurve negative = MakeCurve({Key(0, 1, 0, -kInf), Key(1, 3)});
    for (float t : {0.0f, 0.3f, 0.999f})
    {
        EXPECT_EQ(1.0f, stepOut.Evaluate(t)) << t;
        EXPECT_EQ(1.0f, stepOut.EvaluateClamp(t)) << t;
        EXPECT_EQ(1.0f, stepIn.Evaluate(t)) << t;
        EXPECT_EQ(1.0f, Fresh(stepOut, t)) << t;
    }
    EXPECT_EQ(3.0f, stepOut.Evaluate(1.0f));
    // The uncached road (ping-pong) steps too.
    AnimationCurve wrapped = MakeCurve({Key(0, 1, 0, kInf), Key(1, 3)}, CurveWrap::kClamp, CurveWrap::kPingPong);
    // Ping-pong turns 1.5 into 0.5, which lies inside the stepped segment and gives 1.
    EXPECT_EQ(1.0f, wrapped.Evaluate(1.5f));
    EXPECT_FALSE(negative.Evaluate(0.5f) == 1.0f);
}

TEST(AnimationCurveEvaluation, RotationStepsAsAWholeAndVectorsPerComponent)
{
    for (int component = 0; component < 4; ++component)
    {
        AnimationCurveQuat curve;
        KeyframeTpl<Quaternionf> a = KeyframeTpl<Quaternionf>::At(0, Quaternionf(0, 0, 0, 1));
        KeyframeTpl<Quaternionf> b = KeyframeTpl<Quaternionf>::At(1, Quaternionf(1, 1, 1, 0));
        // One infinite component must hold back all four. Without the step the flat segment would
        // give 0.5 in the other components at 0.5, so equality with the first key proves it.
        a.outSlope[component] = kInf;
        curve.SetKeys(&a, 1);
        curve.AddKey(b);
        const Quaternionf q = curve.EvaluateClamp(0.5f);
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), q) << "infinite slope in component " << component;
    }

    AnimationCurveVec3 vector;
    KeyframeTpl<Vector3f> a = KeyframeTpl<Vector3f>::At(0, Vector3f(0, 0, 0));
    KeyframeTpl<Vector3f> b = KeyframeTpl<Vector3f>::At(1, Vector3f(1, 1, 1));
    a.outSlope.y = kInf;
    vector.SetKeys(&a, 1);
    vector.AddKey(b);
    const Vector3f v = vector.EvaluateClamp(0.5f);
    EXPECT_FLOAT_EQ(0.5f, v.x);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_FLOAT_EQ(0.5f, v.z);
    // The rotation result is the raw polynomial: no normalisation.
    AnimationCurveQuat raw;
    KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>::At(0, Quaternionf(0, 0, 0, 1)),
                                        KeyframeTpl<Quaternionf>::At(1, Quaternionf(0, 0, 1, 0))};
    raw.SetKeys(keys, 2);
    const Quaternionf middle = raw.EvaluateClamp(0.5f);
    // The halfway result has a length of about 0.707. A normalised one would show 0.707 in z and w
    // instead of 0.5.
    EXPECT_FLOAT_EQ(0.5f, middle.z);
    EXPECT_FLOAT_EQ(0.5f, middle.w);
}

TEST(AnimationCurveEvaluation, EveryKeyChangeReachesTheNextEvaluation)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 2, 2), Key(2, 4, 2, 2)});
    ASSERT_NEAR(1.0f, curve.Evaluate(0.5f), 1e-6f);
    ASSERT_NEAR(1.0f, curve.EvaluateClamp(0.5f), 1e-6f);
    curve.AddKey(Key(0.75f, 10, 0, 0));  // inside the cached segment
    EXPECT_NEAR(Fresh(curve, 0.5f), curve.Evaluate(0.5f), 1e-6f);
    // The new segment runs from (0, 0) to (0.75, 10) and gives about 7.5 at 0.5, while the old
    // line would still give 1.
    EXPECT_GT(curve.Evaluate(0.5f), 2.0f);
    EXPECT_GT(curve.EvaluateClamp(0.5f), 2.0f);

    Keyframe moved = Key(1.5f, -10);
    curve.MoveKey(1, moved);
    EXPECT_NEAR(Fresh(curve, 0.5f), curve.Evaluate(0.5f), 1e-6f);
    curve.SetPostInfinity(CurveWrap::kRepeat);
    EXPECT_NEAR(Fresh(curve, 2.5f), curve.Evaluate(2.5f), 1e-6f);
    curve.RemoveKeys(1, 2);
    EXPECT_NEAR(1.0f, curve.Evaluate(0.5f), 1e-5f);
}

TEST(AnimationCurveEvaluation, RepeatedCurveHitsTheCacheOfEachRepetition)
{
    // Walking forward through several repetitions gives what a fresh curve gives at every step.
    AnimationCurve curve = MakeCurve({Key(0, 0, 0, 0), Key(0.5f, 1, 0, 0), Key(1, 0, 0, 0)}, CurveWrap::kRepeat,
                                     CurveWrap::kRepeat);
    // Steps of 0.0625 are exact in binary and hit the key times. The walk back in steps of 0.1
    // picks up rounding and lands in other places.
    for (float t = -2.0f; t < 3.0f; t += 0.0625f)
        EXPECT_NEAR(Fresh(curve, t), curve.Evaluate(t), 1e-5f) << t;
    for (float t = 3.0f; t > -2.0f; t -= 0.1f)
        EXPECT_NEAR(Fresh(curve, t), curve.Evaluate(t), 1e-5f) << t;
}

TEST(AnimationCurveKeys, AddKeyKeepsOrderAndRefusesATakenTime)
{
    AnimationCurve curve;
    EXPECT_EQ(0, curve.AddKey(Key(2, 0)));
    EXPECT_EQ(0, curve.AddKey(Key(0, 0)));
    EXPECT_EQ(1, curve.AddKey(Key(1, 0)));
    // A taken time is refused with -1 and the stored key stays as it is, value 0 and not 5.
    EXPECT_EQ(-1, curve.AddKey(Key(1, 5)));
    EXPECT_EQ((std::vector<float>{0, 1, 2}), KeyTimes(curve));
    EXPECT_EQ(0.0f, curve.GetKey(1).value);
    EXPECT_EQ(3u, curve.GetKeys().capacity());  // grows to exactly the new count
    EXPECT_EQ(std::make_pair(0.0f, 2.0f), curve.GetRange());
    AnimationCurve empty;
    // An empty curve has its start above its end, so taking the minimum and maximum over several
    // curves needs no special case for it.
    EXPECT_EQ(std::make_pair(kInf, -kInf), empty.GetRange());
}

TEST(AnimationCurveKeys, AddKeyAndSmoothSmoothsTheNewKeyAndItsNeighbours)
{
    AnimationCurve curve = MakeCurve({Key(0, 0, 9, 9), Key(2, 4, 9, 9)});
    EXPECT_EQ(1, curve.AddKeyAndSmooth(1, 1));
    // Ends take the slope of the line to their neighbour; the inner key the mean of both sides.
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(2.0f, curve.GetKey(1).inSlope);
    EXPECT_FLOAT_EQ(2.0f, curve.GetKey(1).outSlope);
    EXPECT_FLOAT_EQ(3.0f, curve.GetKey(2).inSlope);
    EXPECT_EQ(-1, curve.AddKeyAndSmooth(1, 7));
    EXPECT_EQ(1.0f, curve.GetKey(1).value);
}

TEST(AnimationCurveKeys, SmoothTangentsWeighsTheTwoSides)
{
    // Left side slope 1 (0,0)-(1,1); right side slope 3 (1,1)-(2,4).
    const struct
    {
        int index;
        float weight;
        float expected;
    } cases[] = {{0, 0.0f, 1.0f}, {2, 0.0f, 3.0f}, {1, 0.0f, 2.0f}, {1, 1.0f, 1.0f}, {1, -1.0f, 3.0f}};
    for (const auto& c : cases)
    {
        // Weight 0 gives the mean of the two slopes, (1 + 3) / 2 = 2; weight 1 takes the left
        // slope alone and -1 the right one. The end keys have just one side. The curve is built
        // anew for each case because smoothing writes to the keys.
        AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 4)});
        curve.SmoothTangents(c.index, c.weight);
        EXPECT_FLOAT_EQ(c.expected, curve.GetKey(c.index).inSlope) << c.index << " " << c.weight;
        EXPECT_FLOAT_EQ(c.expected, curve.GetKey(c.index).outSlope) << c.index << " " << c.weight;
    }
    // Keys that share a time (possible through SetKeys) give slope 0 at the ends, never infinity.
    AnimationCurve shared = MakeCurve({Key(1, 0), Key(1, 5)});
    shared.SmoothTangents(0, 0.0f);
    shared.SmoothTangents(1, 0.0f);
    EXPECT_EQ(0.0f, shared.GetKey(0).outSlope);
    EXPECT_EQ(0.0f, shared.GetKey(1).inSlope);
}

TEST(AnimationCurveKeys, MoveKeyAvoidsNeighboursAndNeverLosesTheKey)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2)});
    // Moved to within 0.00001 s of another key: the key keeps its old time but takes the rest.
    EXPECT_EQ(1, curve.MoveKey(1, Key(2.000001f, 9)));
    EXPECT_EQ((std::vector<float>{0, 1, 2}), KeyTimes(curve));
    EXPECT_EQ(9.0f, curve.GetKey(1).value);
    // A plain move re-sorts.
    EXPECT_EQ(2, curve.MoveKey(0, Key(3, 5, 1, 1)));
    EXPECT_EQ((std::vector<float>{1, 2, 3}), KeyTimes(curve));
    EXPECT_EQ(1.0f, curve.GetKey(2).outSlope);
    // The only key of a curve is simply put back at its new time.
    AnimationCurve single = MakeCurve({Key(0, 1)});
    EXPECT_EQ(0, single.MoveKey(0, Key(4, 2)));
    EXPECT_EQ(4.0f, single.GetKey(0).time);

    // Two keys sharing a time: a move refused by AddKey leaves the curve as it was.
    AnimationCurve shared = MakeCurve({Key(0, 0), Key(1, 1), Key(1, 2)});
    // Read back instead of assumed, so the test does not depend on how SetKeys orders keys with
    // equal times.
    const float before = shared.GetKey(2).value;
    // Another key holds time 1 as well, so putting the moved key back there is refused. It must
    // then be restored, or the count would drop to 2.
    EXPECT_EQ(-1, shared.MoveKey(2, Key(1, 50)));
    ASSERT_EQ(3, shared.GetKeyCount());
    EXPECT_EQ(before, shared.GetKey(2).value);
}

TEST(AnimationCurveKeys, SortingPutsKeysWithoutATimeLast)
{
    // Compared with <, NaN is neither before nor after any number, which would break a plain sort.
    // The keys without a time therefore need a rule of their own.
    AnimationCurve curve = MakeCurve({Key(2, 2), Key(kNaN, 9), Key(0, 0), Key(1, 1), Key(kNaN, 8), Key(1, 3)});
    const std::vector<float> times = KeyTimes(curve);
    ASSERT_EQ(6u, times.size());
    EXPECT_EQ(0.0f, times[0]);
    EXPECT_EQ(1.0f, times[1]);
    EXPECT_EQ(1.0f, times[2]);
    EXPECT_EQ(2.0f, times[3]);
    EXPECT_TRUE(std::isnan(times[4]) && std::isnan(times[5]));
    // Evaluating and editing such a curve stays defined.
    for (float t : {-1.0f, 0.5f, 1.0f, 5.0f, kNaN})
    {
        // The results are not checked; with NaN times or a NaN argument the calls just have to
        // return.
        curve.Evaluate(t);
        curve.EvaluateClamp(t);
    }
    curve.AddKey(Key(kNaN, 1));
    curve.AddKey(Key(0.5f, 1));
    EXPECT_EQ(0.5f, curve.GetKey(1).time);
    AnimationCurve unsortedFromFile;
    // Writing to the key list directly skips the sorting, and the cache has to be dropped by hand
    // afterwards.
    unsortedFromFile.GetKeys().push_back(Key(5, 0));
    unsortedFromFile.GetKeys().push_back(Key(1, 0));
    unsortedFromFile.GetKeys().push_back(Key(kNaN, 0));
    unsortedFromFile.InvalidateCache();
    for (float t : {-1.0f, 2.0f, 6.0f, kNaN})
        unsortedFromFile.Evaluate(t);
}

TEST(AnimationCurveKeys, AssignSingleKeyAndRemoveKeys)
{
    AnimationCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3)});
    curve.RemoveKeys(1, 3);
    EXPECT_EQ((std::vector<float>{0, 3}), KeyTimes(curve));
    curve.AssignSingleKey(6.0f);
    ASSERT_EQ(1, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(6.0f, curve.Evaluate(100.0f));
}

TEST(AnimationCurveWrapNumbers, ScriptNumbersAndCurveCodesRoundTrip)
{
    // In this table, numbers other than 2 and 4 collapse to clamp, which reads back as 8. So 0, 1
    // and -3 do not survive the round trip.
    const struct
    {
        int script;
        CurveWrap code;
        int readBack;
    } cases[] = {{2, CurveWrap::kRepeat, 2}, {4, CurveWrap::kPingPong, 4}, {0, CurveWrap::kClamp, 8},
                 {1, CurveWrap::kClamp, 8},  {8, CurveWrap::kClamp, 8},    {-3, CurveWrap::kClamp, 8}};
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreWrap(static_cast<ScriptWrapMode>(c.script));
        curve.SetPostWrap(static_cast<ScriptWrapMode>(c.script));
        EXPECT_EQ(c.code, curve.GetPreInfinity()) << c.script;
        EXPECT_EQ(c.readBack, static_cast<int>(FromCurveWrap(curve.GetPostInfinity()))) << c.script;
    }
}

TEST(AnimationCurveWrapTime, RepeatAndPingPongOfAnEmptyRangeGiveTheStart)
{
    EXPECT_FLOAT_EQ(0.5f, RepeatTime(2.5f, 2.0f));
    EXPECT_FLOAT_EQ(1.5f, RepeatTime(-0.5f, 2.0f));
    EXPECT_FLOAT_EQ(1.5f, PingPongTime(2.5f, 2.0f));
    // A length of 0 would mean a division by 0, and NaN fails every ordered comparison, so a test
    // such as length <= 0 alone would let it through.
    for (float length : {0.0f, -1.0f, kNaN})
    {
        EXPECT_EQ(0.0f, RepeatTime(3.0f, length));
        EXPECT_EQ(0.0f, PingPongTime(3.0f, length));
    }
}

TEST(AnimationCurveSerialization, WritesCountKeysAndWrapCodesAndReadsThemBack)
{
    AnimationCurve curve = MakeCurve({Key(0, 1, 2, 3), Key(0.5f, 4, 5, 6)}, CurveWrap::kPingPong, CurveWrap::kRepeat);
    const Bytes bytes = WriteValue(curve);
    // Four floats per key in the order time, value, in-slope, out-slope, then the code before the
    // first key and the one after the last. In the bytes ping-pong is 0 and repeat is 1.
    const Bytes expected = ByteList()
                               .Int(2)
                               .Float(0).Float(1).Float(2).Float(3)
                               .Float(0.5f).Float(4).Float(5).Float(6)
                               .Int(0).Int(1)
                               .bytes;
    EXPECT_EQ(expected, bytes);

    AnimationCurve read;
    read.Evaluate(0.25f);  // a cache that the read must drop
    ASSERT_TRUE(ReadValue(read, bytes));
    EXPECT_EQ(expected, WriteValue(read));
    EXPECT_NEAR(Fresh(curve, 0.25f), read.Evaluate(0.25f), 1e-6f);

    // Vector and rotation keys: 40 and 52 bytes each.
    AnimationCurveQuat rotations;
    KeyframeTpl<Quaternionf> key = KeyframeTpl<Quaternionf>::At(1.0f, Quaternionf(0, 0, 0, 1));
    rotations.SetKeys(&key, 1);
    // The count takes 4 bytes and the two wrap codes 8. A rotation key is one float for the time
    // and three quaternions, 4 + 3 * 16 = 52; a vector key is 4 + 3 * 12 = 40.
    EXPECT_EQ(4u + 52u + 8u, WriteValue(rotations).size());
    AnimationCurveVec3 positions;
    KeyframeTpl<Vector3f> vkey = KeyframeTpl<Vector3f>::At(1.0f, Vector3f(1, 2, 3));
    positions.SetKeys(&vkey, 1);
    const Bytes vbytes = WriteValue(positions);
    EXPECT_EQ(4u + 40u + 8u, vbytes.size());
    AnimationCurveVec3 vread;
    ASSERT_TRUE(ReadValue(vread, vbytes));
    EXPECT_EQ(Vector3f(1, 2, 3), vread.EvaluateClamp(0.0f));
}

TEST(AnimationCurveSerialization, AKeyCountBeyondTheBytesIsRefused)
{
    // After the count there are 24 bytes: one key of 16 and the wrap codes. Even a count of 3 asks
    // for 48, and 0x7fffffff would ask for about 34 GB, so the count has to be checked against the
    // bytes left before memory is taken. A negative count must be refused as well.
    for (std::int32_t count : {3, 1000000, 0x7fffffff, -1})
    {
        const Bytes bytes = ByteList().Int(count).Float(0).Float(1).Float(0).Float(0).Int(2).Int(2).bytes;
        AnimationCurve curve;
        ScopedLogCapture log;
        EXPECT_FALSE(ReadValue(curve, bytes)) << count;
        EXPECT_TRUE(log.Contains("is corrupted")) << count;
        EXPECT_EQ(0, curve.GetKeyCount()) << count;
    }
}

TEST(AnimationCurveSerialization, TypeTreeNamesTheCurveAndKeyNodes)
{
    AnimationCurveVec3 curve;
    TypeTree root;
    ValueTypeTree(curve, root);
    const TypeTree& node = root;
    EXPECT_EQ("AnimationCurve", node.m_Type);
    EXPECT_EQ(2, node.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree& child : node.m_Children)
    {
        fields.push_back(child.m_Name + ":" + child.m_Type);
        // Only the lowest bit is compared, so other flags may change without failing here.
        EXPECT_EQ(1u, child.m_MetaFlag & 1u) << child.m_Name;
    }
    EXPECT_EQ((std::vector<std::string>{"m_Curve:vector", "m_PreInfinity:int", "m_PostInfinity:int"}), fields);
    // Walks from the curve to m_Curve, from there to the array node inside the vector, and takes
    // that node's last child, the key element.
    const TypeTree& key = node.m_Children.front().m_Children.front().m_Children.back();
    EXPECT_EQ("Keyframe", key.m_Type);
    std::vector<std::string> keyFields;
    for (const TypeTree& child : key.m_Children)
        keyFields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((std::vector<std::string>{"time:float", "value:Vector3f", "inSlope:Vector3f", "outSlope:Vector3f"}),
              keyFields);
}
}  // namespace
