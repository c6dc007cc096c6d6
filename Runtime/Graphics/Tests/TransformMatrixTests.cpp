// Transform matrices: the cached local-to-world matrix and its invalidation, the combined scale
// type of a chain (negative scales included), the inverse and no-scale forms and the world scale.

#include "Runtime/Graphics/Tests/TransformTestSupport.h"

#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Compares the matrices a transform reports with products, inverses and poses worked out
// separately. Most tests set local poses on a short chain, read the leaf through several accessors
// and require them to agree within a tolerance. Because a world matrix is cached after its first
// read, tests about invalidation read it before a change as well as after. The scale type returned
// beside a matrix tells which scale the chain holds, and several accessors choose their result by
// it.
class TransformMatrixTest : public ::testing::Test
{
protected:
    TransformTestScope scope;
};

struct Pose
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// The axis is normalized here, so callers may pass any length, such as (1, 1, 0), but not a zero
// vector, which has no direction.
Quaternionf Turn(float x, float y, float z, float radians)
{
    return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), radians);
}

// A chain with rotations, non-uniform, negative and unit scales.
const Pose kChain[] = {
    {Vector3f(1, 2, 3), Turn(0, 1, 0, 0.7f), Vector3f(2, 3, 0.5f)},
    {Vector3f(-1, 0.5f, 2), Turn(1, 1, 0, -1.1f), Vector3f(1, 1, 1)},
    {Vector3f(0, -2, 1), Turn(0.3f, -1, 2, 2.0f), Vector3f(-1, 2, 1)},
    {Vector3f(4, 1, -1), Turn(1, 0, 0, 0.4f), Vector3f(1.5f, 1.5f, 1.5f)},
};

// Links each new transform under the previous one, so index 0 is the root and index i has i
// ancestors. None of them records messages.
std::vector<Transform*> BuildChain(TransformTestScope& scope, const Pose* poses, int count)
{
    std::vector<Transform*> chain;
    for (int i = 0; i < count; ++i)
    {
        Transform& t = scope.NewTransform("level", false, chain.empty() ? nullptr : chain.back());
        t.SetLocalTRS(poses[i].position, poses[i].rotation, poses[i].scale);
        chain.push_back(&t);
    }
    return chain;
}

// The product of the level matrices, root first, written out directly.
Matrix4x4f DirectLocalToWorld(const Pose* poses, int count)
{
    // The loop multiplies into this before anything is assigned to it, so it relies on a
    // default-constructed matrix being the identity.
    Matrix4x4f result;
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f level;
        level.SetTRS(poses[i].position, poses[i].rotation, poses[i].scale);
        // The parent product stays on the left, so a point passes through the deepest level first
        // and the root last. Swapping the operands would give a different matrix as soon as a
        // level rotates.
        result = MultiplyMatrices4x4(result, level);
    }
    return result;
}

TEST_F(TransformMatrixTest, LocalToWorldMatrixIsTheProductOfTheLevels)
{
    const int count = sizeof(kChain) / sizeof(kChain[0]);
    std::vector<Transform*> chain = BuildChain(scope, kChain, count);
    // Checks each prefix of the chain, so a failure names the first level whose matrix goes wrong
    // instead of showing only at the leaf.
    for (int depth = 1; depth <= count; ++depth)
    {
        const Matrix4x4f expected = DirectLocalToWorld(kChain, depth);
        EXPECT_TRUE(MatricesNear(expected, chain[depth - 1]->GetLocalToWorldMatrix(), 1e-4f)) << depth;
        // The cached copy is the same matrix.
        EXPECT_TRUE(MatricesNear(expected, chain[depth - 1]->GetLocalToWorldMatrix(), 1e-4f)) << depth;

        // The full inverse undoes it, skew and mirroring included.
        const Matrix4x4f roundTrip =
            MultiplyMatrices4x4(chain[depth - 1]->GetWorldToLocalMatrix(), chain[depth - 1]->GetLocalToWorldMatrix());
        EXPECT_TRUE(MatricesNear(Matrix4x4f::identity, roundTrip, 1e-4f)) << depth;

        // A point off all axes, so that each column of the matrix influences the result.
        const Vector3f p(0.3f, -2, 5);
        EXPECT_TRUE(VectorsNear(expected.MultiplyPoint3(p), chain[depth - 1]->TransformPoint(p), 1e-4f)) << depth;
        EXPECT_TRUE(VectorsNear(expected.GetPosition(), chain[depth - 1]->GetPosition(), 1e-4f)) << depth;
    }
}

