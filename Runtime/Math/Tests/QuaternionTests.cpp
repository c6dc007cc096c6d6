/*
 * Checks quaternion products, normalisation, Euler conversion, matrix conversion, from-to and look
 * rotations, and interpolation. Angles are in radians, and AboutX, AboutY and AboutZ build the
 * reference rotations. Since q and -q describe one rotation, results are mostly compared with
 * SameRotation or by rotating a vector; a separate dot or w check covers the sign where it
 * matters. Degenerate input is tested next to regular input, because some functions answer it with
 * the identity and others with false.
 */
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const float kHalfPi = 1.5707964f;

// The axes are already unit length, as AxisAngleToQuaternion needs; it does not normalise them the
// way the Safe variant does.
Quaternionf AboutX(float angle) { return AxisAngleToQuaternion(Vector3f(1, 0, 0), angle); }
Quaternionf AboutY(float angle) { return AxisAngleToQuaternion(Vector3f(0, 1, 0), angle); }
Quaternionf AboutZ(float angle) { return AxisAngleToQuaternion(Vector3f(0, 0, 1), angle); }
} // namespace

TEST(QuaternionProduct, RightFactorAppliesFirst)
{
    const Quaternionf x90 = AboutX(kHalfPi), z90 = AboutZ(kHalfPi);
    // x90 turns y into z, which z90 keeps; z90 turns y into -x, which x90 keeps.
    EXPECT_TRUE(VectorNear(RotateVectorByQuaternion(z90 * x90, Vector3f(0, 1, 0)), Vector3f(0, 0, 1), 1e-6f));
    EXPECT_TRUE(VectorNear(RotateVectorByQuaternion(x90 * z90, Vector3f(0, 1, 0)), Vector3f(-1, 0, 0), 1e-6f));

    const Quaternionf a = NormalizeQuaternion(Quaternionf(0.2f, -0.4f, 0.1f, 0.8f));
    const Quaternionf b = NormalizeQuaternion(Quaternionf(-0.5f, 0.3f, 0.7f, 0.2f));
    const Vector3f v(1, 2, 3);
    // Rotating by the product equals rotating by b and then by a.
    EXPECT_TRUE(VectorNear(RotateVectorByQuaternion(QuaternionMultiply(a, b), v),
                           RotateVectorByQuaternion(a, RotateVectorByQuaternion(b, v)), 1e-5f));
    // The conjugate is the inverse just for unit quaternions, which is why a was normalised above.
    EXPECT_TRUE(SameRotation(a * Conjugate(a), Quaternionf::identity, 1e-6f));

    // RotateVectorByQuaternion is the rotation matrix of the quaternion.
    EXPECT_EQ(RotateVectorByQuaternion(a, v), QuaternionToMatrix3x3(a).MultiplyVector3(v));
}

TEST(QuaternionBasics, ConjugateFlipsOnlySignBits)
{
    const Quaternionf c = Conjugate(Quaternionf(0, 1, -2, 3));
    // The zero x must become -0. The == comparison below cannot see this, since 0 and -0 compare
    // equal, so the sign bit is read directly.
    EXPECT_TRUE(std::signbit(c.x));
    EXPECT_EQ(c, Quaternionf(-0.0f, -1, 2, 3));
    EXPECT_FALSE(std::signbit(c.w));
    EXPECT_TRUE(std::isnan(Conjugate(Quaternionf(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1)).x));
}

TEST(QuaternionBasics, NormalizationAndAxisAngle)
{
    EXPECT_EQ(NormalizeQuaternionSafe(Quaternionf(0, 0, 0, 0)), Quaternionf::identity);
    // A length of 9e-6 already counts as zero. Dividing by it would give the unit quaternion (0,
    // 1, 0, 0), a half turn made out of noise.
    EXPECT_EQ(NormalizeQuaternionSafe(Quaternionf(0, 9e-6f, 0, 0)), Quaternionf::identity);
    EXPECT_EQ(NormalizeQuaternionSafe(Quaternionf(0, 0, 0, 2)), Quaternionf::identity);
    // The length is sqrt(9 + 16) = 5, so the parts become 3/5 and 4/5.
    EXPECT_EQ(NormalizeQuaternionSafe(Quaternionf(0, 3, 0, 4)), Quaternionf(0, 0.6f, 0, 0.8f));
    // The plain version has no zero check: 0 / 0 gives NaN, so callers must not pass a zero
    // quaternion.
    EXPECT_TRUE(std::isnan(NormalizeQuaternion(Quaternionf(0, 0, 0, 0)).w));
    EXPECT_EQ(Magnitude(Quaternionf(1, 2, 2, 4)), 5.0f);

    const Quaternionf safe = AxisAngleToQuaternionSafe(Vector3f(0, 0, 2), kPI);
    // The axis of length 2 is normalised first. The expected w is computed because the cosine of
    // the float kPI / 2 is a tiny number rather than exactly 0.
    EXPECT_EQ(safe, Quaternionf(0, 0, 1, std::cos(kPI / 2)));
    EXPECT_EQ(AxisAngleToQuaternionSafe(Vector3f(0, 0, 0), kPI), Quaternionf::identity);
    // An axis this short has no dependable direction and is treated like the zero axis.
    EXPECT_EQ(AxisAngleToQuaternionSafe(Vector3f(0, 1e-7f, 0), 1.0f), Quaternionf::identity);
    EXPECT_EQ(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f), Quaternionf(0, std::sin(0.5f), 0, std::cos(0.5f)));
}

