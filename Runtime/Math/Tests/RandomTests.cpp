/*
 * Pins down exactly what Rand produces: the seeded state, the raw words from Get(), and the values
 * and draw counts of the methods built on them. Expected results are literals or are recomputed
 * from a second generator with the same seed. Comparing the two states afterwards catches a method
 * that takes more or fewer draws than before, even if its own return value still looks right.
 */
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// A generator whose next Get() returns `value`: with x = 0 the step is w ^ (w >> 19), which
// w = value ^ (value >> 19) inverts (the shift is wider than half the word).
Rand GeneratorReturning(uint32_t value)
{
    Rand r(0);
    r.x = 0;
    // For 0x80000 the shift gives 1, so w = 0x80001, and the step turns that back into 0x80001 ^ 1
    // = 0x80000. Only this first draw is controlled, because y and z keep their seeded values and
    // feed later draws.
    uint32_t w = value ^ (value >> 19);
    r.w = w;
    return r;
}

bool SameState(const Rand& a, const Rand& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

TEST(Rand, SeedingAndTheFirstXorshiftSteps)
{
    struct Case { uint32_t seed; uint32_t state[4]; uint32_t first[3]; };
    // Each state word is the previous one times 1812433253 plus 1, modulo 2^32. For seed 0 the
    // first draw is 1900727103 ^ (1900727103 >> 19) = 1900727103 ^ 3625 = 1900725526, since x
    // contributes nothing.
    const Case cases[] = {
        {0, {0, 1, 1812433254u, 1900727103u}, {1900725526u, 1900725046u, 559298752u}},
        {3, {3, 1142332464u, 2077314801u, 2976521750u}, {2976518176u, 1097723169u, 2956625211u}},
    };
    for (const Case& c : cases)
    {
        Rand r(c.seed);
        EXPECT_EQ(r.x, c.state[0]);
        EXPECT_EQ(r.y, c.state[1]);
        EXPECT_EQ(r.z, c.state[2]);
        EXPECT_EQ(r.w, c.state[3]);
        for (uint32_t expected : c.first)
            EXPECT_EQ(r.Get(), expected) << "seed " << c.seed;
    }
    // The low 23 bits of the first draw, 1900725526, are 4900118, and 4900118 / 8388607 is about
    // 0.58414.
    EXPECT_EQ(Rand(0).GetFloat(), 0.58413965f);
}

TEST(Rand, SeedingMatchesTheClosedForm)
{
    for (uint32_t seed : {1u, 2u, 4u, 5u, 12345u, 0x80000000u, 0xFFFFFFFFu})
    {
        Rand r(seed);
        // Repeating the seeding step in wrapping 32-bit arithmetic collapses to one multiply and
        // one add, so the added constant for z is 1812433253 + 1.
        EXPECT_EQ(r.y, seed * 1812433253u + 1u);
        EXPECT_EQ(r.z, seed * 88293849u + 1812433254u);
        EXPECT_EQ(r.w, seed * 1790253981u + 1900727103u);
    }
}

TEST(Rand, SameSeedSameSequenceAndReseedingRestarts)
{
    Rand a(3), b(3);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.Get(), b.Get());
    const uint32_t first = Rand(5).Get();
    a = Rand(5);
    EXPECT_EQ(a.Get(), first);
}

