/*
 * Builds and combines 3x3 matrices in place; the setters return the matrix itself so calls can be
 * chained. Inversion borrows the 4x4 elimination routine by expanding the matrix and copying the
 * upper-left part back, and the 3x3 is written only when that succeeds.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <utility>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = Matrix3x3f();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& v)
{
    SetIdentity();
    Get(0, 0) = v.x;
    Get(1, 1) = v.y;
    Get(2, 2) = v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromMatrix4x4(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    // Sum of c times the identity, s times the cross-product matrix of the axis, and t times the
    // axis' outer product. A quarter turn about z gives Get(1, 0) = 1 and Get(0, 1) = -1, turning
    // x into y.
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(1, 0) = s * z + t * x * y;
    Get(2, 0) = t * x * z - s * y;
    Get(0, 1) = t * x * y - s * z;
    Get(1, 1) = c + t * y * y;
    Get(2, 1) = s * x + t * y * z;
    Get(0, 2) = s * y + t * x * z;
    Get(1, 2) = t * y * z - s * x;
    Get(2, 2) = c + t * z * z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float e = Dot(from, to);

    // Nearly parallel vectors leave here because their cross product is close to zero and the
    // general formula below divides by its square.
    if (e > 0.999999)
        return SetIdentity();

    if (e < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to `from`. Map the basis
        // (from, up, left) onto (-from, up, -left).
        Vector3f left(0.0f, from.z, -from.y);
        // The first candidate is from x (1, 0, 0), which vanishes when `from` lies along the x
        // axis; from x (0, 1, 0) replaces it then.
        if (Dot(left, left) < 1e-6)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        Vector3f up = Cross(left, from);

        Matrix3x3f source, target;
        source.SetBasis(from, up, left);
        target.SetBasis(-from, up, -left);
        // Computes target times the transpose of source; the source basis is orthonormal, so its
        // transpose is its inverse.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                Get(row, column) = target.Get(row, 0) * source.Get(column, 0) +
                                   target.Get(row, 1) * source.Get(column, 1) +
                                   target.Get(row, 2) * source.Get(column, 2);
        return *this;
    }

    Vector3f v = Cross(from, to);
    // For unit vectors this equals 1 / (1 + e). From x to y, e = 0, v = (0, 0, 1) and h = 1, which
    // yields a quarter turn about z.
    float h = (1.0f - e) / Dot(v, v);
    Get(0, 0) = e + h * v.x * v.x;
    Get(0, 1) = h * v.x * v.y - v.z;
    Get(0, 2) = h * v.x * v.z + v.y;
    Get(1, 0) = h * v.x * v.y + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = h * v.y * v.z - v.x;
    Get(2, 0) = h * v.x * v.z - v.y;
    Get(2, 1) = h * v.y * v.z + v.x;
    Get(2, 2) = e + h * v.z * v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& b)
{
    // Through a temporary: b may be this matrix.
    Matrix3x3f result;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            result.Get(row, column) = Get(row, 0) * b.Get(0, column) + Get(row, 1) * b.Get(1, column) +
                                      Get(row, 2) * b.Get(2, column);
    *this = result;
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f expanded(*this);
    // The same matrix can be input and output because the routine copies its input before writing.
    if (!InvertMatrix4x4Full(expanded, expanded))
        return false;
    SetFromMatrix4x4(expanded);
    return true;
}

bool Matrix3x3f::InvertTranspose()
{
    // After a failed inversion the matrix holds its own plain transpose, so callers need the
    // returned flag to tell the cases apart.
    bool inverted = Invert();
    Transpose();
    return inverted;
}
