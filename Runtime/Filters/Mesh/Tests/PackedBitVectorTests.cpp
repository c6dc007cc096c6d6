/*
 * Checks the packing of floats, unsigned integers and quaternions into small bit fields, from the
 * packed numbers to the serialized bytes. Most tests pack an array and then compare either the
 * bytes from WriteValue or the values that come back from unpacking. The byte checks fix the
 * stored layout, so a change in field order, padding or bit order shows up even when a round trip
 * still works. Others go the opposite way: they build bytes by hand, read them into a vector and
 * expect IsValid and the unpack calls to refuse contents that cannot be complete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Filters/Mesh/PackedBitVector.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Support/TransferValueSupport.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

std::vector<float> UnpackAll(const PackedBitVectorFloat& vector)
{
    std::vector<float> out(vector.GetNumItems());
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(vector.UnpackFloats(out.data()));
    return out;
}

TEST(PackedBitVectorFloats, QuantiseOverTheirRangeAndUnpackFromIt)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVectorFloat vector;
    vector.PackFloats(values, 3, 2, false);
    EXPECT_EQ(2, vector.GetBitSize());
    // Items 0, 1, 3 (0.5 x 3 = 1.5 truncates), two bits each from the least significant bit.
    EXPECT_EQ((ByteList().Int(3).Float(1).Float(0).Int(1).Byte(0x34).Pad().Byte(2).Pad().bytes), WriteValue(vector));
    // Two bits give grid points 0 to 3, so the stored 1 comes back as 0 + 1 x 1/3: the middle
    // value 0.5 returns as a third, while both ends of the range are exact.
    const std::vector<float> unpacked = UnpackAll(vector);
    EXPECT_FLOAT_EQ(0.0f, unpacked[0]);
    EXPECT_NEAR(1.0f / 3.0f, unpacked[1], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, unpacked[2]);

    // A range of items from the middle.
    float middle[2];
    ASSERT_TRUE(vector.UnpackFloats(middle, 1, 2));
    EXPECT_NEAR(1.0f / 3.0f, middle[0], 1e-6f);
    // Start 2 plus count 2 reaches 4, past the three items.
    EXPECT_FALSE(vector.UnpackFloats(middle, 2, 2));
    // Start plus count is 3 here, which equals the item count, so a check of the sum alone would
    // let this through; the negative count has to be refused as well.
    EXPECT_FALSE(vector.UnpackFloats(middle, 4, -1));
}

TEST(PackedBitVectorFloats, EqualValuesEmptyInputAndWidening)
{
    const float same[] = {2.5f, 2.5f, 2.5f};
    PackedBitVectorFloat equal;
    // With a range of 0 there is nothing to divide by, and the start value alone must carry every
    // item, which is why 2.5 is expected exactly and not within a tolerance.
    equal.PackFloats(same, 3, 6, false);
    EXPECT_EQ(0.0f, equal.GetRange());
    for (float value : UnpackAll(equal))
        EXPECT_EQ(2.5f, value);

    PackedBitVectorFloat empty;
    empty.PackFloats(nullptr, 0, 6, false);
    // The infinities match a minimum of +infinity and a maximum of -infinity with no value to
    // narrow them: the range is then -infinity minus +infinity, which is -infinity.
    EXPECT_EQ(kInf, empty.GetStart());
    EXPECT_EQ(-kInf, empty.GetRange());
    EXPECT_EQ(0u, empty.GetNumItems());

    // Widening adds ceil(log2(range)): a range of 3 takes 16 + 2 bits, 0.5 takes 15; a range of 0
    // cannot widen into anything usable and 60 bits stop at 32.
    const struct
    {
        float low, high;
        int bits;
        int expected;
    } cases[] = {{0, 3, 16, 18}, {0, 0.5f, 16, 15}, {1, 1, 16, 0}, {0, 3, 60, 32}};
    for (const auto& c : cases)
    {
        const float data[] = {c.low, c.high};
        PackedBitVectorFloat widened;
        widened.PackFloats(data, 2, c.bits, true);
        EXPECT_EQ(c.expected, widened.GetBitSize()) << c.high - c.low;
        std::vector<float> back = UnpackAll(widened);
        // The high value sits on the top grid point, so it returns within rounding at each width;
        // in the 0-bit case it equals the start, 1.
        EXPECT_NEAR(c.high, back[1], 1e-3f);
    }
}

TEST(PackedBitVectorInts, TakeTheFewestBitsForTheLargestValue)
{
    const std::uint32_t four[] = {0, 1, 2, 3};
    PackedBitVectorInt vector;
    vector.PackInts(four, 4);
    EXPECT_EQ(2, vector.GetBitSize());
    // Item i sits at bit 2 x i: 0 + (1 << 2) + (2 << 4) + (3 << 6) = 4 + 32 + 192 = 0xE4. Unlike
    // the float form there is no range or start before the data.
    EXPECT_EQ((ByteList().Int(4).Int(1).Byte(0xE4).Pad().Byte(2).Pad().bytes), WriteValue(vector));

    const std::uint32_t five[] = {0, 1, 2, 3, 4};
    // Repacking the same vector must replace both its items and its width. At three bits, item 2
    // covers bits 6 to 8 and so crosses from the first byte into the second.
    vector.PackInts(five, 5);
    EXPECT_EQ(3, vector.GetBitSize());
    std::uint32_t back[5];
    ASSERT_TRUE(vector.UnpackInts(back));
    EXPECT_EQ(std::vector<std::uint32_t>(five, five + 5), std::vector<std::uint32_t>(back, back + 5));

    const std::uint32_t zeros[] = {0, 0, 0};
    vector.PackInts(zeros, 3);
    EXPECT_EQ(0, vector.GetBitSize());
    // All zeros need no data bytes at all, yet the item count stays 3, so unpacking still knows
    // how many zeros to write.
    EXPECT_EQ((ByteList().Int(3).Int(0).Byte(0).Pad().bytes), WriteValue(vector));
    // Filled with 7 so that an unpack which reports success but writes nothing is caught.
    std::uint32_t zeroBack[3] = {7, 7, 7};
    ASSERT_TRUE(vector.UnpackInts(zeroBack));
    EXPECT_EQ(0u, zeroBack[0] | zeroBack[1] | zeroBack[2]);

    // Widths counted exactly at the edges of float precision and of 32 bits.
    const struct
    {
        std::uint32_t largest;
        int bits;
    } widths[] = {{1u << 24, 25}, {(1u << 24) - 1, 24}, {0xFFFFFFFFu, 32}, {0x80000000u, 32}};
    // A float holds 24 significant bits, so (1 << 24) - 1 and 1 << 24 are where a width taken from
    // a rounded logarithm could slip by one; 0xFFFFFFFF even rounds up to 2^32 as a float. The
    // small 5 in front makes the large item start at bit w.bits, for example at bit 25, inside a
    // byte.
    for (const auto& w : widths)
    {
        const std::uint32_t data[] = {5, w.largest};
        vector.PackInts(data, 2);
        EXPECT_EQ(w.bits, vector.GetBitSize()) << w.largest;
        std::uint32_t out[2];
        ASSERT_TRUE(vector.UnpackInts(out));
        EXPECT_EQ(w.largest, out[1]);
        EXPECT_EQ(5u, out[0]);
    }

    const std::uint16_t shorts[] = {300, 7, 65535};
    vector.PackInts(shorts, 3);
    EXPECT_EQ(16, vector.GetBitSize());
    std::uint16_t shortBack[3];
    ASSERT_TRUE(vector.UnpackInts(shortBack));
    EXPECT_EQ(65535, shortBack[2]);
}

TEST(PackedBitVectorQuats, HeaderNamesTheDroppedComponentAndItsSign)
{
    const struct
    {
        Quaternionf q;
        std::uint32_t word;
    } cases[] = {
        // (0, 0, 0, 1): header 3, x in 9 bits (255), y and z in 10 bits (511): fb f7 df 7f.
        {Quaternionf(0, 0, 0, 1), 0x7fdff7fbu},
        // Negative dropped component sets bit 2.
        {Quaternionf(0, 0, 0, -1), 0x7fdff7ffu},
    };
    for (const auto& c : cases)
    {
        PackedBitVectorQuat vector;
        vector.PackQuats(&c.q, 1);
        const Bytes bytes = WriteValue(vector);
        // One item and four data bytes, then the word itself. Its low three bits hold the dropped
        // component's index and sign, followed by fields at bits 3, 12 and 22.
        EXPECT_EQ((ByteList().Int(1).Int(4).Int(static_cast<std::int32_t>(c.word)).bytes), bytes);
    }

    // Ties keep the first component: x is dropped, and the 9-bit field is y's.
    const Quaternionf half(0.5f, 0.5f, 0.5f, 0.5f);
    PackedBitVectorQuat vector;
    vector.PackQuats(&half, 1);
    const Bytes bytes = WriteValue(vector);
    std::uint32_t word;
    // Skips the item count and the data length, four bytes each, to reach the packed word.
    std::memcpy(&word, bytes.data() + 8, 4);
    EXPECT_EQ(0u, word & 7u);
    EXPECT_EQ(383u, (word >> 3) & 0x1FFu);  // trunc(0.75 x 511)
    EXPECT_EQ(767u, (word >> 12) & 0x3FFu);  // trunc(0.75 x 1023)

    Quaternionf identity;
    const Quaternionf one(0, 0, 0, 1);
    vector.PackQuats(&one, 1);
    ASSERT_TRUE(vector.UnpackQuats(&identity));
    // Zero lies between two grid points, since (0 + 1) / 2 x 511 = 255.5 truncates to 255, and so
    // returns as about -0.002. The 10-bit fields miss it by about half as much. The dropped w is
    // not in the word, so it has to be recovered from the other three.
    EXPECT_FLOAT_EQ(static_cast<float>(255.0 / 255.5 - 1.0), identity.x);
    EXPECT_FLOAT_EQ(static_cast<float>(511.0 / 511.5 - 1.0), identity.y);
    EXPECT_NEAR(1.0f, identity.w, 1e-5f);
}

TEST(PackedBitVectorQuats, RoundTripKeepsRotationsWithinQuantisation)
{
    std::vector<Quaternionf> rotations;
    for (int i = 0; i < 50; ++i)
        rotations.push_back(AxisAngleToQuaternionSafe(Vector3f(1.0f, 0.3f * i, -0.7f), 0.37f * i - 3.0f));
    PackedBitVectorQuat vector;
    vector.PackQuats(rotations.data(), static_cast<int>(rotations.size()));
    std::vector<Quaternionf> back(rotations.size());
    ASSERT_TRUE(vector.UnpackQuats(back.data()));
    for (size_t i = 0; i < rotations.size(); ++i)
    {
        // Components are compared with their signs, so a quaternion returned as its negative would
        // fail although it is the same rotation. The tolerance is just above one step of the 9-bit
        // field, 2 / 511 or about 0.0039.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(rotations[i][k], back[i][k], 0.005f) << i << " " << k;
    }
}

TEST(PackedBitVectorRepacking, UnpackedValuesPackAgainToTheSameItems)
{
    // Truncation alone would drop some values that float rounding put a hair below their grid
    // point by one step on every save.
    std::vector<float> floats;
    for (int i = 0; i < 200; ++i)
        floats.push_back(std::sin(0.37f * i) * 7.5f - 1.25f);
    for (int bits : {4, 6, 11, 16})
    {
        PackedBitVectorFloat first;
        first.PackFloats(floats.data(), static_cast<int>(floats.size()), bits, false);
        const std::vector<float> once = UnpackAll(first);
        PackedBitVectorFloat second;
        // The input is now already on the grid, so this second packing should find the same steps
        // again.
        second.PackFloats(once.data(), static_cast<int>(once.size()), bits, false);
        const std::vector<float> twice = UnpackAll(second);
        // The range may move by a rounding error; a lost step would move a value by 15/2^bits.
        for (size_t i = 0; i < once.size(); ++i)
            EXPECT_NEAR(once[i], twice[i], 1e-5f) << bits << " " << i;
    }

    // Rotations whose largest component leads clearly (a near tie may drop another component
    // after unpacking, which the format cannot avoid) keep their exact 32 bits.
    std::vector<Quaternionf> rotations;
    for (int i = 0; rotations.size() < 300; ++i)
    {
        Quaternionf q = AxisAngleToQuaternionSafe(Vector3f(std::cos(0.1f * i), 1.0f, std::sin(0.7f * i)), 0.05f * i);
        // After sorting, the last two entries are the largest and the runner-up. The required lead
        // of 0.02 is about five steps of the 9-bit field, so quantisation does not change which
        // component is dropped.
        float magnitudes[4] = {std::fabs(q.x), std::fabs(q.y), std::fabs(q.z), std::fabs(q.w)};
        std::sort(magnitudes, magnitudes + 4);
        if (magnitudes[3] - magnitudes[2] > 0.02f)
            rotations.push_back(q);
    }
    PackedBitVectorQuat first;
    first.PackQuats(rotations.data(), static_cast<int>(rotations.size()));
    std::vector<Quaternionf> unpacked(rotations.size());
    ASSERT_TRUE(first.UnpackQuats(unpacked.data()));
    PackedBitVectorQuat second;
    second.PackQuats(unpacked.data(), static_cast<int>(unpacked.size()));
    EXPECT_EQ(WriteValue(first), WriteValue(second));
}

TEST(PackedBitVectorChecks, VectorsFromBytesThatDoNotHoldTheirItemsAreRefused)
{
    // Integer form: (items, data bytes, bit size).
    const struct
    {
        std::int32_t items;
        int dataBytes;
        int bitSize;
        bool valid;
    } cases[] = {{4, 1, 2, true}, {5, 1, 2, false}, {1, 4, 33, false}, {1, 4, 255, false},
                 {0x7fffffff, 0, 0, true}, {-1, 1, 8, false}, {2, 8, 32, true}};
    // Items times bit size must fit in the data: 4 x 2 bits fill one byte, 5 x 2 do not, and 2 x
    // 32 exactly fill eight. A huge count is fine at 0 bits because it needs no data, while a
    // negative count is refused.
    for (const auto& c : cases)
    {
        ByteList bytes;
        bytes.Int(c.items).Int(c.dataBytes);
        for (int i = 0; i < c.dataBytes; ++i)
            bytes.Byte(0xFF);
        bytes.Pad().Byte(static_cast<std::uint8_t>(c.bitSize)).Pad();
        PackedBitVectorInt vector;
        // Reading succeeds for the bad cases too; they are only told apart afterwards by IsValid.
        ASSERT_TRUE(ReadValue(vector, bytes.bytes));
        EXPECT_EQ(c.valid, vector.IsValid()) << c.items << " " << c.dataBytes << " " << c.bitSize;
        if (!c.valid)
        {
            // A refused unpack must leave the caller's memory untouched.
            std::uint32_t sentinel = 12345;
            EXPECT_FALSE(vector.UnpackInts(&sentinel));
            EXPECT_EQ(12345u, sentinel);
        }
    }

    // Float and quaternion forms.
    PackedBitVectorFloat floats;
    ASSERT_TRUE(ReadValue(floats, ByteList().Int(4).Float(1).Float(0).Int(2).Byte(1).Byte(2).Pad().Byte(6).Pad().bytes));
    EXPECT_FALSE(floats.IsValid());  // 24 bits in 2 bytes
    float out[4];
    EXPECT_FALSE(floats.UnpackFloats(out));
    PackedBitVectorQuat quats;
    // Each quaternion takes 32 bits, so two items need eight bytes and only four are given.
    ASSERT_TRUE(ReadValue(quats, ByteList().Int(2).Int(4).Int(0).bytes));
    EXPECT_FALSE(quats.IsValid());
    Quaternionf q[2];
    EXPECT_FALSE(quats.UnpackQuats(q));
}

TEST(PackedBitVectorSerialization, TypeTreesOfTheThreeForms)
{
    // Lists only the direct children, in order, so the inner nodes of the m_Data vector do not
    // appear.
    const auto fieldsOf = [](const TypeTree& root) {
        std::vector<std::string> fields;
        for (const TypeTree& child : root.m_Children)
            fields.push_back(child.m_Name + ":" + child.m_Type);
        return fields;
    };
    PackedBitVectorFloat floats;
    PackedBitVectorInt ints;
    PackedBitVectorQuat quats;
    TypeTree floatTree, intTree, quatTree;
    ValueTypeTree(floats, floatTree);
    ValueTypeTree(ints, intTree);
    ValueTypeTree(quats, quatTree);
    EXPECT_EQ("PackedBitVector", floatTree.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_NumItems:UInt32", "m_Range:float", "m_Start:float", "m_Data:vector",
                                        "m_BitSize:UInt8"}),
              fieldsOf(floatTree));
    EXPECT_EQ((std::vector<std::string>{"m_NumItems:UInt32", "m_Data:vector", "m_BitSize:UInt8"}), fieldsOf(intTree));
    // No bit size is stored here, as the width of a quaternion is fixed.
    EXPECT_EQ((std::vector<std::string>{"m_NumItems:UInt32", "m_Data:vector"}), fieldsOf(quatTree));
}
}  // namespace
