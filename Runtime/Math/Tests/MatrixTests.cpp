/*
 * Checks the matrix classes and free matrix routines: projections, construction, products,
 * inverses, from-to rotations and approximate comparison. The helpers supply a fixed TRS matrix,
 * random matrices and a perspective divide. Results are often compared with a second way of
 * getting them, such as a product of simpler matrices, a plain loop or a multiplication back to
 * the identity. A tolerance of zero asks both ways for equal floats. Several cases pass one matrix
 * as both input and output, because the routines must support in-place use.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Fills all 16 elements, so the bottom row is arbitrary and the matrix is generally not affine.
// The caller owns the engine; a fixed seed repeats the same engine sequence on each run, and
// successive calls advance it.
Matrix4x4f RandomMatrix(std::mt19937& engine)
{
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = value(engine);
    return m;
}

// An affine matrix with uneven scale and a mirrored z axis. The quaternion is normalised, so the
// determinant is that of the scale, 2 * 0.5 * -3 = -3: well away from zero, and negative to
// exercise sign handling.
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), NormalizeQuaternion(Quaternionf(0.1f, 0.7f, -0.3f, 0.6f)), Vector3f(2, 0.5f, -3));
    return m;
}

// NDC after the perspective divide.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    // MultiplyPoint3 returns three components, so w is worked out here from the bottom row. For a
    // perspective matrix that row is (0, 0, -1, 0), giving w = -p.z. The point must not have w =
    // 0.
    float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    return m.MultiplyPoint3(p) / w;
}
} // namespace

TEST(MatrixProjection, PerspectiveFromFieldOfView)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
    // The focal factor is 1 / tan(60 / 2 degrees) = 1.7320508; the field of view is the full
    // vertical angle.
    EXPECT_NEAR(m.Get(0, 0), 1.7320508f, 2e-7f);
    EXPECT_EQ(m.Get(1, 1), m.Get(0, 0));
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), (0.3f + 1000.0f) / (0.3f - 1000.0f));
    // This is 2 * far * near / (near - far), with 0.6 standing for 2 * 0.3.
    EXPECT_FLOAT_EQ(m.Get(2, 3), 1000.0f * 0.6f / (0.3f - 1000.0f));
    // Everything except the two focal factors (0 and 5), the depth terms (10 and 14) and the -1 at
    // 11 must be zero.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(m[i], 0.0f) << i;

    // The near plane maps to z = -1, the far plane to z = +1 (OpenGL clip space, camera looks down -z).
    EXPECT_NEAR(Project(m, Vector3f(0, 0, -0.3f)).z, -1.0f, 1e-5f);
    // With m(2,2) about -1.0006 and m(2,3) about -0.6002, z = -1000 gives 1000.6 - 0.6 = 1000, and
    // dividing by w = 1000 gives 1.
    EXPECT_NEAR(Project(m, Vector3f(0, 0, -1000.0f)).z, 1.0f, 1e-4f);

    Matrix4x4f wide;
    wide.SetPerspective(60.0f, 2.0f, 0.3f, 1000.0f);
    // The aspect ratio is width over height and narrows x alone: 1.732 / 2 = 0.866.
    EXPECT_EQ(wide.Get(0, 0), m.Get(1, 1) / 2.0f);

    Matrix4x4f cotan;
    // The cotangent form takes the focal factor directly. It has no aspect argument, so it is
    // compared with the matrix of aspect 1, byte for byte.
    cotan.SetPerspectiveCotan(m.Get(1, 1), 0.3f, 1000.0f);
    EXPECT_EQ(std::memcmp(&cotan, &m, sizeof(m)), 0);
}

TEST(MatrixProjection, OrthographicBoxMapsToTheUnitCube)
{
    Matrix4x4f m;
    m.SetOrtho(-1, 1, -1, 1, -1, 1);
    Matrix4x4f expected;
    // Even a box that already is the unit cube has z negated, because the camera looks down -z
    // while depth grows towards the far plane.
    expected.SetScale(Vector3f(1, 1, -1));
    EXPECT_TRUE(MatrixNear(m, expected, 0.0f));

    m.SetOrtho(0, 800, 0, 600, 0.5f, 100);
    // The near and far distances are positive but the points lie at negative z: the near lower
    // corner is at z = -0.5 and the far upper one at z = -100.
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(0, 0, -0.5f)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(800, 600, -100)), Vector3f(1, 1, 1), 1e-6f));
    EXPECT_EQ(m.Get(3, 3), 1.0f);
}

TEST(MatrixConstruction, TRSAndItsInverse)
{
    const Vector3f p(1, -2, 3);
    const Quaternionf q = NormalizeQuaternion(Quaternionf(0.1f, 0.7f, -0.3f, 0.6f));
    const Vector3f s(2, 0.5f, -3);

    // SetTRS = T * R * S.
    Matrix4x4f t, r, scale;
    t.SetTranslate(p);
    r.SetTR(Vector3f::zero, q);
    scale.SetScale(s);
    Matrix4x4f trs;
    trs.SetTRS(p, q, s);
    EXPECT_TRUE(MatrixNear(trs, MultiplyMatrices4x4(MultiplyMatrices4x4(t, r), scale), 1e-6f));
    EXPECT_TRUE(MatrixNear(r, QuaternionToMatrix4x4(q), 0.0f));

    // Translate and Scale multiply on the right.
    Matrix4x4f translated = trs;
    translated.Translate(Vector3f(4, 5, 6));
    Matrix4x4f byTranslation;
    byTranslation.SetTranslate(Vector3f(4, 5, 6));
    EXPECT_TRUE(MatrixNear(translated, MultiplyMatrices4x4(trs, byTranslation), 1e-5f));
    Matrix4x4f scaled = trs;
    scaled.Scale(Vector3f(2, 3, 4));
    Matrix4x4f byScale;
    byScale.SetScale(Vector3f(2, 3, 4));
    // A diagonal right factor leaves one nonzero product per element, so no sum has to be rounded
    // and the results can be required to be equal.
    EXPECT_TRUE(MatrixNear(scaled, MultiplyMatrices4x4(trs, byScale), 0.0f));

    Matrix4x4f tr, trInverse;
    tr.SetTR(p, q);
    trInverse.SetTRInverse(p, q);
    // SetTRInverse takes the same p and q as SetTR, not values inverted beforehand. The second
    // check sends a point there and back.
    EXPECT_TRUE(MatrixNear(MultiplyMatrices4x4(trInverse, tr), Matrix4x4f::identity, 1e-6f));
    EXPECT_TRUE(VectorNear(trInverse.MultiplyPoint3(tr.MultiplyPoint3(Vector3f(7, 8, 9))), Vector3f(7, 8, 9), 1e-5f));

    // The product applies its right factor first.
    const Vector3f moved = MultiplyMatrices4x4(t, scale).MultiplyPoint3(Vector3f(1, 1, 1));
    // Scaling first gives (2, 0.5, -3), then the translation gives (3, -1.5, 0). The opposite
    // order would give (4, -0.5, -12).
    EXPECT_EQ(moved, Vector3f(1 + 2, -2 + 0.5f, 3 - 3));
}

TEST(MatrixConstruction, ThreeByThreeConversionsAndAxisAngle)
{
    Matrix4x4f m = SampleTRS();
    Matrix3x3f upper(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(upper.Get(r, c), m.Get(r, c));
    Matrix4x4f back(upper);
    // Indices 3, 7 and 11 are the first three elements of the bottom row, and 12 to 14 the
    // translation. A 3x3 source has neither, so they must be filled with zeros.
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(back[i], 0.0f) << i;
    EXPECT_EQ(back[15], 1.0f);

    const Vector3f axis = Normalize(Vector3f(1, 2, -2));
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, 1.2f);
    EXPECT_TRUE(MatrixNear(rotation, QuaternionToMatrix3x3(AxisAngleToQuaternion(axis, 1.2f)), 1e-6f));
    // A rotation leaves its own axis in place.
    EXPECT_TRUE(VectorNear(rotation.MultiplyVector3(axis), axis, 1e-6f));

    Matrix3x3f transposed = rotation;
    transposed.Transpose();
    // A default Matrix3x3f is the identity. Transpose times matrix equals it when the columns are
    // orthonormal, which makes the transpose the inverse.
    EXPECT_TRUE(MatrixNear(transposed * rotation, Matrix3x3f(), 1e-6f));
}

TEST(MatrixProducts, MultiplyInPlaceWithItselfSquares)
{
    Matrix4x4f m = SampleTRS();
    // The expected square is computed before the call, because MultiplyInPlace overwrites the
    // operand it is also reading.
    const Matrix4x4f expected = MultiplyMatrices4x4(m, m);
    m.MultiplyInPlace(m);
    EXPECT_TRUE(MatrixNear(m, expected, 0.0f));

    Matrix3x3f m3(SampleTRS());
    const Matrix3x3f original = m3;
    m3.MultiplyInPlace(m3);
    // The sums are spelled out from a saved copy. If the routine used elements it had already
    // replaced, later elements would come out wrong.
    Matrix3x3f expected3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            expected3.Get(r, c) = original.Get(r, 0) * original.Get(0, c) + original.Get(r, 1) * original.Get(1, c) +
                                  original.Get(r, 2) * original.Get(2, c);
    EXPECT_TRUE(MatrixNear(m3, expected3, 0.0f));
}

TEST(MatrixProducts, VectorUnitRoutinesAreBitIdenticalToThePlainDefinition)
{
    std::mt19937 engine(1234);
    for (int trial = 0; trial < 200; ++trial)
    {
        const Matrix4x4f a = RandomMatrix(engine), b = RandomMatrix(engine);
        float expected[16];
        // The scalar routine provides the reference for each random pair. The ASSERT checks below
        // end the test at the first bad trial instead of reporting up to 200 of them.
        MultiplyMatrices4x4Scalar(a.m_Data, b.m_Data, expected);

        float out[16];
        MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out);
        ASSERT_TRUE(BitIdentical<16>(out, expected));

        // The output may be either input.
        Matrix4x4f intoA = a, intoB = b;
        // When the output aliases an input, that input must be read before its elements are
        // overwritten. The left and right operands are tried separately, as they may be consumed
        // in a different order.
        MultiplyMatrices4x4_NEON(intoA.m_Data, b.m_Data, intoA.m_Data);
        MultiplyMatrices4x4_NEON(a.m_Data, intoB.m_Data, intoB.m_Data);
        ASSERT_TRUE(BitIdentical<16>(intoA.m_Data, expected));
        ASSERT_TRUE(BitIdentical<16>(intoB.m_Data, expected));
    }

    // The plain definition: column j of the result = sum over k of column k of a times b[4j + k].
    Matrix4x4f a, b;
    // Small whole numbers keep every product and sum exact in float (at most 4 * 256), so
    // summation order cannot matter. Element (0, 0) is 1*16 + 5*15 + 9*14 + 13*13 = 386.
    for (int i = 0; i < 16; ++i)
    {
        a[i] = float(i + 1);
        b[i] = float(16 - i);
    }
    float out[16];
    MultiplyMatrices4x4_NEON(a.m_Data, b.m_Data, out);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(r, k) * b.Get(k, c);
            EXPECT_EQ(out[r + 4 * c], sum) << r << "," << c;
        }
}

TEST(MatrixProducts, TransposeAndCopy)
{
    Matrix4x4f m;
    // Sixteen different values make any misplaced element visible. For instance, the 1 at index 1,
    // which is (1, 0), must move to index 4, which is (0, 1).
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    Matrix4x4f t;
    TransposeMatrix4x4_NEON(m.m_Data, t.m_Data);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Get(r, c), m.Get(c, r));
    // Transposing twice restores the original, so the in-place result can be compared with m.
    TransposeMatrix4x4_NEON(t.m_Data, t.m_Data); // in place
    EXPECT_EQ(std::memcmp(&t, &m, sizeof(m)), 0);

    Matrix4x4f copy;
    CopyMatrix_NEON(m.m_Data, copy.m_Data);
    EXPECT_EQ(std::memcmp(&copy, &m, sizeof(m)), 0);
}

TEST(MatrixProducts, PointArraysMatchSingleTransforms)
{
    const Matrix4x4f m = SampleTRS();
    std::vector<Vector3f> points = {{0, 0, 0}, {1, 2, 3}, {-4, 5, -6}};
    std::vector<Vector3f> asPoints(points.size()), asDirections(points.size());
    // The 3x4 form adds the translation and the 3x3 form leaves it out: the origin becomes (1, -2,
    // 3) as a point and stays (0, 0, 0) as a direction.
    TransformPoints3x4(m, points.data(), asPoints.data(), int(points.size()));
    TransformPoints3x3(m, points.data(), asDirections.data(), int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ(asPoints[i], m.MultiplyPoint3(points[i]));
        EXPECT_EQ(asDirections[i], m.MultiplyVector3(points[i])) << "directions ignore the translation";
    }
    // This has to come last, because it overwrites the source points used by the loop above.
    TransformPoints3x4(m, points.data(), points.data(), int(points.size())); // in place
    EXPECT_EQ(points, asPoints);
}

TEST(MatrixInverse, FullInverseOfRegularAndSingularMatrices)
{
    Matrix4x4f out;
    ASSERT_TRUE(InvertMatrix4x4Full(Matrix4x4f::identity, out));
    EXPECT_TRUE(MatrixNear(out, Matrix4x4f::identity, 0.0f));

    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    Matrix4x4f permutation; // needs row swaps: zero first pivot
    permutation.SetIdentity();
    // The result swaps x and y. It is invertible, being its own inverse, although its first
    // diagonal element is 0 and cannot serve as a divisor.
    permutation.Get(0, 0) = 0;
    permutation.Get(1, 1) = 0;
    permutation.Get(0, 1) = 1;
    permutation.Get(1, 0) = 1;
    std::mt19937 engine(99);
    // The set covers an affine matrix, one with a projective bottom row, one that needs row swaps,
    // and general ones.
    const Matrix4x4f regular[] = {SampleTRS(), perspective, permutation, RandomMatrix(engine), RandomMatrix(engine)};
    for (const Matrix4x4f& m : regular)
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inverse));
        EXPECT_TRUE(MatrixNear(MultiplyMatrices4x4(m, inverse), Matrix4x4f::identity, 1e-4f));
        Matrix4x4f inPlace = m;
        // Input and output are the same object, so the inverse must not be written over elements
        // that are still needed.
        ASSERT_TRUE(InvertMatrix4x4Full(inPlace, inPlace));
        EXPECT_TRUE(MatrixNear(inPlace, inverse, 0.0f));
    }

    // Singular matrices: a zero column, two equal rows, all zeros. The output stays untouched.
    Matrix4x4f zeroColumn = SampleTRS();
    zeroColumn.Get(0, 2) = zeroColumn.Get(1, 2) = zeroColumn.Get(2, 2) = zeroColumn.Get(3, 2) = 0;
    // Rows 1 and 2 both become (1, 2, 3, 4), while rows 0 and 3 stay those of the identity.
    Matrix4x4f equalRows;
    for (int c = 0; c < 4; ++c)
        equalRows.Get(2, c) = equalRows.Get(1, c) = float(c + 1);
    Matrix4x4f zero;
    for (float& element : zero.m_Data)
        element = 0.0f;
    for (const Matrix4x4f& singular : {zeroColumn, equalRows, zero})
    {
        Matrix4x4f untouched;
        // The values 42 to 57 are all different, so even a partial write before the failure is
        // noticed would show.
        for (int i = 0; i < 16; ++i)
            untouched[i] = 42.0f + i;
        const Matrix4x4f before = untouched;
        EXPECT_FALSE(InvertMatrix4x4Full(singular, untouched));
        EXPECT_EQ(std::memcmp(&untouched, &before, sizeof(before)), 0);
    }
}

TEST(MatrixInverse, AffineInverse)
{
    const Matrix4x4f m = SampleTRS();
    Matrix4x4f affine, full;
    ASSERT_TRUE(InvertMatrix4x4Affine(m, affine));
    ASSERT_TRUE(InvertMatrix4x4Full(m, full));
    // For a matrix whose bottom row is (0, 0, 0, 1) the affine shortcut must agree with the
    // general inverse.
    EXPECT_TRUE(MatrixNear(affine, full, 1e-5f));

    // The bottom row is ignored and written as (0, 0, 0, 1).
    Matrix4x4f skewedBottom = m;
    skewedBottom.Get(3, 0) = 5.0f;
    skewedBottom.Get(3, 3) = 9.0f;
    // Changing the bottom row must not change the result, which is why it is compared with the
    // earlier affine inverse. The call also runs in place.
    ASSERT_TRUE(InvertMatrix4x4Affine(skewedBottom, skewedBottom));
    EXPECT_TRUE(MatrixNear(skewedBottom, affine, 0.0f));

    // Scale 1e-9 on every axis: det^2 = 1e-54 is below 1e-25, so all zeros and false.
    Matrix4x4f tiny;
    tiny.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1e-9f, 1e-9f, 1e-9f));
    Matrix4x4f out;
    // Unlike the full inverse, which leaves its output alone on failure, this one overwrites it
    // with zeros. A caller that needs the old contents must keep a copy.
    EXPECT_FALSE(InvertMatrix4x4Affine(tiny, out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;

    // Just above the threshold: scale 1e-4 gives det^2 = 1e-24.
    tiny.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    EXPECT_TRUE(InvertMatrix4x4Affine(tiny, out));
    EXPECT_NEAR(out[0], 1e4f, 1.0f);
}

TEST(MatrixInverse, ThreeByThreeInverseKeepsASingularMatrix)
{
    Matrix3x3f singular;
    // The second column is twice the first, so the determinant is 0.
    singular.SetBasis(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    const Matrix3x3f before = singular;
    EXPECT_FALSE(singular.Invert());
    EXPECT_TRUE(MatrixNear(singular, before, 0.0f));

    Matrix3x3f regular(SampleTRS());
    Matrix3x3f inverse = regular;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_TRUE(MatrixNear(regular * inverse, Matrix3x3f(), 1e-5f));

    // The normal matrix is transposed even when the inversion fails.
    Matrix3x3f normal = regular;
    ASSERT_TRUE(normal.InvertTranspose());
    Matrix3x3f expected = inverse;
    expected.Transpose();
    EXPECT_TRUE(MatrixNear(normal, expected, 0.0f));
    Matrix3x3f failed = before;
    // After a failure the matrix holds the transposed input, not the input: element (2, 0) goes
    // from 3 to 0, the former (0, 2). Callers must check the return value before using it as a
    // normal matrix.
    EXPECT_FALSE(failed.InvertTranspose());
    Matrix3x3f transposedBefore = before;
    transposedBefore.Transpose();
    EXPECT_TRUE(MatrixNear(failed, transposedBefore, 0.0f));
}

TEST(MatrixFromTo, RotationOntoTheTargetIncludingOppositeVectors)
{
    struct Case { Vector3f from, to; Matrix3x3f expected; };
    const Case exact[] = {
        {{0, 0, 1}, {0, 0, 1}, Matrix3x3f()},
        {{0, 1, 0}, {0, -1, 0}, Diagonal3x3(1, -1, -1)},  // left = (0, 0, -1): half turn about x
        {{1, 0, 0}, {-1, 0, 0}, Diagonal3x3(-1, 1, -1)},  // first left is zero; left = (0, 0, 1)
    };
    for (const Case& c : exact)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        EXPECT_TRUE(MatrixNear(m, c.expected, 1e-6f)) << c.from << " -> " << c.to;
    }

    // The pairs are a quarter turn, a general pair, an exactly opposite pair off the axes, and a
    // nearly opposite pair with dot about -0.9998. The last two matter because the cross product,
    // which gives the rotation axis, vanishes or gets very short there.
    const Vector3f pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                 {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-3, 1, 0.5f))},
                                 {Normalize(Vector3f(1, 1, 1)), -Normalize(Vector3f(1, 1, 1))},
                                 {{0, 0, 1}, Normalize(Vector3f(0.02f, 0, -1))}};
    for (const auto& pair : pairs)
    {
        Matrix3x3f m;
        m.SetFromToRotation(pair[0], pair[1]);
        EXPECT_TRUE(VectorNear(m.MultiplyVector3(pair[0]), pair[1], 1e-5f)) << pair[0] << " -> " << pair[1];
        Matrix3x3f transposed = m;
        transposed.Transpose();
        // Mapping one vector correctly does not prove a rotation, so the columns are checked for
        // orthonormality too.
        EXPECT_TRUE(MatrixNear(transposed * m, Matrix3x3f(), 1e-5f)) << "orthonormal";
    }
}

TEST(MatrixCompare, CompareApproximatelyIsStrictPerElement)
{
    Matrix4x4f a, b;
    b[7] = 0.5f;
    // The difference is exactly 0.5 and must be less than epsilon, so an epsilon of 0.5 rejects
    // it.
    EXPECT_FALSE(Matrix4x4f::CompareApproximately(a, b, 0.5f));
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(a, b, 0.50001f));
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(a, a, 1e-30f));
}
