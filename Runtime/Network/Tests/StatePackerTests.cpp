// The state packer and the observed components' value orders: bit costs of the delta encoding,
// the drift rule, reads that fail, and values that are not applied.

#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/StatePacker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
// Checks the delta encoding by counting bits, and the reading side by what is left in the targets.
// A packer takes a stream, a vector for the new baseline, the bytes of the previous one, and a
// flag that is true for reading. The new baseline of one send becomes the previous one of the
// next, so values must be serialized in the same order each time. Passing null for the new
// baseline gives the plain mode without deltas, used by the tests of short and non-finite data.
typedef std::vector<std::uint8_t> Baseline;

// One delta-encoded send of the value against the baseline; answers the bits it took.
std::size_t SendFloat(float value, Baseline& baseline, float precision)
{
    BitStream stream;
    Baseline fresh;
    StatePacker packer(stream, &fresh, baseline.data(), baseline.size(), false);
    packer.Serialize(value, precision);
    // The swap happens after unchanged sends too. That is harmless to the drift rule because the
    // fresh baseline then repeats the value last sent, not the one just offered.
    baseline.swap(fresh);
    return stream.GetNumberOfBitsUsed();
}

float BaselineFloat(const Baseline& baseline)
{
    float value;
    // Copies the bytes because a byte vector holds no float object to point at; the baseline must
    // hold at least four bytes.
    std::memcpy(&value, baseline.data(), sizeof(float));
    return value;
}

TEST(StatePackerDelta, CreepGoesOutOnceItReachesThePrecision)
{
    Baseline baseline;
    // An empty baseline counts as 0, so 1.0 is a change and costs a flag bit plus 32 bits.
    ASSERT_EQ(33u, SendFloat(1.0f, baseline, kPositionPrecision));
    float position = 1.0f;
    int sentAt = -1;
    // The bound of five ends the loop even if the creep is never sent; sentAt then stays -1 and
    // fails the check below.
    for (int step = 1; step <= 5 && sentAt < 0; ++step)
    {
        position += 0.000004f;
        if (SendFloat(position, baseline, kPositionPrecision) == 33)
            sentAt = step;
        else
            EXPECT_EQ(1.0f, BaselineFloat(baseline)) << "drift is measured against the value last sent";
    }
    EXPECT_EQ(3, sentAt);  // 0.000012 from the last value sent
    // The baseline takes the exact position sent, not a rounded one, and the next drift is
    // measured from there.
    EXPECT_EQ(position, BaselineFloat(baseline));
}

TEST(StatePackerDelta, ADifferenceOfExactlyThePrecisionIsAChange)
{
    Baseline baseline;
    SendFloat(0.0f, baseline, 0.5f);
    // This unchanged send must leave the baseline at 0. Had it moved to 0.25, the next difference
    // would be only 0.25 and would cost 1 bit. All three values are exact in binary, so rounding
    // plays no part.
    EXPECT_EQ(1u, SendFloat(0.25f, baseline, 0.5f));
    EXPECT_EQ(33u, SendFloat(0.5f, baseline, 0.5f));
}

TEST(StatePackerDelta, BitCostsOfWholeValues)
{
    // Each case writes its values twice (second: the update) against the first one's baseline.
    struct Case
    {
        const char* what;
        std::function<void(StatePacker&, bool second)> write;
        // A firstBits of 0 means that the first write's cost is not checked.
        std::size_t firstBits, secondBits;
    } cases[] = {
        {"w alone changed: 3 zero bits, a 1 bit, 32 bits",
         [](StatePacker& p, bool second) {
             // On the first write x and z are 0 and cost 1 bit each, while y and w cost 33 each:
             // 68 bits. On the second only w differs, giving 3 + 33 = 36.
             Quaternionf q(0.0f, 0.6f, 0.0f, second ? 0.7f : 0.8f);
             p.Serialize(q, kRotationPrecision);
         },
         1 + 33 + 1 + 33, 3 + 1 + 32},
        {"unchanged transform: 10 bits",
         [](StatePacker& p, bool) {
             // Three position, four rotation and three scale components cost one flag each.
             TransformStateValues t{Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)};
             SerializeTransformValues(t, p);
         },
         0, 10},
        {"unchanged rigid body: 13 bits",
         [](StatePacker& p, bool) {
             // Position 3, rotation 4 and two further vectors of 3 make the 13 flags.
             RigidbodyStateValues r{Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6), Vector3f(7, 8, 9)};
             SerializeRigidbodyValues(r, p);
         },
         0, 13},
        {"an unchanged int, char and view ID: 1 bit each",
         [](StatePacker& p, bool) {
             // Each first value is a flag plus its own width: 32 bits for the int, 8 for the char,
             // 16 for the view ID.
             std::int32_t i = 7;
             std::uint8_t c = 'x';
             NetworkViewID id = NetworkViewID::Allocated(60);
             p.Serialize(i);
             p.Serialize(c);
             p.Serialize(id);
         },
         33 + 9 + 17, 3},
    };
    for (Case& c : cases)
    {
        BitStream first, second;
        Baseline baseline, fresh;
        StatePacker initial(first, &baseline, nullptr, 0, false);
        c.write(initial, false);
        // Must be built after the initial write, which is what fills the baseline it compares
        // against.
        StatePacker update(second, &fresh, baseline.data(), baseline.size(), false);
        c.write(update, true);
        if (c.firstBits != 0)
        {
            EXPECT_EQ(c.firstBits, first.GetNumberOfBitsUsed()) << c.what;
        }
        EXPECT_EQ(c.secondBits, second.GetNumberOfBitsUsed()) << c.what;
    }
}

