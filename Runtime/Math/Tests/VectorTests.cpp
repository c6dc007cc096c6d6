/*
 * Checks the small scalar, vector and rectangle helpers against values worked out by hand. Most of
 * the weight is on inputs where the plain formula gives no useful answer: near-zero divisors and
 * lengths, non-finite numbers, parallel or opposite directions, and rectangles that do not
 * overlap. The tests share no state and can run in any order.
 */
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ScalarGuards, InverseSafeAndCheckFiniteOrZero)
{
    struct Case { float x, inverse; };
    // Values up to and including 1e-5 in size give 0 instead of a huge inverse, whatever their
    // sign.
    const Case cases[] = {{1e-6f, 0.0f}, {-1e-6f, 0.0f}, {1e-5f, 0.0f}, {0.0f, 0.0f}, {-2.0f, -0.5f}, {4.0f, 0.25f}};
    for (const Case& c : cases)
        EXPECT_EQ(InverseSafe(c.x), c.inverse) << c.x;
    // The vector form guards each component separately, so the zero in y does not affect x and z.
    EXPECT_EQ(InverseSafe(Vector3f(2.0f, 0.0f, -4.0f)), Vector3f(0.5f, 0.0f, -0.25f));

    EXPECT_EQ(CheckFiniteOrZero(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(CheckFiniteOrZero(kInfinity), 0.0f);
    EXPECT_EQ(CheckFiniteOrZero(-kInfinity), 0.0f);
    EXPECT_EQ(CheckFiniteOrZero(-3.5f), -3.5f);
}

TEST(VectorOperations, CrossLerpAndNormalize)
{
    EXPECT_EQ(Cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
    EXPECT_EQ(Cross(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), Vector3f(-3, 6, -3));
    // t is not clamped.
    EXPECT_EQ(LerpVector3(Vector3f(0, 0, 0), Vector3f(2, 4, 6), 1.5f), Vector3f(3, 6, 9));
    EXPECT_EQ(Normalize(Vector3f(0, 3, 4)), Vector3f(0, 0.6f, 0.8f));
    // Normalize does not guard against zero length and yields NaN, while NormalizeSafe returns the
    // zero vector for lengths too small to divide by.
    EXPECT_TRUE(std::isnan(Normalize(Vector3f::zero).x));
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 1e-6f)), Vector3f::zero);
}