TEST(Rand, GetFloatCoversZeroToOneInclusive)
{
    struct Case { uint32_t draw; float value; };
    const Case cases[] = {
        {0u, 0.0f},
        {0x7FFFFFu, 1.0f},          // the largest masked value gives exactly 1
        {0xFFFFFFFFu, 1.0f},        // the high bits are masked off
        {0xFF800000u, 0.0f},
        {0x400000u, 0x400000 * 0x1.000002p-23f},
    };
    for (const Case& c : cases)
    {
        Rand r = GeneratorReturning(c.draw);
        EXPECT_EQ(r.GetFloat(), c.value) << std::hex << c.draw;
    }

    uint32_t bits;
    // This is the float just above 2^-23. Scaling by 2^-23 itself would turn 0x7FFFFF into a value
    // just below 1, while this one makes the product round to 1.
    const float unit = 0x1.000002p-23f;
    std::memcpy(&bits, &unit, sizeof(bits));
    EXPECT_EQ(bits, 0x34000001u);

    Rand r(1);
    for (int i = 0; i < 100000; ++i)
    {
        float f = r.GetFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(Rand, RangeFloatBlendsWithOneDraw)
{
    // t = 0 gives b, t = 1 gives a.
    Rand zero = GeneratorReturning(0), one = GeneratorReturning(0x7FFFFF);
    EXPECT_EQ(zero.RangeFloat(0.0f, 1.0f), 1.0f);
    EXPECT_EQ(one.RangeFloat(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(GeneratorReturning(0x7FFFFF).RangeFloat(-3.0f, 7.0f), -3.0f);
    EXPECT_EQ(GeneratorReturning(0).RangeFloat(-3.0f, 7.0f), 7.0f);

    Rand a(7), b(7);
    // b takes the same single draw that a is about to use, so t is the blend factor inside
    // RangeFloat.
    const float t = b.GetFloat();
    EXPECT_EQ(a.RangeFloat(2.0f, 5.0f), 2.0f * t + 5.0f * (1.0f - t));
    EXPECT_TRUE(SameState(a, b));

    Rand c(9), d(9);
    c.RangeFloat(4.0f, 4.0f); // a = b still draws once
    d.Get();
    EXPECT_TRUE(SameState(c, d));
}

TEST(Rand, RangeIntStaysInsideTheHalfOpenRange)
{
    Rand r(0);
    const Rand before = r;
    EXPECT_EQ(r.RangeInt(5, 5), 5);
    EXPECT_TRUE(SameState(r, before)) << "an empty range does not draw";
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(r.RangeInt(5, 6), 5);
        // With the bounds reversed the range runs downwards from the first argument and still
        // leaves out the second, so a width of one can only give 6.
        ASSERT_EQ(r.RangeInt(6, 5), 6);
        int32_t up = r.RangeInt(-3, 4);
        ASSERT_GE(up, -3);
        ASSERT_LT(up, 4);
        int32_t down = r.RangeInt(4, -3);
        ASSERT_LE(down, 4);
        ASSERT_GT(down, -3);
    }

    // One draw, unsigned modulo; ranges wider than 2^31 work.
    const int32_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    Rand a(11), b(11);
    uint32_t draw = b.Get();
    // The width from lowest to highest is 0xFFFFFFFF, which does not fit int32_t, so the offset is
    // added in unsigned arithmetic and converted back at the end.
    EXPECT_EQ(a.RangeInt(lowest, highest), int32_t(uint32_t(lowest) + draw % 0xFFFFFFFFu));
    draw = b.Get();
    EXPECT_EQ(a.RangeInt(highest, lowest), int32_t(uint32_t(highest) - draw % 0xFFFFFFFFu));
    draw = b.Get();
    EXPECT_EQ(a.RangeInt(10, 17), int32_t(10 + draw % 7));
    EXPECT_TRUE(SameState(a, b));
}

TEST(Rand, SphereDistributionsDrawTwoAndThreeTimes)
{
    Rand a(4), b(4);
    for (int i = 0; i < 1000; ++i)
    {
        // Working on a copy leaves b at the state a started from, so b can be advanced separately
        // to count draws. The order matters: z takes the first draw and phi the second.
        Rand expected = b;
        const float z = expected.RangeFloat(-1.0f, 1.0f);
        const float phi = expected.RangeFloat(0.0f, 6.2831855f);
        const float radius = std::sqrt(1.0f - z * z);
        const Vector3f onSphere = a.OnUnitSphere();
        ASSERT_EQ(onSphere.x, radius * std::cos(phi));
        ASSERT_EQ(onSphere.y, radius * std::sin(phi));
        ASSERT_EQ(onSphere.z, z);
        ASSERT_NEAR(Magnitude(onSphere), 1.0f, 1e-5f);
        b.Get();
        b.Get();
        ASSERT_TRUE(SameState(a, b));

        const Vector3f inside = a.InsideUnitSphere();
        ASSERT_LE(Magnitude(inside), 1.0f + 1e-5f);
        b.Get();
        b.Get();
        b.Get();
        ASSERT_TRUE(SameState(a, b));
    }
}