// A chain of one level has no parent to multiply with, so the root's own translation must still
// reach the matrix.
TEST_F(TransformMatrixTest, RootMatrixCarriesItsPosition)
{
    Transform& root = scope.NewTransform("root");
    root.SetLocalPosition(Vector3f(1, 2, 3));
    Matrix4x4f matrix;
    EXPECT_EQ(ScaleNone, root.GetLocalToWorldMatrixAndType(matrix));
    Matrix4x4f expected;
    expected.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_TRUE(MatricesNear(expected, matrix, 1e-6f));
}

// The scale of a level classified as none is left out, even when it is not exactly 1.
TEST_F(TransformMatrixTest, LevelsWithoutScaleSkipTheScale)
{
    Transform& root = scope.NewTransform("root");
    root.SetLocalScale(Vector3f(1, 1, 1.00009f));
    // Element 10 is the z entry of the diagonal. With 1.00009 classified as no scale it has to be
    // exactly 1, not merely near it.
    EXPECT_EQ(1.0f, root.GetLocalToWorldMatrix()[10]);
    Matrix4x4f noScale;
    float uniformScale = 0;
    root.GetLocalToWorldMatrixAndUniformScale(noScale, uniformScale);
    EXPECT_EQ(1.0f, noScale[10]);
}

TEST_F(TransformMatrixTest, MovingAParentInvalidatesTheCachesBelowIt)
{
    Transform& root = scope.NewTransform("root");
    Transform& child = scope.NewTransform("child", false, &root);
    Transform& grandchild = scope.NewTransform("grandchild", false, &child);
    grandchild.SetLocalPosition(Vector3f(0, 0, 1));
    // Besides checking the start, this read fills the grandchild's cache, without which the first
    // step could not expose a stale matrix.
    EXPECT_EQ(Vector3f(0, 0, 1), grandchild.GetLocalToWorldMatrix().GetPosition());

    struct Step
    {
        std::function<void()> change;
        Vector3f grandchildPosition;
    };
    // The steps add up. From (5, 0, 1), a quarter turn of child swings the offset from z to x,
    // giving (6, 0, 0), and doubling the root gives 5 + 2 = 7. The unnotified setters take world
    // positions: the last step puts child itself at (3, 3, 3), and the grandchild's offset, scaled
    // by 2 and turned back to z, gives (3, 3, 5).
    const Step steps[] = {
        {[&] { root.SetLocalPosition(Vector3f(5, 0, 0)); }, Vector3f(5, 0, 1)},
        {[&] { child.SetLocalRotation(Turn(0, 1, 0, kPI / 2)); }, Vector3f(6, 0, 0)},
        {[&] { root.SetLocalScale(Vector3f(2, 2, 2)); }, Vector3f(7, 0, 0)},
        // Poses written back without notification must not leave a stale matrix behind.
        {[&] { root.SetPositionWithoutNotification(Vector3f(0, 1, 0)); }, Vector3f(2, 1, 0)},
        {[&] { root.SetPositionAndRotationWithoutNotification(Vector3f(0, 0, 0), Turn(0, 1, 0, -kPI / 2)); },
         Vector3f(0, 0, 2)},
        {[&] { child.SetPositionWithoutNotification(Vector3f(3, 3, 3)); }, Vector3f(3, 3, 5)},
    };
    for (const Step& step : steps)
    {
        // Refreshes the middle cache before the change; the grandchild's was filled by the
        // previous round, so both are stale candidates at each step.
        child.GetLocalToWorldMatrix();
        step.change();
        EXPECT_TRUE(VectorsNear(step.grandchildPosition, grandchild.GetLocalToWorldMatrix().GetPosition(), 1e-5f))
            << step.grandchildPosition.x << ", " << step.grandchildPosition.y << ", " << step.grandchildPosition.z;
        // GetPosition must agree with the translation of the cached matrix, which catches a pose
        // that was updated while the cache was not.
        EXPECT_TRUE(VectorsNear(grandchild.GetPosition(), grandchild.GetLocalToWorldMatrix().GetPosition(), 1e-5f));
        EXPECT_TRUE(VectorsNear(child.GetPosition(), child.GetLocalToWorldMatrix().GetPosition(), 1e-5f));
    }
    EXPECT_TRUE(TransformChangeLog().empty());
}

