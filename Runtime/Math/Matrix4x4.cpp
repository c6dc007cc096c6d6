/*
 * Builds, combines and inverts 4x4 matrices that act on column vectors, with the translation in
 * elements 12 to 14. The setters replace the whole matrix, whereas Translate, Scale and
 * MultiplyInPlace multiply on the right, so the operation added last acts first on a vector. Two
 * inversions are offered: the full one eliminates with row pivoting and leaves its output alone on
 * failure, while the affine one ignores the bottom row and zeroes its output on failure.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <utility>

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = Matrix4x4f();
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    m_Data[12] = v.x;
    m_Data[13] = v.y;
    m_Data[14] = v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& v)
{
    SetIdentity();
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    // This rewrites all sixteen elements, including column 3, so the position has to be stored
    // afterwards.
    SetFromMatrix3x3(QuaternionToMatrix3x3(rotation));
    m_Data[12] = position.x;
    m_Data[13] = position.y;
    m_Data[14] = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(position, rotation);
    for (int row = 0; row < 3; ++row)
    {
        // Scaling the columns of the rotation gives rotation x scale, so the scale acts before the
        // rotation. Column 3 is left out, which keeps the position unscaled.
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f inverseRotation = QuaternionToMatrix3x3(Conjugate(rotation));
    SetFromMatrix3x3(inverseRotation);
    // The inverse maps v to R'(v - position), where R' is the inverse rotation, so the translation
    // is R' applied to -position. The conjugate inverts only a unit quaternion.
    Vector3f translation = inverseRotation.MultiplyVector3(-position);
    m_Data[12] = translation.x;
    m_Data[13] = translation.y;
    m_Data[14] = translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    float width = right - left;
    float height = top - bottom;
    float depth = zFar - zNear;
    // Maps each range onto -1..1: left 0 and right 10 give scale 0.2 and offset -1, so x = 10
    // lands on 1. Depth is negated, so z = -zNear maps to -1 and z = -zFar to 1. The two bounds of
    // a range must differ.
    Get(0, 0) = 2.0f / width;
    Get(0, 3) = -(left + right) / width;
    Get(1, 1) = 2.0f / height;
    Get(1, 3) = -(bottom + top) / height;
    Get(2, 2) = -2.0f / depth;
    Get(2, 3) = -(zNear + zFar) / depth;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar)
{
    // Half the vertical field of view in radians: 60 degrees gives pi / 6 and a cotangent of about
    // 1.732.
    float halfAngle = fovyDegrees * 0.5f / 360.0f * 2.0f * kPI;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // The call above writes the whole matrix with equal x and y scales, so the aspect correction
    // has to follow it.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    // Starting from zeros rather than the identity keeps element (3, 3) at 0, so that w becomes
    // -z.
    for (float& element : m_Data)
        element = 0.0f;
    float deltaZ = zNear - zFar;
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // With zNear 1 and zFar 3 this is -2 and the next element -3: z = -1 gives -1 over w = 1, and
    // z = -3 gives 3 over w = 3, hence depths -1 and 1.
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = zFar * (zNear * 2.0f) / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromMatrix3x3(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
        Get(3, column) = 0.0f;
        Get(column, 3) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& b)
{
    // The product goes to a temporary, so b may be this matrix.
    Matrix4x4f result;
    MultiplyMatrices4x4_NEON(m_Data, b.m_Data, result.m_Data);
    CopyMatrix_NEON(result.m_Data, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Same as multiplying by a translation matrix on the right: only column 3 changes, and v is
    // measured in the matrix's own axes.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * v.x + Get(row, 1) * v.y + Get(row, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    // All four rows are scaled, so the result is the true product even when the bottom row is not
    // (0, 0, 0, 1).
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= v.x;
        Get(row, 1) *= v.y;
        Get(row, 2) *= v.z;
    }
    return *this;
}

bool Matrix4x4f::CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Negated so that a NaN element makes the matrices differ. The comparison is strict, so an
        // epsilon of 0 reports even equal matrices as different.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    }
    return true;
}

Matrix4x4f MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, result.m_Data);
    return result;
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

namespace
{
// Rows of the augmented matrix [M | I]: columns 0-3 of M, then 4-7 of the identity.
typedef float AugmentedRow[8];

// Subtracts (target[column] / pivot[column]) x pivot from target. Columns left of `column` are
// already zero in both rows; in the augmented half only non-zero pivot entries are applied.
void EliminateColumn(const float* pivot, float* target, int column)
{
    // The entry target[column] itself is not rewritten; it counts as zero from here on and no
    // later step reads it.
    float factor = target[column] / pivot[column];
    for (int j = column + 1; j < 4; ++j)
        target[j] -= factor * pivot[j];
    for (int j = 4; j < 8; ++j)
    {
        if (pivot[j] != 0.0f)
            target[j] -= factor * pivot[j];
    }
}

// Removes column `column` from target using the already normalised row `solved`.
void SubstituteColumn(const float* solved, float* target, int column)
{
    // Only the augmented half is updated, since the left half of a row is needed just for its
    // original coefficients and pivot.
    float factor = target[column];
    for (int j = 4; j < 8; ++j)
        target[j] -= solved[j] * factor;
}

void DivideAugmented(float* row, float pivot)
{
    for (int j = 4; j < 8; ++j)
        row[j] /= pivot;
}
} // namespace

bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Working on a copy lets out be the same matrix as in, and leaves out untouched on the early
    // returns.
    AugmentedRow storage[4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            storage[i][j] = in.Get(i, j);
            storage[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
    // Pivoting swaps these pointers, not the row contents.
    float* r0 = storage[0];
    float* r1 = storage[1];
    float* r2 = storage[2];
    float* r3 = storage[3];

    // Column 0: pivot (a tie keeps the upper row), then eliminate.
    if (std::fabs(r3[0]) > std::fabs(r2[0]))
        std::swap(r3, r2);
    // The comparisons run upwards and carry the largest magnitude to r0: a column of 1, -4, 2, 4
    // ends with -4 on top.
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0]))
        std::swap(r1, r0);
    // The largest entry being zero means the whole column is zero, so the matrix is singular. Only
    // an exact zero is rejected.
    if (r0[0] == 0.0f)
        return false;
    EliminateColumn(r0, r1, 0);
    EliminateColumn(r0, r2, 0);
    EliminateColumn(r0, r3, 0);

    // Column 1 among rows 1-3.
    if (std::fabs(r3[1]) > std::fabs(r2[1]))
        std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1]))
        std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return false;
    EliminateColumn(r1, r2, 1);
    EliminateColumn(r1, r3, 1);

    // Column 2 among rows 2-3.
    if (std::fabs(r3[2]) > std::fabs(r2[2]))
        std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return false;
    EliminateColumn(r2, r3, 2);

    if (r3[3] == 0.0f)
        return false;

    // Back substitution.
    DivideAugmented(r3, r3[3]);
    // Rows are solved from the bottom up, because each one must be divided by its pivot before it
    // can be removed from the rows above.
    SubstituteColumn(r3, r2, 3);
    SubstituteColumn(r3, r1, 3);
    SubstituteColumn(r3, r0, 3);
    DivideAugmented(r2, r2[2]);
    SubstituteColumn(r2, r1, 2);
    SubstituteColumn(r2, r0, 2);
    DivideAugmented(r1, r1[1]);
    SubstituteColumn(r1, r0, 1);
    DivideAugmented(r0, r0[0]);

    // Taken in pivoted order: the swaps moved both halves of a row together, so r0 to r3 now hold
    // rows 0 to 3 of the inverse.
    const float* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.Get(i, j) = rows[i][4 + j];
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out)
{
    const Matrix4x4f m = in; // out may be in
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // Positive and negative triple products are summed apart to lose less precision.
    const float terms[6] = {m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12,
                            -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12};
    float positive = 0.0f, negative = 0.0f;
    for (float term : terms)
    {
        if (term >= 0.0f)
            positive += term;
        else
            negative += term;
    }
    float det = positive + negative;

    // Rejects determinants below roughly 3.2e-13 in magnitude. A uniform scale of 1e-5 has
    // determinant 1e-15 and fails, while 1e-4 passes.
    if (static_cast<double>(det * det) < 1e-25)
    {
        for (float& element : out.m_Data)
            element = 0.0f;
        return false;
    }

    // The nine elements are the transposed cofactors over the determinant.
    out.Get(0, 0) = (m11 * m22 - m21 * m12) / det;
    out.Get(0, 1) = -(m01 * m22 - m21 * m02) / det;
    out.Get(0, 2) = (m01 * m12 - m11 * m02) / det;
    out.Get(1, 0) = -(m10 * m22 - m20 * m12) / det;
    out.Get(1, 1) = (m00 * m22 - m20 * m02) / det;
    out.Get(1, 2) = -(m00 * m12 - m10 * m02) / det;
    out.Get(2, 0) = (m10 * m21 - m20 * m11) / det;
    out.Get(2, 1) = -(m00 * m21 - m20 * m01) / det;
    out.Get(2, 2) = (m00 * m11 - m10 * m01) / det;

    const Vector3f t = m.GetPosition();
    // Reads the inverse 3x3 just written to out, so it must come after it; the old translation
    // comes from the copy.
    for (int row = 0; row < 3; ++row)
        out.Get(row, 3) = -(out.Get(row, 0) * t.x + out.Get(row, 1) * t.y + out.Get(row, 2) * t.z);
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return true;
}
