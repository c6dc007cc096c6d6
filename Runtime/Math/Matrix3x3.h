#pragma once
// 3x3 float matrix, column-major (element (row r, column c) at index r + 3c), for rotations,
// normal matrices and rotation-and-scale. Default-constructed as the identity.

#include "Runtime/Math/Vector3.h"

#include <type_traits>

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    constexpr Matrix3x3f() : m_Data{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    explicit Matrix3x3f(const Matrix4x4f& m) : Matrix3x3f() { SetFromMatrix4x4(m); }
    Matrix3x3f& operator=(const Matrix4x4f& m) { return SetFromMatrix4x4(m); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Matrix3x3f& SetIdentity();
    // Diagonal (v.x, v.y, v.z).
    Matrix3x3f& SetScale(const Vector3f& v);
    // The upper-left 3x3 of m.
    Matrix3x3f& SetFromMatrix4x4(const Matrix4x4f& m);
    // Columns 0, 1, 2 = x, y, z.
    Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // In place.
    Matrix3x3f& Transpose();
    // Rotation by angle radians about the unit axis (the axis is not normalised here).
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation turning the unit vector `from` into the unit vector `to`.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    // this = this * b.
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& b);
    Matrix3x3f& operator*=(const Matrix3x3f& b) { return MultiplyInPlace(b); }
    // M v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Inverts in place; a singular matrix is left unchanged and false is returned.
    bool Invert();
    // Invert, then Transpose whatever the inversion returned (the normal matrix).
    bool InvertTranspose();
};

inline Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f result = a;
    return result.MultiplyInPlace(b);
}

inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine floats");
static_assert(std::is_standard_layout<Matrix3x3f>::value && std::is_trivially_copyable<Matrix3x3f>::value,
              "Matrix3x3f is a plain struct");
