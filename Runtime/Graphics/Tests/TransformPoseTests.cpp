// Transform local and world pose: world values derived along the chain, setters that produce a
// wanted world value, points and directions both ways, Euler angles and rotations about axes.

#include "Runtime/Graphics/Tests/TransformTestSupport.h"

#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every test starts from a three-level chain in which each level has its own rotation and the
// upper two also scale, so a wrong order of scaling, turning and moving changes the result. Only
// leaf carries a recorder, so the change log can hold entries for leaf alone.
class TransformPoseTest : public ::testing::Test
{
protected:
    // root (translated, rotated, scaled) / middle (non-uniform) / leaf.
    void SetUp() override
    {
        root = &scope.NewTransform("root");
        root->SetLocalTRS(Vector3f(1, -2, 3), Turn(0, 1, 0, 0.8f), Vector3f(2, 2, 2));
        middle = &scope.NewTransform("middle", false, root);
        middle->SetLocalTRS(Vector3f(0, 1, 0), Turn(1, 0, 1, -0.5f), Vector3f(1, 3, 0.5f));
        leaf = &scope.NewTransform("leaf", true, middle);
        leaf->SetLocalTRS(Vector3f(2, 0, -1), Turn(0, 0, 1, 1.2f), Vector3f(1, 1, 1));
        // The SetLocalTRS call on leaf comes after the last clear inside NewTransform, so the log
        // is emptied again and a test counts only its own changes.
        TransformChangeLog().clear();
    }

    // The axis may have any length but zero, because it is normalised here; the angle is in
    // radians.
    static Quaternionf Turn(float x, float y, float z, float radians)
    {
        return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), radians);
    }

    // The scope deletes the transforms, and the three pointers below only borrow them.
    TransformTestScope scope;
    Transform* root = nullptr;
    Transform* middle = nullptr;
    Transform* leaf = nullptr;
};

TEST_F(TransformPoseTest, WorldPoseFollowsTheChain)
{
    Vector3f expected = leaf->GetLocalPosition();
    Quaternionf expectedRotation = leaf->GetLocalRotation();
    // Climbs from leaf to root. At each ancestor the point is scaled, then rotated, then moved,
    // and the ancestor's rotation is multiplied on the left.
    for (const Transform* a : {middle, root})
    {
        expected = RotateVectorByQuaternion(a->GetLocalRotation(), Scale(expected, a->GetLocalScale())) +
                   a->GetLocalPosition();
        expectedRotation = a->GetLocalRotation() * expectedRotation;
    }
    EXPECT_TRUE(VectorsNear(expected, leaf->GetPosition(), 1e-5f));
    EXPECT_TRUE(RotationsNear(expectedRotation, leaf->GetRotation(), 1e-6f));

    Vector3f position;
    Quaternionf rotation;
    leaf->GetPositionAndRotation(position, rotation);
    // Both ways of reading the pose are compared with ==, without a tolerance.
    EXPECT_EQ(leaf->GetPosition(), position);
    EXPECT_EQ(leaf->GetRotation(), rotation);
    EXPECT_EQ(root->GetLocalPosition(), root->GetPosition());
}

TEST_F(TransformPoseTest, PointsAndDirectionsRoundTrip)
{
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 2, 3), Vector3f(-5, 0.5f, 7)};
    for (const Vector3f& p : points)
    {
        EXPECT_TRUE(VectorsNear(p, leaf->InverseTransformPoint(leaf->TransformPoint(p)), 1e-4f));
        EXPECT_TRUE(VectorsNear(p, middle->TransformPoint(middle->InverseTransformPoint(p)), 1e-4f));
        EXPECT_TRUE(VectorsNear(leaf->GetLocalToWorldMatrix().MultiplyPoint3(p), leaf->TransformPoint(p), 1e-4f));
        // Directions ignore scale and translation.
        const Vector3f d = leaf->TransformDirection(p);
        // The expected value uses the world rotation alone; the scale of 2 on root or (1, 3, 0.5)
        // on middle would show up here if it leaked in.
        EXPECT_TRUE(VectorsNear(RotateVectorByQuaternion(leaf->GetRotation(), p), d, 1e-5f));
        EXPECT_TRUE(VectorsNear(p, leaf->InverseTransformDirection(d), 1e-5f));
    }
}

TEST_F(TransformPoseTest, ZeroScaleAxesMapToZero)
{
    // A scale of 0 cannot be undone: x goes from 3 to 0 on the way out, and the way back must give
    // 0 instead of dividing by zero. On y the 1 is doubled, then halved back to 1.
    middle->SetLocalScale(Vector3f(0, 2, 2));
    const Vector3f local = middle->InverseTransformPoint(middle->TransformPoint(Vector3f(3, 1, 1)));
    EXPECT_EQ(0.0f, local.x);
    EXPECT_TRUE(std::isfinite(local.y) && std::isfinite(local.z));
    EXPECT_NEAR(1.0f, local.y, 1e-4f);
}

