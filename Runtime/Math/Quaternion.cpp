/*
 * Converts rotations between quaternions, matrices, Euler angles in radians and axis-angle pairs,
 * and interpolates them. The 3x3 matrix is the common route: rotating a vector, extracting Euler
 * angles, and the from-to and look rotations go through it. QuaternionToMatrix3x3 does not
 * normalise, so its callers must supply unit quaternions, while MatrixToQuaternion normalises its
 * result.
 */
#include "Runtime/Math/Quaternion.h"

#include <cstdint>
#include <cstring>

Quaternionf QuaternionMultiply(const Quaternionf& a, const Quaternionf& b)
{
    // As a rotation, the product applies b first and then a.
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Quaternionf Conjugate(const Quaternionf& q)
{
    // Flips the sign bits, so zeros become negative zeros and NaNs keep their payload.
    Quaternionf result = q;
    // Covers x, y and z only; w keeps its sign. For a unit quaternion the result is the inverse
    // rotation.
    for (int i = 0; i < 3; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &result[i], sizeof(bits));
        bits ^= 0x80000000u;
        std::memcpy(&result[i], &bits, sizeof(bits));
    }
    return result;
}

Vector3f RotateVectorByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    return QuaternionToMatrix3x3(q).MultiplyVector3(v);
}

float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

Quaternionf NormalizeQuaternion(const Quaternionf& q)
{
    // The length must not be zero; NormalizeQuaternionSafe handles that case by returning the
    // identity.
    return q / Magnitude(q);
}

Quaternionf NormalizeQuaternionSafe(const Quaternionf& q)
{
    float magnitude = Magnitude(q);
    if (magnitude < 1e-5f)
        return Quaternionf::identity;
    return q / magnitude;
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    float length = Magnitude(axis);
    if (length > 1e-6f)
    {
        float halfAngle = angle * 0.5f;
        // Dividing by the length normalises the axis in the same step: axis (0, 0, 2) with angle
        // pi gives s = 0.5 and z = 1.
        float s = std::sin(halfAngle) / length;
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
    }
    return Quaternionf::identity;
}

Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix3x3f m;
    m.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    m.Get(1, 0) = 2.0f * (x * y + w * z);
    m.Get(2, 0) = 2.0f * (x * z - w * y);
    m.Get(0, 1) = 2.0f * (x * y - w * z);
    m.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    m.Get(2, 1) = 2.0f * (y * z + w * x);
    m.Get(0, 2) = 2.0f * (x * z + w * y);
    m.Get(1, 2) = 2.0f * (y * z - w * x);
    m.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    m.SetFromMatrix3x3(QuaternionToMatrix3x3(q));
    return m;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    // Expands the product qy x qx x qz, so the rotation about z is applied first, then x, then y.
    // MatrixToEuler relies on this same order.
    const float cx = std::cos(euler.x * 0.5f), sx = std::sin(euler.x * 0.5f);
    const float cy = std::cos(euler.y * 0.5f), sy = std::sin(euler.y * 0.5f);
    const float cz = std::cos(euler.z * 0.5f), sz = std::sin(euler.z * 0.5f);
    return Quaternionf(sx * cy * cz + cx * sy * sz,
                       cx * sy * cz - sx * cy * sz,
                       cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Vector3f euler;
    MatrixToEuler(QuaternionToMatrix3x3(q), euler);
    return euler;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    const float halfPi = 1.5707964f;
    // For the z, x, y order this element is -sin(x), so the limits below switch to the special
    // case at about 87.4 degrees.
    const float m12 = m.Get(1, 2);
    if (m12 > -0.999f && m12 < 0.999f)
    {
        euler = MakePositiveEuler(Vector3f(std::asin(-m12), std::atan2(m.Get(0, 2), m.Get(2, 2)),
                                           std::atan2(m.Get(1, 0), m.Get(1, 1))));
        return true;
    }
    // Gimbal lock: the rotations about y and z share an axis; put all of it into y.
    if (m12 <= -0.999f)
        euler = MakePositiveEuler(Vector3f(halfPi, std::atan2(m.Get(0, 1), m.Get(0, 0)), 0.0f));
    else
        euler = MakePositiveEuler(Vector3f(-halfPi, std::atan2(-m.Get(0, 1), m.Get(0, 0)), 0.0f));
    // The angles are still written; false only tells that y and z could not be separated. At x =
    // pi / 2 the y slot receives y - z, at -pi / 2 it receives y + z.
    return false;
}

Vector3f MakePositiveEuler(const Vector3f& euler)
{
    const float negativeFlip = -0.0001f;
    const float positiveFlip = 6.2830853f; // 2 pi - 1e-4
    const float twoPi = 6.2831855f;
    Vector3f result = euler;
    for (int i = 0; i < 3; ++i)
    {
        // The small margin keeps rounding noise such as -0.00005 near zero instead of jumping to a
        // full turn, while -0.5 becomes about 5.783. At most one turn is added or removed.
        if (result[i] < negativeFlip)
            result[i] += twoPi;
        else if (result[i] > positiveFlip)
            result[i] -= twoPi;
    }
    return result;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation, trace + 1 is 4w^2, so s is 2w and the off-diagonal differences below are
        // 4w times x, y and z. The identity has trace 3, giving s = 2 and w = 1.
        float s = std::sqrt(trace + 1.0f);
        q.w = s / 2.0f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Starting from the largest diagonal element keeps the square root away from zero. A half
        // turn about x has diagonal (1, -1, -1), so i = 0, s = 2 and q.x = 1.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s / 2.0f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return NormalizeQuaternion(q);
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    float fromLength = Magnitude(from);
    float toLength = Magnitude(to);
    // Vectors this short have no usable direction, and SetFromToRotation needs unit vectors.
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity;
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    return MatrixToQuaternion(m);
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m)
{
    float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
        return false;
    Vector3f z = forward / forwardLength;

    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    // Rejects an up vector that is very short or parallel to forward, as neither defines a
    // sideways axis. On each failure m is left unwritten.
    if (xLength < 1e-5f)
        return false;
    x = x / xLength;

    Vector3f y = Cross(z, x);
    // z and x are perpendicular unit vectors, so y should have length 1; the negated form also
    // rejects NaN.
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) < 1e-6f))
        return false;

    m.SetBasis(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    q = MatrixToQuaternion(m);
    return true;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf target = b;
    // q and -q are the same rotation, so flipping the sign selects the shorter arc.
    if (d < 0.0f)
    {
        target = -b;
        d = -d;
    }

    // Within about 18 degrees between the quaternions, linear blending is used, which avoids
    // dividing by a sine near zero.
    if (!(d < 0.95f))
        return QuaternionLerp(a, target, t);

    float angle = std::acos(d);
    return (a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
}

Quaternionf QuaternionLerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf r;
    // Callers may pass either sign of b, so the shorter way is chosen here too; the blend is
    // shorter than unit length and needs normalising.
    if (Dot(a, b) < 0.0f)
        r = a + t * (-b - a);
    else
        r = a + t * (b - a);
    return NormalizeQuaternion(r);
}