TEST(StatePackerDelta, InitialMessageZerosAndBoolFlips)
{
    // Against an empty baseline a value of exactly 0 is unchanged: a 0 flag; the receiver, whose
    // baseline was emptied too, reads 0.
    BitStream stream;
    Baseline sent;
    StatePacker writer(stream, &sent, nullptr, 0, false);
    float zero = 0.0f, one = 1.0f;
    bool flag = false;
    writer.Serialize(zero, kPositionPrecision);
    writer.Serialize(one, kPositionPrecision);
    writer.Serialize(flag);
    EXPECT_EQ(1u + 33u + 1u, stream.GetNumberOfBitsUsed());

    Baseline received;
    // The targets start with values that differ from the expected ones, so a read that leaves them
    // untouched fails.
    float a = 5.0f, b = 5.0f;
    bool c = true;
    StatePacker reader(stream, &received, nullptr, 0, true);
    reader.Serialize(a, kPositionPrecision);
    reader.Serialize(b, kPositionPrecision);
    reader.Serialize(c);
    EXPECT_TRUE(reader.ReadOk());
    EXPECT_EQ(0.0f, a);
    EXPECT_EQ(1.0f, b);
    EXPECT_FALSE(c);
    EXPECT_EQ(sent, received) << "both sides keep the same baseline";

    // A bool costs its one bit always, and counts as a change only when it flips.
    for (bool next : {false, true})
    {
        BitStream update;
        Baseline fresh;
        StatePacker packer(update, &fresh, sent.data(), sent.size(), false);
        float z = 0.0f, o = 1.0f;
        // The baseline holds false, so the first pass changes nothing and the second flips the
        // bool. Both cost 3 bits, so only HasChanged can tell them apart.
        bool f = next;
        packer.Serialize(z, kPositionPrecision);
        packer.Serialize(o, kPositionPrecision);
        packer.Serialize(f);
        EXPECT_EQ(3u, update.GetNumberOfBitsUsed());
        EXPECT_EQ(next, packer.HasChanged());
    }
}

TEST(StatePackerReading, ShortStreamsClearReadOkAndKeepTargets)
{
    BitStream stream;
    // Eight bits are too few for either the 32-bit int or the view ID read below.
    stream.Write(static_cast<std::uint8_t>(0xAB));
    StatePacker plain(stream, nullptr, nullptr, 0, true);
    std::int32_t value = 42;
    NetworkViewID id = NetworkViewID::Allocated(9);
    plain.Serialize(value);
    plain.Serialize(id);
    EXPECT_FALSE(plain.ReadOk());
    EXPECT_EQ(42, value);
    // Unlike the int, which keeps its 42, a view ID that cannot be read becomes unassigned and
    // does not keep its old 9.
    EXPECT_TRUE(id.IsUnassigned());

    // In delta mode a flag that cannot be read counts as 0: the old value stands.
    BitStream empty;
    Baseline previous(4, 0), fresh;
    const float old = 3.5f;
    std::memcpy(previous.data(), &old, 4);
    StatePacker delta(empty, &fresh, previous.data(), previous.size(), true);
    float read = 0.0f;
    delta.Serialize(read, kPositionPrecision);
    EXPECT_FALSE(delta.ReadOk());
    // The target held 0 before the call, so 3.5 can only have come from the previous baseline.
    EXPECT_EQ(3.5f, read);
}

TEST(ObservedState, TransformStateIsAppliedOnlyWhenWholeAndFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        TransformStateValues sent;
        bool cut;
        // Stands for the condition at the end of the loop, that the read succeeded and the values
        // are finite; no real transform is touched here.
        bool applied;
    } cases[] = {
        {"good", {Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2)}, false, true},
        {"NaN position", {Vector3f(nan, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2)}, false, false},
        {"infinite scale", {Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, infinity, 2)}, false, false},
        {"cut short", {Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2)}, true, false},
    };
    for (Case& c : cases)
    {
        BitStream stream;
        StatePacker writer(stream, nullptr, nullptr, 0, false);
        SerializeTransformValues(c.sent, writer);
        // Dropping two bytes leaves the last scale component incomplete, so the read runs out
        // inside the final value.
        BitStream received(stream.GetData(), c.cut ? stream.GetNumberOfBytesUsed() - 2 : stream.GetNumberOfBytesUsed(),
                           true);
        // The starting values are finite, so the cut case has to be refused through ReadOk. The
        // NaN and infinity cases arrive whole, and there AreFinite has to refuse.
        TransformStateValues values{Vector3f(9, 9, 9), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)};
        StatePacker reader(received, nullptr, nullptr, 0, true);
        // The same function writes and reads, depending on the packer, which keeps the order of
        // values equal on both sides.
        SerializeTransformValues(values, reader);
        EXPECT_EQ(c.applied, reader.ReadOk() && AreFinite(values)) << c.what;
    }
}
}