TEST(VectorOperations, StepTowardsStopsAtTheTarget)
{
    EXPECT_EQ(StepTowards(Vector3f::zero, Vector3f(10, 0, 0), 3.0f), Vector3f(3, 0, 0));
    EXPECT_EQ(StepTowards(Vector3f::zero, Vector3f(10, 0, 0), 20.0f), Vector3f(10, 0, 0));
    EXPECT_EQ(StepTowards(Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0f), Vector3f(1, 1, 1));
    // A gap too small to divide by keeps the current point.
    EXPECT_EQ(StepTowards(Vector3f::zero, Vector3f(1e-6f, 0, 0), 1e-7f), Vector3f::zero);

    struct Case { float current, target, maxDelta, expected; };
    // maxDelta is a positive distance and the direction comes from the target, so 10 moves down to
    // 7 when heading for 0. A step larger than the gap lands on the target.
    const Case cases[] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {10, 0, 20, 0}, {5, 5, 1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(StepTowardsValue(c.current, c.target, c.maxDelta), c.expected) << c.current << " -> " << c.target;
}

TEST(VectorOperations, PerpendicularAndOrthonormalPairs)
{
    const Vector3f normals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0, 0.8f}, {1, 2, 3}, {0, -0.70710677f, 0.70710677f}};
    for (const Vector3f& n : normals)
    {
        Vector3f p = PerpendicularUnitVector(n);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-6f) << n;
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f) << n;
    }
    // Any perpendicular would pass the loop above; these two lines fix which one is chosen, and
    // the opposite-vector turns in RotateTowards depend on that choice.
    EXPECT_EQ(PerpendicularUnitVector(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    EXPECT_EQ(PerpendicularUnitVector(Vector3f(0, 0, 1)), Vector3f(0, -1, 0));

    struct Case { Vector3f normal, tangent, expectedNormal, expectedTangent; };
    // In the first row the normal becomes (0, 0, 1), and removing the tangent's part along it
    // leaves (1, 0, 5) - 5 * (0, 0, 1) = (1, 0, 0). In the last row the same step leaves nothing,
    // so a perpendicular replaces the tangent.
    const Case cases[] = {
        {{0, 0, 2}, {1, 0, 5}, {0, 0, 1}, {1, 0, 0}},      // tangent loses its normal part
        {{0, 0, 0}, {0, 3, 0}, {1, 0, 0}, {0, 1, 0}},      // zero normal becomes x
        {{0, 2, 0}, {0, 7, 0}, {0, 1, 0}, {-1, 0, 0}},     // parallel tangent: a perpendicular one
    };
    for (const Case& c : cases)
    {
        // OrthonormalizePair changes both arguments in place, so it gets copies of the constant
        // case.
        Vector3f normal = c.normal, tangent = c.tangent;
        OrthonormalizePair(normal, tangent);
        EXPECT_TRUE(VectorNear(normal, c.expectedNormal, 1e-6f));
        EXPECT_TRUE(VectorNear(tangent, c.expectedTangent, 1e-6f));
    }
}

TEST(VectorOperations, RotateTowardsTurnsByTheLimitedAngle)
{
    Vector3f turned = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.5f, 0.0f);
    EXPECT_TRUE(VectorNear(turned, Vector3f(std::cos(0.5f), std::sin(0.5f), 0), 1e-6f)) << turned;

    // Opposite vectors turn about PerpendicularUnitVector((1, 0, 0)) = (0, 1, 0).
    Vector3f flipped = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPI, 0.0f);
    EXPECT_TRUE(VectorNear(flipped, Vector3f(-1, 0, 0), 1e-6f)) << flipped;
    Vector3f quarter = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPI / 2, 0.0f);
    // Turning x by a quarter about +y leads to -z, which also fixes the sense of the turn.
    EXPECT_TRUE(VectorNear(quarter, Vector3f(0, 0, -1), 1e-6f)) << quarter;

    // The angle stops at the target; the length moves by at most maxMagnitudeDelta.
    Vector3f reached = RotateTowards(Vector3f(2, 0, 0), Vector3f(0, 5, 0), 10.0f, 1.0f);
    // The 10 radians allowed exceed the quarter turn needed, so the direction reaches y, while the
    // length goes from 2 towards 5 by at most 1 and ends at 3.
    EXPECT_TRUE(VectorNear(reached, Vector3f(0, 3, 0), 1e-5f)) << reached;

    // Nearly parallel and degenerate vectors step along the straight line.
    EXPECT_EQ(RotateTowards(Vector3f(1, 0, 0), Vector3f(4, 0, 0), 1.0f, 2.0f), Vector3f(3, 0, 0));
    // A zero vector has no direction to turn, so only the length limit counts: one unit towards
    // (0, 4, 0).
    EXPECT_EQ(RotateTowards(Vector3f::zero, Vector3f(0, 4, 0), 1.0f, 1.0f), Vector3f(0, 1, 0));
}

TEST(RectOperations, IntersectClipsAndEmptiesToZeroSize)
{
    struct Case { Rectf r, other, expected; };
    // Each rectangle is x, y, width, height. The result starts at the larger of the two starts and
    // ends at the smaller of the two ends, with negative sizes raised to 0. In the first row x
    // runs from 20 to 10, so the width is 0; in the last the edges touch at x = 10, leaving width
    // 0 but height 5.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
        {{0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
    };
    for (const Case& c : cases)
    {
        // Intersect overwrites the rectangle it is called on, hence the copy.
        Rectf r = c.r;
        r.Intersect(c.other);
        EXPECT_EQ(r, c.expected) << c.other.x << "," << c.other.y;
    }
}