// Combined types of root/child chains: bit 2 dropped next to 4, bit 8 kept for an odd number of
// mirrored axes only.
TEST_F(TransformMatrixTest, CombinesTheScaleTypesOfTheChain)
{
    // The types are plain numbers here: 1 for none, 2 for uniform, 4 for non-uniform and 8 for
    // negative.
    struct Case
    {
        Vector3f rootScale;
        Vector3f childScale;
        int rootType;
        int childType;
    };
    // The bits of the levels are merged: 2 with 1 gives 3, while 4 with 2 stays 4. Mirroring
    // cancels in pairs, both inside one scale, where (-1, -1, 1) gives 4, and between levels,
    // where a root mirrored in x and a child mirrored in y turn 12 into 4.
    const Case cases[] = {
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 1, 1},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 2, 3},
        {Vector3f(2, 2, 2), Vector3f(3, 3, 3), 2, 2},
        {Vector3f(1, 2, 1), Vector3f(1, 1, 1), 4, 5},
        {Vector3f(1, 2, 1), Vector3f(2, 2, 2), 4, 4},
        {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), 12, 13},
        {Vector3f(-1, -1, 1), Vector3f(1, 1, 1), 4, 5},
        {Vector3f(-1, -1, -1), Vector3f(1, 1, 1), 12, 13},
        {Vector3f(-1, 1, 1), Vector3f(1, -1, 1), 12, 4},
        {Vector3f(-2, 1, 1), Vector3f(2, 2, 2), 12, 12},
    };
    for (const Case& c : cases)
    {
        TransformTestScope local;
        Transform& root = local.NewTransform("root");
        root.SetLocalScale(c.rootScale);
        Transform& child = local.NewTransform("child", false, &root);
        child.SetLocalScale(c.childScale);

        Matrix4x4f matrix;
        EXPECT_EQ(c.rootType, root.GetLocalToWorldMatrixAndType(matrix)) << c.rootScale.x << c.rootScale.y;
        EXPECT_EQ(c.childType, child.GetLocalToWorldMatrixAndType(matrix)) << c.rootScale.x << c.rootScale.y;
        // The cached answer keeps the type.
        EXPECT_EQ(c.childType, child.GetLocalToWorldMatrixAndType(matrix));
        Matrix4x4f noScale;
        // The type still describes the scale of the chain, although this matrix has had the scale
        // left out.
        EXPECT_EQ(c.childType, child.GetLocalToWorldMatrixNoScaleAndType(noScale));
    }
}

TEST_F(TransformMatrixTest, UniformScaleTravelsAsOneFactor)
{
    Transform& root = scope.NewTransform("root");
    root.SetLocalTRS(Vector3f(1, 0, 0), Turn(0, 0, 1, 0.5f), Vector3f(2, 2, 2));
    Transform& child = scope.NewTransform("child", false, &root);
    child.SetLocalTRS(Vector3f(0, 1, 0), Turn(1, 0, 0, 0.3f), Vector3f(3, 3, 3));

    Matrix4x4f matrix;
    float uniformScale = 0;
    EXPECT_EQ(ScaleUniform, child.GetLocalToWorldMatrixAndUniformScale(matrix, uniformScale));
    // The factor is the product over the chain, 2 * 3 = 6, and the matrix beside it still contains
    // that scale, as the next check shows.
    EXPECT_FLOAT_EQ(6.0f, uniformScale);
    EXPECT_TRUE(MatricesNear(child.GetLocalToWorldMatrix(), matrix, 1e-5f));

    root.SetLocalScale(Vector3f(1, 2, 1));
    // One factor cannot describe a non-uniform chain, so the accessor falls back to the matrix
    // without scale and a factor of 1. Callers have to look at the returned type to know which
    // form they got.
    EXPECT_EQ(ScaleNonUniform, child.GetLocalToWorldMatrixAndUniformScale(matrix, uniformScale));
    EXPECT_EQ(1.0f, uniformScale);
    EXPECT_TRUE(MatricesNear(child.GetLocalToWorldMatrixNoScale(), matrix, 1e-6f));
}

TEST_F(TransformMatrixTest, NoScaleMatricesAreTheWorldPoseAndItsInverse)
{
    const int count = sizeof(kChain) / sizeof(kChain[0]);
    Transform& leaf = *BuildChain(scope, kChain, count).back();
    Vector3f position;
    Quaternionf rotation;
    // Rebuilding the expected matrix from position and rotation alone ties the no-scale form to
    // the world pose instead of to another matrix accessor.
    leaf.GetPositionAndRotation(position, rotation);
    Matrix4x4f expected;
    expected.SetTR(position, rotation);
    EXPECT_TRUE(MatricesNear(expected, leaf.GetLocalToWorldMatrixNoScale(), 1e-5f));
    EXPECT_TRUE(MatricesNear(Matrix4x4f::identity,
                             MultiplyMatrices4x4(leaf.GetWorldToLocalMatrixNoScale(), leaf.GetLocalToWorldMatrixNoScale()),
                             1e-5f));
    // The world position is the full matrix's, scales of the ancestors included.
    EXPECT_TRUE(VectorsNear(leaf.GetLocalToWorldMatrix().GetPosition(), position, 1e-4f));
}

