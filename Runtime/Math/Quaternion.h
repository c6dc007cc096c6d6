#pragma once
// Rotations as unit quaternions (x, y, z, w; w is the scalar part), with their product,
// conversions to and from matrices, Euler angles (radians, z-x-y order) and axis-angle pairs,
// interpolation and the look and from-to constructions.

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <type_traits>

struct Quaternionf
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity; // (0, 0, 0, 1)
};

inline constexpr Quaternionf Quaternionf::identity(0.0f, 0.0f, 0.0f, 1.0f);

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) { return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
inline Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator*(float s, const Quaternionf& q) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
inline Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Four-component dot product.
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Hamilton product a * b: applies b first.
Quaternionf QuaternionMultiply(const Quaternionf& a, const Quaternionf& b);
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b) { return QuaternionMultiply(a, b); }
// (-x, -y, -z, w): the inverse of a unit quaternion.
Quaternionf Conjugate(const Quaternionf& q);
// The rotation matrix of q times v; q is assumed unit length.
Vector3f RotateVectorByQuaternion(const Quaternionf& q, const Vector3f& v);
float Magnitude(const Quaternionf& q);
// q / Magnitude(q) without a guard: a zero quaternion gives NaNs.
Quaternionf NormalizeQuaternion(const Quaternionf& q);
// The identity when Magnitude(q) < 1e-5, else NormalizeQuaternion(q).
Quaternionf NormalizeQuaternionSafe(const Quaternionf& q);
// The axis must be unit length.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
// Normalises the axis itself; the identity when |axis| <= 1e-6.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle);
Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q);
// Zero translation, element (3,3) = 1.
Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q);
// Euler angles (radians) to the rotation Ry(y) * Rx(x) * Rz(z); not normalised.
Quaternionf EulerToQuaternion(const Vector3f& euler);
// Euler angles in about [-1e-4, 2*pi - 1e-4]; q should be unit length.
Vector3f QuaternionToEuler(const Quaternionf& q);
// False in the two gimbal cases (the whole vertical rotation is then put into y).
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
// The rotation turning `from` into `to` (any lengths); the identity when either is shorter than 1e-5.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
// Rotation whose z axis looks along forward with y towards up; false (m untouched) when
// forward is zero or parallel to up.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);
// Spherical interpolation along the shorter arc; t is not clamped; the result is not normalised.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
// Normalised linear interpolation along the shorter arc.
Quaternionf QuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t);
// Brings each angle from about [-pi, pi] into about [-1e-4, 2*pi - 1e-4].
Vector3f MakePositiveEuler(const Vector3f& euler);

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four floats");
static_assert(std::is_standard_layout<Quaternionf>::value && std::is_trivially_copyable<Quaternionf>::value,
              "Quaternionf is a plain struct");