// The world setters store the local values that give back the wanted world values.
TEST_F(TransformPoseTest, WorldSettersHitTheWantedPose)
{
    const Vector3f wantedPosition(4, 5, -6);
    const Quaternionf wantedRotation = Turn(1, 2, 3, 2.5f);

    leaf->SetPosition(wantedPosition);
    EXPECT_TRUE(VectorsNear(wantedPosition, leaf->GetPosition(), 1e-4f));
    leaf->SetRotation(wantedRotation);
    EXPECT_TRUE(RotationsNear(wantedRotation, leaf->GetRotation(), 1e-5f));
    // Turning leaf must leave the world position set before it alone.
    EXPECT_TRUE(VectorsNear(wantedPosition, leaf->GetPosition(), 1e-4f));

    // Moving middle carries leaf along, so the setters called on leaf after this must work from
    // the new parent pose.
    middle->SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf::identity);
    EXPECT_TRUE(VectorsNear(Vector3f(0, 0, 0), middle->GetPosition(), 1e-5f));
    EXPECT_TRUE(RotationsNear(Quaternionf::identity, middle->GetRotation(), 1e-5f));
    EXPECT_NEAR(1.0f, Magnitude(middle->GetLocalRotation()), 1e-6f);

    leaf->SetPositionAndRotationWithoutNotification(wantedPosition, wantedRotation);
    EXPECT_TRUE(VectorsNear(wantedPosition, leaf->GetPosition(), 1e-4f));
    EXPECT_TRUE(RotationsNear(wantedRotation, leaf->GetRotation(), 1e-5f));
    leaf->SetPositionWithoutNotification(Vector3f(1, 1, 1));
    EXPECT_TRUE(VectorsNear(Vector3f(1, 1, 1), leaf->GetPosition(), 1e-4f));
    // SetPosition on leaf gives 1, SetRotation gives 2, and moving and turning its parent gives 3.
    // The two calls without notification add no entry.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), MasksReceivedBy("leaf"));

    root->SetPosition(Vector3f(9, 9, 9));
    EXPECT_EQ(Vector3f(9, 9, 9), root->GetLocalPosition());
}

TEST_F(TransformPoseTest, LocalRotationIsStoredNormalised)
{
    // A zero quaternion has no direction to normalise, so identity is stored.
    leaf->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, leaf->GetLocalRotation());
    // The length is 5, the root of 9 + 16, so the parts become 3 / 5 and 4 / 5.
    leaf->SetLocalRotation(Quaternionf(0, 3, 0, 4));
    EXPECT_EQ(Quaternionf(0, 0.6f, 0, 0.8f), leaf->GetLocalRotation());
    leaf->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1e-6f), Vector3f(1, 1, 1));
    EXPECT_EQ(Quaternionf::identity, leaf->GetLocalRotation());
}

TEST_F(TransformPoseTest, EulerAnglesInDegrees)
{
    leaf->SetLocalEulerAngles(Vector3f(90, 0, 0));
    EXPECT_TRUE(RotationsNear(AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2), leaf->GetLocalRotation(), 1e-6f));

    // The angles themselves are compared, not the rotation they stand for, so 350 must come back
    // as 350 and not as -10.
    const Vector3f angles[] = {Vector3f(30, 45, 60), Vector3f(10, 350, 200), Vector3f(0, 0, 0)};
    for (const Vector3f& a : angles)
    {
        leaf->SetLocalEulerAngles(a);
        EXPECT_TRUE(VectorsNear(a, leaf->GetLocalEulerAngles(), 2e-3f)) << a.x << ", " << a.y << ", " << a.z;
    }
}

TEST_F(TransformPoseTest, RotationsAboutAnAxisKeepThePosition)
{
    const Vector3f position = leaf->GetPosition();
    const Quaternionf before = leaf->GetRotation();
    // The axis has length 2 but the expected turn uses a unit axis, so the length must not affect
    // the angle.
    leaf->RotateAround(Vector3f(0, 2, 0), 0.75f);
    EXPECT_TRUE(VectorsNear(position, leaf->GetPosition(), 1e-5f));
    // The world rotation turned about the world y axis.
    EXPECT_TRUE(RotationsNear(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.75f) * before, leaf->GetRotation(), 1e-5f));

    // The turn is multiplied on the left of the local rotation, so its axis is read in the space
    // of the parent, not in leaf's own turned axes.
    const Quaternionf local = leaf->GetLocalRotation();
    leaf->RotateAroundLocal(Vector3f(0, 0, 3), -0.4f);
    EXPECT_TRUE(
        RotationsNear(AxisAngleToQuaternion(Vector3f(0, 0, 1), -0.4f) * local, leaf->GetLocalRotation(), 1e-6f));
    EXPECT_TRUE(VectorsNear(position, leaf->GetPosition(), 1e-5f));
}
}
