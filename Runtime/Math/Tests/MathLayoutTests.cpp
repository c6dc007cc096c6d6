/*
 * Pins the memory layout and built-in values of the math types: field offsets, column-major matrix
 * storage, defaults, degree conversions and 16-byte clearing. The tests share no state and build
 * their own values. Matrices are checked through raw memory as well as through their accessors, so
 * a changed element order fails even when reads and writes still agree with each other. Every
 * comparison is exact, with no tolerance.
 */
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Field offsets are shared with managed code and serialized data: they must not move.
TEST(MathLayout, FieldsSitAtTheirFixedOffsets)
{
    // Offsets are in bytes. With 4-byte floats, y at 4 and z at 8 mean tightly packed members; a
    // virtual table pointer or padding in front of them would move them.
    EXPECT_EQ(offsetof(Vector2f, y), 4u);
    EXPECT_EQ(offsetof(Vector3f, z), 8u);
    EXPECT_EQ(offsetof(Vector4f, w), 12u);
    EXPECT_EQ(offsetof(Rectf, x), 0u);
    EXPECT_EQ(offsetof(Rectf, y), 4u);
    EXPECT_EQ(offsetof(Rectf, width), 8u);
    EXPECT_EQ(offsetof(Rectf, height), 12u);
    EXPECT_EQ(offsetof(Quaternionf, x), 0u);
    EXPECT_EQ(offsetof(Quaternionf, w), 12u);
    EXPECT_EQ(offsetof(AABB, m_Center), 0u);
    // The second vector must start right after the 12 bytes of the first. Aligning Vector3f to 16
    // bytes would push it to offset 16.
    EXPECT_EQ(offsetof(AABB, m_Extent), 12u);
    EXPECT_EQ(offsetof(MinMaxAABB, m_Min), 0u);
    EXPECT_EQ(offsetof(MinMaxAABB, m_Max), 12u);
    EXPECT_EQ(offsetof(Plane, distance), 12u);
    EXPECT_EQ(offsetof(Sphere, m_Radius), 12u);
    EXPECT_EQ(offsetof(Rand, x), 0u);
    EXPECT_EQ(offsetof(Rand, w), 12u);
    EXPECT_EQ(offsetof(Matrix4x4f, m_Data), 0u);
    EXPECT_EQ(offsetof(Matrix3x3f, m_Data), 0u);
}

TEST(MathLayout, Matrix4x4IsColumnMajorWithTranslationInElements12To14)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    float raw[16];
    std::memcpy(raw, &m, sizeof(raw));
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    EXPECT_EQ(std::memcmp(raw, expected, sizeof(raw)), 0);

    // Element (row r, column c) is stored at r + 4c; the product applies to column vectors.
    m.Get(1, 2) = 7.0f;
    // Row 1, column 2 is stored at 1 + 4 * 2 = 9.
    EXPECT_EQ(m[9], 7.0f);
    Vector3f p = m.MultiplyPoint3(Vector3f(0.0f, 0.0f, 1.0f));
    // For the point (0, 0, 1), y is m(1,2) * 1 + m(1,3) = 7 + 2; the 2 is the translation.
    EXPECT_EQ(p.y, 2.0f + 7.0f);
    EXPECT_EQ(m.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST(MathLayout, Matrix3x3IsColumnMajor)
{
    Matrix3x3f m;
    m.SetBasis(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[i], float(i + 1));
    // SetBasis takes columns, so row 2 of column 1 is the last component of (4, 5, 6), stored at 2
    // + 3 * 1 = 5.
    EXPECT_EQ(m.Get(2, 1), 6.0f);
}

TEST(MathLayout, DefaultsAndConstants)
{
    EXPECT_EQ(Vector3f(), Vector3f::zero);
    EXPECT_EQ(Vector3f::one, Vector3f(1, 1, 1));
    EXPECT_EQ(Quaternionf(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(Quaternionf::identity, Quaternionf(0, 0, 0, 1));
    const Matrix4x4f defaultMatrix;
    // A byte comparison is stricter than ==, which would accept -0 in place of 0.
    EXPECT_EQ(std::memcmp(&Matrix4x4f::identity, &defaultMatrix, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(Matrix4x4f::identity.Get(3, 3), 1.0f);
    EXPECT_EQ(Matrix4x4f::identity.Get(3, 0), 0.0f);
    EXPECT_EQ(Vector2f::infinityVec.x, kInfinity);
    EXPECT_EQ(Vector2f::infinityVec.y, kInfinity);
    EXPECT_EQ(Vector2f::zero, Vector2f(0, 0));
    EXPECT_EQ(Vector2f::xAxis, Vector2f(1, 0));
    EXPECT_EQ(Vector2f::yAxis, Vector2f(0, 1));
    EXPECT_EQ(AABB::zero, AABB(Vector3f::zero, Vector3f::zero));
}

// Radians inside; degrees only at the Euler-angle boundary, converted left to right in floats.
TEST(MathLayout, DegreeConversionsAreTheSinglePrecisionConstants)
{
    EXPECT_EQ(Deg2Rad(1.0f), 0.017453294f);
    EXPECT_EQ(Rad2Deg(1.0f), 57.295776f);
    // Multiplying by the rounded constant must land on exactly the float kPI, and the way back on
    // exactly 180.
    EXPECT_EQ(Deg2Rad(180.0f), kPI);
    EXPECT_EQ(Rad2Deg(kPI), 180.0f);
}

TEST(MathLayout, ZeroFill16BytesClearsFourFloatValues)
{
    Rectf rect(1, 2, 3, 4);
    ZeroFill16Bytes(rect);
    EXPECT_EQ(rect, Rectf(0, 0, 0, 0));
    Vector4f v(1, 2, 3, 4);
    ZeroFill16Bytes(v);
    EXPECT_EQ(v, Vector4f(0, 0, 0, 0));
}