TEST(EulerAngles, ZXYOrderAndKnownValues)
{
    const Quaternionf yaw = EulerToQuaternion(Vector3f(0, kHalfPi, 0));
    // A quaternion stores the half angle: 90 degrees about y gives the sine and cosine of 45
    // degrees, both 0.7071.
    EXPECT_TRUE(SameRotation(yaw, Quaternionf(0, 0.70710677f, 0, 0.70710677f), 1e-7f)) << yaw;
    EXPECT_TRUE(VectorNear(QuaternionToEuler(yaw), Vector3f(0, kHalfPi, 0), 1e-6f)) << QuaternionToEuler(yaw);

    // z first, then x, then y: (1, 0, 0) -> z90 -> (0, 1, 0) -> x90 -> (0, 0, 1) -> y0.
    EXPECT_TRUE(VectorNear(RotateVectorByQuaternion(EulerToQuaternion(Vector3f(kHalfPi, 0, kHalfPi)), Vector3f(1, 0, 0)),
                           Vector3f(0, 0, 1), 1e-6f));

    const Vector3f e(0.3f, -1.1f, 2.5f);
    // Reading from the right, z is applied first, then x, then y. Three different angles make any
    // other order give another rotation.
    const Quaternionf expected = AboutY(e.y) * AboutX(e.x) * AboutZ(e.z);
    EXPECT_TRUE(SameRotation(EulerToQuaternion(e), expected, 1e-6f));

    // -10 degrees about z comes back as 2 pi - 0.17453294.
    EXPECT_NEAR(QuaternionToEuler(AboutZ(Deg2Rad(-10.0f))).z, 6.1086524f, 2e-6f);
}

TEST(EulerAngles, RoundTripOutsideTheGimbalPoles)
{
    // The x angles stay short of a quarter turn. Even 1.5 gives |m(1,2)| = sin(1.5) = 0.9975,
    // below the 0.999 at which the pole branch takes over.
    const Vector3f angles[] = {{0, 0, 0},         {0.1f, 0.2f, 0.3f}, {-0.5f, 2.0f, -3.0f}, {1.5f, -0.3f, 0.4f},
                               {-1.5f, 3.1f, 0.0f}, {0.0f, -0.0f, 6.0f}, {1.0f, 1.0f, 1.0f}};
    for (const Vector3f& e : angles)
    {
        Vector3f back;
        ASSERT_TRUE(MatrixToEuler(QuaternionToMatrix3x3(EulerToQuaternion(e)), back)) << e;
        // The conversion returns angles in the positive range, so the input is brought there too:
        // (-0.5, 2, -3) is expected back as (5.7832, 2, 3.2832).
        EXPECT_TRUE(VectorNear(back, MakePositiveEuler(e), 2e-4f)) << e << " -> " << back;
        for (int i = 0; i < 3; ++i)
        {
            // The lower bound lies slightly below zero because MakePositiveEuler leaves tiny
            // negative angles as they are.
            EXPECT_GE(back[i], -1e-4f);
            EXPECT_LE(back[i], 6.2830853f);
        }
    }
}