// The child keeps its identity local pose, so its lossy scale and its rotation and scale matrix
// must equal the root's.
TEST_F(TransformMatrixTest, WorldScaleOfRotatedAndScaledChains)
{
    Transform& root = scope.NewTransform("root");
    root.SetLocalTRS(Vector3f(1, 2, 3), Turn(1, 2, 3, 0.9f), Vector3f(2, 3, 4));
    Transform& child = scope.NewTransform("child", false, &root);

    Matrix4x4f scaleMatrix;
    EXPECT_EQ(ScaleNonUniform, root.GetWorldScaleMatrix(scaleMatrix));
    Matrix4x4f expected;
    expected.SetScale(Vector3f(2, 3, 4));
    EXPECT_TRUE(MatricesNear(expected, scaleMatrix, 1e-5f));
    EXPECT_EQ(ScaleNonUniform, root.GetNonUniformWorldScaleMatrix(scaleMatrix));
    EXPECT_TRUE(MatricesNear(expected, scaleMatrix, 1e-5f));
    EXPECT_TRUE(VectorsNear(Vector3f(2, 3, 4), child.GetLossyScale(), 1e-5f));

    Matrix3x3f expectedRotationAndScale = QuaternionToMatrix3x3(root.GetLocalRotation());
    Matrix3x3f diagonal;
    diagonal.SetScale(Vector3f(2, 3, 4));
    // Scale goes on the right, so it acts before the rotation; with unequal factors the other
    // order would give a sheared result.
    expectedRotationAndScale = expectedRotationAndScale * diagonal;
    const Matrix3x3f rotationAndScale = child.GetWorldRotationAndScale();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expectedRotationAndScale[i], rotationAndScale[i], 1e-5f) << i;

    Transform& plain = scope.NewTransform("plain");
    plain.SetLocalRotation(Turn(0, 1, 0, 1.0f));
    // The rotation must not leak into the scale matrix, so a turned but unscaled transform yields
    // the identity.
    EXPECT_EQ(ScaleNone, plain.GetWorldScaleMatrix(scaleMatrix));
    EXPECT_TRUE(MatricesNear(Matrix4x4f::identity, scaleMatrix, 1e-6f));
    root.SetLocalScale(Vector3f(2, 2, 2));
    // For a uniform chain this accessor leaves the scale out and returns the identity, while
    // GetWorldScaleMatrix below does report the 2. The returned type is the same in both.
    EXPECT_EQ(ScaleUniform, root.GetNonUniformWorldScaleMatrix(scaleMatrix));
    EXPECT_TRUE(MatricesNear(Matrix4x4f::identity, scaleMatrix, 1e-6f));
    EXPECT_EQ(ScaleUniform, root.GetWorldScaleMatrix(scaleMatrix));
    expected.SetScale(Vector3f(2, 2, 2));
    EXPECT_TRUE(MatricesNear(expected, scaleMatrix, 1e-5f));
}

TEST_F(TransformMatrixTest, WorldRotationAndScaleWrittenBackKeepsTheLocalScale)
{
    const int count = sizeof(kChain) / sizeof(kChain[0]);
    std::vector<Transform*> chain = BuildChain(scope, kChain, count);
    Transform& leaf = *chain.back();
    const Vector3f before = leaf.GetLocalScale();
    // The ancestors here include non-uniform and mirrored scales, so the setter has to take their
    // share out again to arrive at the leaf's 1.5.
    leaf.SetWorldRotationAndScale(leaf.GetWorldRotationAndScale());
    EXPECT_TRUE(VectorsNear(before, leaf.GetLocalScale(), 1e-4f));

    // A wanted world scale of (4, 4, 4) under a uniform parent of 2 gives a local scale of 2.
    Transform& root = scope.NewTransform("root");
    root.SetLocalTRS(Vector3f(0, 0, 0), Turn(0, 0, 1, 0.6f), Vector3f(2, 2, 2));
    Transform& child = scope.NewTransform("child", false, &root);
    // The child's world rotation is used for the wanted matrix, so the call changes the scale and
    // leaves the rotation as it was.
    Matrix3x3f wanted = QuaternionToMatrix3x3(child.GetRotation());
    Matrix3x3f scale;
    scale.SetScale(Vector3f(4, 4, 4));
    child.SetWorldRotationAndScale(wanted * scale);
    EXPECT_TRUE(VectorsNear(Vector3f(2, 2, 2), child.GetLocalScale(), 1e-5f));
    // The three components found by the conversion must be close enough to each other to be
    // classified as uniform again.
    EXPECT_EQ(ScaleUniform, child.GetLocalTransformType());
}
}
