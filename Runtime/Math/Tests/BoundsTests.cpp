/*
 * Pins down the box, distance and overlap functions with small cases worked out by hand. Touching
 * counts as apart for box against sphere and box against box, but as intersecting for box against
 * planes, and the tables hold cases on exactly those limits. Results of simple arithmetic are
 * compared exactly, while those that pass through a rotation get a tolerance.
 */
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <gtest/gtest.h>

TEST(Bounds, EncapsulateGrowsThroughMinMaxForm)
{
    // The expected values rely on a default box being the single point at the origin: adding (2,
    // 0, 0) spans x from 0 to 2, so centre and extent are both 1.
    AABB box;
    box.Encapsulate(Vector3f(2, 0, 0));
    EXPECT_EQ(box, AABB(Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
    // Now x spans -2 to 2 and y spans 0 to 4, which gives centre (0, 2, 0) and extent (2, 2, 0).
    box.Encapsulate(Vector3f(-2, 4, 0));
    EXPECT_EQ(box, AABB(Vector3f(0, 2, 0), Vector3f(2, 2, 0)));
    box.Encapsulate(Vector3f(0, 1, 0)); // inside: unchanged
    EXPECT_EQ(box, AABB(Vector3f(0, 2, 0), Vector3f(2, 2, 0)));

    // Unlike AABB, a default MinMaxAABB does not contain the origin: the first point becomes both
    // minimum and maximum.
    MinMaxAABB minMax;
    minMax.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_EQ(minMax.m_Min, Vector3f(1, 2, 3));
    EXPECT_EQ(minMax.m_Max, Vector3f(1, 2, 3));
    // Minimum and maximum are centre minus and plus extent, on y for example 1 - 2 = -1 and 1 + 2
    // = 3.
    minMax.FromAABB(AABB(Vector3f(1, 1, 1), Vector3f(1, 2, 3)));
    EXPECT_EQ(minMax.m_Min, Vector3f(0, -1, -2));
    EXPECT_EQ(minMax.m_Max, Vector3f(2, 3, 4));
}

TEST(Bounds, ClosestPointAndSquaredDistance)
{
    const AABB unit(Vector3f::zero, Vector3f(1, 1, 1));
    struct Case { Vector3f p, closest; float sqrDistance; };
    // The fourth case clamps x from -3 to -1 and y from 3 to 1, so the squared distance is 4 + 4 =
    // 8.
    const Case cases[] = {
        {{3, 0, 0}, {1, 0, 0}, 4},
        {{0.5f, -0.25f, 0.9f}, {0.5f, -0.25f, 0.9f}, 0}, // inside: the point itself
        {{1, 1, 1}, {1, 1, 1}, 0},                       // on a corner
        {{-3, 3, 0.5f}, {-1, 1, 0.5f}, 8},
        {{2, -2, -3}, {1, -1, -1}, 1 + 1 + 4},
    };
    for (const Case& c : cases)
    {
        // The starting values match no expected result, so an output left unwritten fails the
        // test.
        Vector3f closest(9, 9, 9);
        float sqrDistance = -1;
        ClosestPointOnAABB(c.p, unit, closest, sqrDistance);
        EXPECT_EQ(closest, c.closest) << c.p;
        EXPECT_EQ(sqrDistance, c.sqrDistance) << c.p;
        EXPECT_EQ(SqrDistancePointAABB(c.p, unit), c.sqrDistance) << c.p;
    }
    // Off-centre box.
    EXPECT_EQ(SqrDistancePointAABB(Vector3f(0, 0, 0), AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1))), 16.0f);
}

