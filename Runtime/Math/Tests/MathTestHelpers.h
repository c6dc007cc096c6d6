/*
 * Gives the math tests readable failure output and tolerance checks for vectors, rotations and
 * matrices. The comparisons return an AssertionResult, so a test wraps them in EXPECT_TRUE or
 * ASSERT_TRUE and the message names the values that differ. The matrix overloads pass their raw
 * element arrays to ElementsNear, which stops at the first mismatch.
 */
#pragma once
// Comparison helpers shared by the math tests.

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const Vector3f& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& os, const Quaternionf& q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected, float epsilon)
{
    for (int i = 0; i < 3; ++i)
    {
        // The negated <= makes NaN fail, because a comparison with NaN is false. With epsilon 0
        // the values must be equal, though 0 and -0 still match.
        if (!(std::fabs(actual[i] - expected[i]) <= epsilon))
            return ::testing::AssertionFailure() << actual << " differs from " << expected << " at component " << i;
    }
    return ::testing::AssertionSuccess();
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected, float epsilon)
{
    // A negative dot product means the two lie in opposite hemispheres, so actual is negated
    // before comparing. For example, (0, 0, 0, -1) against the identity has dot -1 and becomes (0,
    // 0, 0, 1).
    float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!(std::fabs(actual[i] * sign - expected[i]) <= epsilon))
            return ::testing::AssertionFailure() << actual << " is not the rotation " << expected;
    }
    return ::testing::AssertionSuccess();
}

// kCount must not exceed the length of either array, since bare pointers carry no size to check.
template<int kCount>
::testing::AssertionResult ElementsNear(const float* actual, const float* expected, float epsilon)
{
    for (int i = 0; i < kCount; ++i)
    {
        if (!(std::fabs(actual[i] - expected[i]) <= epsilon))
            return ::testing::AssertionFailure() << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float epsilon)
{
    return ElementsNear<16>(actual.m_Data, expected.m_Data, epsilon);
}

inline ::testing::AssertionResult MatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float epsilon)
{
    return ElementsNear<9>(actual.m_Data, expected.m_Data, epsilon);
}

template<int kCount>
::testing::AssertionResult BitIdentical(const float* actual, const float* expected)
{
    if (std::memcmp(actual, expected, kCount * sizeof(float)) == 0)
        return ::testing::AssertionSuccess();
    return ElementsNear<kCount>(actual, expected, 0.0f) << " (or differs in sign of zero / NaN bits)";
}

// With two entries of -1 and one of 1 this is a half turn about the axis that keeps its 1.
inline Matrix3x3f Diagonal3x3(float a, float b, float c)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(a, b, c));
    return m;
}