TEST(EulerAngles, GimbalPolesPutTheVerticalRotationIntoY)
{
    Vector3f euler;
    // 90 degrees about x: m(1,2) = -1.
    EXPECT_FALSE(MatrixToEuler(QuaternionToMatrix3x3(AboutX(kHalfPi)), euler));
    // The output is filled in even though the function returns false; false reports a pole, not a
    // missing result.
    EXPECT_TRUE(VectorNear(euler, Vector3f(kHalfPi, 0, 0), 1e-6f)) << euler;
    EXPECT_EQ(euler.z, 0.0f);
    // -90 degrees about x: m(1,2) = +1, x = -pi/2 made positive.
    EXPECT_FALSE(MatrixToEuler(QuaternionToMatrix3x3(AboutX(-kHalfPi)), euler));
    EXPECT_TRUE(VectorNear(euler, Vector3f(-kHalfPi + 6.2831855f, 0, 0), 1e-6f)) << euler;

    // y and z share an axis at the poles: the result still describes the same rotation.
    const Vector3f poles[] = {{kHalfPi, 0.3f, 0.2f}, {-kHalfPi, 0.3f, 0.2f}, {kHalfPi, -2.0f, 1.0f}};
    for (const Vector3f& e : poles)
    {
        const Matrix3x3f m = QuaternionToMatrix3x3(EulerToQuaternion(e));
        EXPECT_FALSE(MatrixToEuler(m, euler)) << e;
        // At a pole z is set to 0 and y takes over its turn. With x = +90 degrees the z axis lands
        // on -y, so y = 0.3, z = 0.2 becomes y = 0.3 - 0.2 = 0.1; at -90 degrees it becomes 0.3 +
        // 0.2 = 0.5. Angles therefore cannot be compared with the input, but the matrices can.
        EXPECT_EQ(euler.z, 0.0f);
        EXPECT_TRUE(MatrixNear(QuaternionToMatrix3x3(EulerToQuaternion(euler)), m, 1e-5f)) << e << " -> " << euler;
    }

    // The pole test is m(1,2) <= -0.999 or >= 0.999.
    struct Case { float m12; bool regular; };
    const Case thresholds[] = {{-0.999f, false}, {-0.9989f, true}, {0.999f, false}, {0.9989f, true}, {0.0f, true}};
    for (const Case& c : thresholds)
    {
        Matrix3x3f m;
        // The rest stays the identity, so this is not a true rotation. It isolates the one element
        // that decides the return value.
        m.Get(1, 2) = c.m12;
        EXPECT_EQ(MatrixToEuler(m, euler), c.regular) << c.m12;
    }
}

TEST(EulerAngles, MakePositiveEulerCorrectsOnceOutsideTheTolerance)
{
    // Angles should be within one turn of the range beforehand: -7 comes back as about -0.717,
    // still negative.
    struct Case { float in, out; };
    const Case cases[] = {
        {-0.0001f, -0.0001f},                 // inside the tolerance
        {-0.5f, -0.5f + 6.2831855f},
        {6.2830853f, 6.2830853f},             // the upper bound itself stays
        {6.5f, 6.5f - 6.2831855f},
        {-7.0f, -7.0f + 6.2831855f},          // one correction only
        {3.0f, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePositiveEuler(Vector3f(c.in, 0, 0)).x, c.out) << c.in;
}

TEST(QuaternionFromMatrix, AllBranchesOfTheTrace)
{
    // These half turns have trace -1 and therefore w = 0, so w cannot be used as a divisor. The
    // largest diagonal element selects the component to start from.
    EXPECT_TRUE(SameRotation(MatrixToQuaternion(Diagonal3x3(-1, -1, 1)), Quaternionf(0, 0, 1, 0), 0.0f));
    EXPECT_TRUE(SameRotation(MatrixToQuaternion(Diagonal3x3(1, -1, -1)), Quaternionf(1, 0, 0, 0), 0.0f));
    EXPECT_TRUE(SameRotation(MatrixToQuaternion(Diagonal3x3(-1, 1, -1)), Quaternionf(0, 1, 0, 0), 0.0f));

    const Quaternionf rotations[] = {
        NormalizeQuaternion(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),   // trace > 0
        NormalizeQuaternion(Quaternionf(0.9f, 0.2f, 0.1f, 0.1f)),   // x largest
        NormalizeQuaternion(Quaternionf(0.1f, -0.9f, 0.3f, 0.05f)), // y largest
        NormalizeQuaternion(Quaternionf(0.2f, 0.1f, -0.9f, 0.1f)),  // z largest
    };
    // For a unit quaternion the trace is 4w² - 1: about 2.4 for the first entry, and about -0.95
    // for the second, which must go through the x branch.
    for (const Quaternionf& q : rotations)
    {
        const Quaternionf back = MatrixToQuaternion(QuaternionToMatrix3x3(q));
        EXPECT_TRUE(SameRotation(back, q, 1e-6f)) << q << " -> " << back;
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }
}

TEST(QuaternionConstruction, FromToRotation)
{
    // A zero vector has no direction, so the function returns the identity instead of dividing by
    // its length.
    EXPECT_EQ(FromToRotation(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity);
    EXPECT_EQ(FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), Quaternionf::identity);
    // For opposite vectors any perpendicular axis would be valid. The test fixes the choice for y,
    // a half turn about x, so changing the fallback axis would fail here.
    EXPECT_TRUE(SameRotation(FromToRotation(Vector3f(0, 1, 0), Vector3f(0, -1, 0)), Quaternionf(1, 0, 0, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(FromToRotation(Vector3f(3, 0, 0), Vector3f(3, 0, 0)), Quaternionf::identity, 0.0f));

    // Lengths do not matter.
    const Quaternionf q = FromToRotation(Vector3f(2, 0, 0), Vector3f(0, 5, 0));
    EXPECT_TRUE(VectorNear(RotateVectorByQuaternion(q, Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(q, AboutZ(kHalfPi), 1e-6f));
}

TEST(QuaternionConstruction, LookRotation)
{
    // The value is no unit quaternion and cannot come from a successful call, so finding it
    // unchanged shows the output was not written.
    const Quaternionf sentinel(9, 9, 9, 9);
    struct Failing { Vector3f forward, up; };
    // Look rotation needs two independent directions: the cases are parallel, zero forward, zero
    // up and opposite vectors.
    const Failing failing[] = {{{0, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{0, 2, 0}, {0, -1, 0}}};
    for (const Failing& c : failing)
    {
        Quaternionf q = sentinel;
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, q)) << c.forward << c.up;
        EXPECT_EQ(q, sentinel);
    }

    struct Case { Vector3f forward, up; Quaternionf expected; };
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, Quaternionf::identity},
        {{0, 0, 5}, {0, 1, 1}, Quaternionf::identity},  // up is orthogonalised, forward normalised
        {{1, 0, 0}, {0, 1, 0}, AboutY(kHalfPi)},
        {{0, 0, -1}, {0, 1, 0}, AboutY(kPI)},
    };
    for (const Case& c : cases)
    {
        Quaternionf q;
        ASSERT_TRUE(LookRotationToQuaternion(c.forward, c.up, q)) << c.forward;
        EXPECT_TRUE(SameRotation(q, c.expected, 1e-6f)) << c.forward << " -> " << q;
    }

    Matrix3x3f m;
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0, 1, 0), m));
    EXPECT_TRUE(VectorNear(m.MultiplyVector3(Vector3f(0, 0, 1)), Vector3f(1, 0, 0), 1e-6f));
}