TEST(Bounds, TransformOfARotatedBoxIsTheSmallestEnclosingBox)
{
    const AABB unit(Vector3f::zero, Vector3f(1, 1, 1));
    // At 45 degrees each of x and y receives cos + sin = 1.4142135 of the unit extents, while z is
    // unchanged.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), kPI / 4);

    Matrix4x4f m;
    m.SetTR(Vector3f(0, 0, 0), rotation);
    AABB result;
    TransformAABB(unit, m, result);
    EXPECT_TRUE(VectorNear(result.m_Center, Vector3f::zero, 1e-6f));
    EXPECT_TRUE(VectorNear(result.m_Extent, Vector3f(1.4142135f, 1.4142135f, 1.0f), 1e-6f)) << result.m_Extent;

    // Translation and scale: centre as a point, extent through |upper 3x3|.
    m.SetTRS(Vector3f(10, 20, 30), rotation, Vector3f(2, 1, 3));
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 0.5f));
    TransformAABB(box, m, result);
    EXPECT_TRUE(VectorNear(result.m_Center, m.MultiplyPoint3(box.m_Center), 1e-5f));
    // The scale applies before the rotation, so the absolute rows are (2c, s, 0), (2s, c, 0) and
    // (0, 0, 3). Multiplied by the extent (1, 2, 0.5) they give the values expected below.
    const float c = std::cos(kPI / 4), s = std::sin(kPI / 4);
    EXPECT_TRUE(VectorNear(result.m_Extent, Vector3f(2 * c * 1 + s * 2, 2 * s * 1 + c * 2, 1.5f), 1e-5f)) << result.m_Extent;

    // Every transformed corner lies inside the result.
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number choose the sign on x, y and z, which visits all
        // eight corners.
        Vector3f p = box.m_Center + Vector3f(corner & 1 ? 1.f : -1.f, corner & 2 ? 2.f : -2.f, corner & 4 ? 0.5f : -0.5f);
        // Extreme corners lie on the result's faces, so rounding can push them slightly out; 1e-8
        // squared allows a distance of 1e-4.
        EXPECT_LT(SqrDistancePointAABB(m.MultiplyPoint3(p), result), 1e-8f);
    }

    // The 3x3 and quaternion forms agree with the 4x4 form; the inverse undoes the rotation.
    AABB by3x3, rotated, back;
    TransformAABBByMatrix3x3(box, QuaternionToMatrix3x3(rotation), by3x3);
    // The offset is added after the rotation, hence the plain shift by (5, 0, 0) expected of the
    // centre.
    RotateAABB(box, rotation, Vector3f(5, 0, 0), rotated);
    EXPECT_TRUE(VectorNear(rotated.m_Center, by3x3.m_Center + Vector3f(5, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(rotated.m_Extent, by3x3.m_Extent, 1e-6f));
    // Just the centre is compared: the enclosing box grows when turned by 45 degrees, so turning
    // back does not restore the extent.
    InverseRotateAABB(AABB(rotated.m_Center, Vector3f(1, 1, 1)), rotation, Vector3f(5, 0, 0), back);
    EXPECT_TRUE(VectorNear(back.m_Center, box.m_Center, 1e-6f)) << back.m_Center;
}

TEST(Intersection, AABBSphereIsStrict)
{
    const AABB unit(Vector3f::zero, Vector3f(1, 1, 1));
    struct Case { Sphere sphere; bool intersects; };
    const Case cases[] = {
        {{{3, 0, 0}, 2.0f}, false},      // touching a face: distance = radius
        {{{3, 0, 0}, 2.001f}, true},
        {{{0, 0, 0}, 0.0f}, false},      // zero radius never intersects, even inside
        {{{0.5f, 0, 0}, 0.1f}, true},    // inside
        {{{2, 2, 0}, 1.5f}, true},       // near a corner: sqrt(2) < 1.5
        {{{2, 2, 0}, 1.4f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBSphere(unit, c.sphere), c.intersects) << c.sphere.m_Center << " r " << c.sphere.m_Radius;
}

TEST(Intersection, AABBAABBIsStrictOnEveryAxis)
{
    const AABB unit(Vector3f::zero, Vector3f(1, 1, 1));
    struct Case { AABB other; bool intersects; };
    const Case cases[] = {
        {{{2, 0, 0}, {1, 1, 1}}, false},     // touching faces
        {{{1.999f, 0, 0}, {1, 1, 1}}, true},
        {{{-1.5f, 1.5f, 0}, {1, 1, 1}}, true},
        {{{0, 0, -3}, {1, 1, 1}}, false},    // apart on z only
        {{{0, 0, 0}, {0, 0, 0}}, true},      // point inside
    };
    // Both argument orders are tried, since overlap must not depend on which box comes first.
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(unit, c.other), c.intersects) << c.other.m_Center;
        EXPECT_EQ(IntersectAABBAABB(c.other, unit), c.intersects) << c.other.m_Center;
    }
}

TEST(Intersection, AABBPlaneBoundsRejectsOnlyBoxesFullyBehindAPlane)
{
    // A cube of half size 10 around the origin, normals pointing inwards.
    const Plane planes[6] = {{{1, 0, 0}, 10}, {{-1, 0, 0}, 10}, {{0, 1, 0}, 10},
                             {{0, -1, 0}, 10}, {{0, 0, 1}, 10}, {{0, 0, -1}, 10}};
    // A point is inside a plane when normal.point + d >= 0. For the box at x = 11 the second plane
    // gives -11 + 10 + 1 = 0, which is kept; at 11.5 it gives -0.5, which is rejected.
    struct Case { AABB box; bool intersects; };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 1, 1}}, true},
        {{{11, 0, 0}, {1, 1, 1}}, true},     // farthest corner exactly on the plane: s = 0 is kept
        {{{11.5f, 0, 0}, {1, 1, 1}}, false},
        {{{10, 10, 10}, {0.5f, 0.5f, 0.5f}}, true},  // straddles three planes
        {{{0, 0, -12}, {1, 1, 1}}, false},   // behind the fifth plane
        {{{0, 0, 0}, {50, 50, 50}}, true},   // encloses the whole volume
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBPlaneBounds(c.box, planes), c.intersects) << c.box.m_Center;

    // A tilted plane: n = (0.6, 0.8, 0), d = 0; the box's farthest corner along n decides
    // (s = n.centre + |n|.extent).
    const Plane tilted[6] = {{{0.6f, 0.8f, 0}, 0}, {{0, 0, 1}, 100}, {{0, 0, 1}, 100},
                             {{0, 0, 1}, 100}, {{0, 0, 1}, 100}, {{0, 0, 1}, 100}};
    // The other five planes pass by a wide margin, so the tilted one decides alone. Its normal has
    // no z part, so the z extent of 5 adds nothing.
    EXPECT_FALSE(IntersectAABBPlaneBounds(AABB(Vector3f(-3, -1, 0), Vector3f(1, 1, 5)), tilted));    // -2.6 + 1.4 < 0
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(-1, -1, 0), Vector3f(1, 1, 5)), tilted));     // -1.4 + 1.4 = 0
}
