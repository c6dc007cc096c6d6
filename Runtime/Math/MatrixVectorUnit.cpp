// The 4x4 product, copy and transpose on the vector unit. Each output element is summed in the
// same order as the plain definition (column 0 of a first), so results are bit-identical.

#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void MultiplyMatrices4x4Scalar(const float* a, const float* b, float* out)
{
    float result[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            result[4 * j + i] = a[i] * b[4 * j] + a[4 + i] * b[4 * j + 1] + a[8 + i] * b[4 * j + 2] + a[12 + i] * b[4 * j + 3];
    std::memcpy(out, result, sizeof(result));
}

#if defined(__SSE2__)

namespace
{
// Column j of a x b: ((a0 b[4j] + a1 b[4j+1]) + a2 b[4j+2]) + a3 b[4j+3].
inline __m128 CombineColumns(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 bj)
{
    __m128 sum = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
    sum = _mm_add_ps(sum, _mm_mul_ps(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1))));
    sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2))));
    return _mm_add_ps(sum, _mm_mul_ps(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3))));
}
} // namespace

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_loadu_ps(a);
    const __m128 a1 = _mm_loadu_ps(a + 4);
    const __m128 a2 = _mm_loadu_ps(a + 8);
    const __m128 a3 = _mm_loadu_ps(a + 12);
    const __m128 r0 = CombineColumns(a0, a1, a2, a3, _mm_loadu_ps(b));
    const __m128 r1 = CombineColumns(a0, a1, a2, a3, _mm_loadu_ps(b + 4));
    const __m128 r2 = CombineColumns(a0, a1, a2, a3, _mm_loadu_ps(b + 8));
    const __m128 r3 = CombineColumns(a0, a1, a2, a3, _mm_loadu_ps(b + 12));
    // Stores only after both inputs are read: out may be a or b.
    _mm_storeu_ps(out, r0);
    _mm_storeu_ps(out + 4, r1);
    _mm_storeu_ps(out + 8, r2);
    _mm_storeu_ps(out + 12, r3);
}

void TransposeMatrix4x4_NEON(const float* src, float* dst)
{
    __m128 c0 = _mm_loadu_ps(src);
    __m128 c1 = _mm_loadu_ps(src + 4);
    __m128 c2 = _mm_loadu_ps(src + 8);
    __m128 c3 = _mm_loadu_ps(src + 12);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(dst, c0);
    _mm_storeu_ps(dst + 4, c1);
    _mm_storeu_ps(dst + 8, c2);
    _mm_storeu_ps(dst + 12, c3);
}

#else

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    MultiplyMatrices4x4Scalar(a, b, out);
}

void TransposeMatrix4x4_NEON(const float* src, float* dst)
{
    float result[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result[c + 4 * r] = src[r + 4 * c];
    std::memcpy(dst, result, sizeof(result));
}

#endif

void CopyMatrix_NEON(const float* src, float* dst)
{
    std::memmove(dst, src, 16 * sizeof(float));
}

void MultiplyMatrixArray4x4_NEON(const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4_NEON(a + 16 * i, b + 16 * i, out + 16 * i);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const float* base, const float* a, const float* b, float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float product[16];
        MultiplyMatrices4x4_NEON(a + 16 * i, b + 16 * i, product);
        MultiplyMatrices4x4_NEON(base, product, out + 16 * i);
    }
}