TEST(QuaternionInterpolation, SlerpAndLerp)
{
    const Quaternionf q = NormalizeQuaternion(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    // The second argument is flipped to the near side, then the lerp branch is taken.
    EXPECT_TRUE(SameRotation(Slerp(q, -q, 0.5f), q, 1e-6f));
    // SameRotation accepts either sign, so this checks that the result stays on the side of the
    // first argument.
    EXPECT_GT(Dot(Slerp(q, -q, 0.5f), q), 0.0f);

    // a . b = 0.9 uses the sine formula: the half angle moves linearly.
    const float sine09 = std::sqrt(1.0f - 0.81f);
    // The parts satisfy 0.19 + 0.81 = 1, so b is a unit quaternion, and its dot product with the
    // identity is simply w = 0.9.
    const Quaternionf b(sine09, 0, 0, 0.9f);
    const float theta = std::acos(0.9f);
    const Quaternionf slerped = Slerp(Quaternionf::identity, b, 0.25f);
    EXPECT_TRUE(SameRotation(slerped, Quaternionf(std::sin(0.25f * theta), 0, 0, std::cos(0.25f * theta)), 1e-6f)) << slerped;
    // Makes sure the sine formula was used: x is about 0.1125 there and about 0.1111 with the
    // lerp, a gap the tolerance above can tell apart.
    EXPECT_GT(std::fabs(slerped.x - QuaternionLerp(Quaternionf::identity, b, 0.25f).x), 1e-3f);
    EXPECT_TRUE(SameRotation(Slerp(Quaternionf::identity, b, 0.0f), Quaternionf::identity, 1e-6f));
    EXPECT_TRUE(SameRotation(Slerp(Quaternionf::identity, b, 1.0f), b, 1e-6f));

    // a . b = 0.96 takes the normalised lerp.
    const Quaternionf near(std::sqrt(1.0f - 0.96f * 0.96f), 0, 0, 0.96f);
    // Equality is exact because both sides must take the same path. Together with the 0.9 case
    // this places the switch somewhere between 0.9 and 0.96.
    EXPECT_EQ(Slerp(Quaternionf::identity, near, 0.25f), QuaternionLerp(Quaternionf::identity, near, 0.25f));

    // The lerp goes the short way round and normalises.
    const Quaternionf lerped = QuaternionLerp(Quaternionf::identity, -AboutZ(1.0f), 0.5f);
    // At t = 0.5 both ends weigh the same, so the normalised lerp hits the exact half angle.
    // Without the flip the sum would be about (0, 0, -0.24, 0.06), the long way round.
    EXPECT_TRUE(SameRotation(lerped, AboutZ(0.5f), 1e-6f)) << lerped;
    EXPECT_NEAR(Magnitude(lerped), 1.0f, 1e-6f);
    EXPECT_GT(lerped.w, 0.0f);
}
