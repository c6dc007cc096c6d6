#pragma once
// 4x4 float matrix, column-major (element (row r, column c) at index r + 4c), column vectors
// (p' = M p), translation in elements 12, 13, 14. Default-constructed as the identity.

#include "External/CoreTypes/Vector3.h"

#include <type_traits>

class Matrix3x3f;
struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    constexpr Matrix4x4f()
        : m_Data{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    explicit Matrix4x4f(const float data[16]) : Matrix4x4f()
    {
        for (int i = 0; i < 16; ++i)
            m_Data[i] = data[i];
    }
    explicit Matrix4x4f(const Matrix3x3f& m) : Matrix4x4f() { SetFromMatrix3x3(m); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    // Elements 12, 13, 14.
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }

    // Setters: each overwrites all 16 elements.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetTranslate(const Vector3f& v);
    Matrix4x4f& SetScale(const Vector3f& v);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovyDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetFromMatrix3x3(const Matrix3x3f& m);

    // this = this * b (b may be this).
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& b);
    Matrix4x4f& operator*=(const Matrix4x4f& b) { return MultiplyInPlace(b); }
    // this = this * translation(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // this = this * scale(v).
    Matrix4x4f& Scale(const Vector3f& v);

    // Rows 0-2 of M (p, 1); no perspective divide.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The upper-left 3x3 times v (no translation).
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // True when every element differs by less than epsilon.
    static bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity = Matrix4x4f();

// a * b (apply b first).
Matrix4x4f MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b);

// count points (consecutive Vector3f) through the affine part of m; in and out may be the same.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// count directions through the upper-left 3x3 of m; in and out may be the same.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);

// General inverse (Gauss-Jordan with partial pivoting). out may be in; on failure (an exactly
// zero pivot) out is untouched and false is returned.
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out);
// Inverse of an affine matrix (bottom row ignored). A near-singular matrix (det^2 < 1e-25)
// sets out to all zeros and returns false.
bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out);

// Vector-unit routines on 16-float column-major matrices (SSE2 on x86, plain C++ elsewhere;
// same results as the plain definitions). Each reads its inputs completely before writing,
// so out may be one of the inputs.
void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out);
void CopyMatrix_NEON(const float* src, float* dst);
void TransposeMatrix4x4_NEON(const float* src, float* dst);
// out[i] = a[i] x b[i] for i < count (arrays of 16-float matrices); a count of 0 or less writes nothing.
void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, int count);
// out[i] = base x (a[i] x b[i]) for i < count; a count of 0 or less writes nothing.
void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, int count);

// Plain-code definitions of the two vector-unit products above (kept for tests and benchmarks).
void MultiplyMatrices4x4Scalar(const float* a, const float* b, float* out);

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen floats");
static_assert(std::is_standard_layout<Matrix4x4f>::value && std::is_trivially_copyable<Matrix4x4f>::value,
              "Matrix4x4f is a plain struct");
