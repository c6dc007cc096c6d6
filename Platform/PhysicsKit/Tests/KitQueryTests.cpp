// The kit's scene queries: rays against primitives and bodies of several shapes, each row matched
// by Bullet's own closest-hit ray test over the same shapes; group masks and the raycast flag per
// shape; rays cut at the scene's bounds; all hits nearest first; exact overlaps (bounds alone are
// not enough); capsule sweeps; and refused arguments.

#include "Platform/PhysicsKit/Tests/ByteStream.h"
#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <cfloat>
#include <iterator>
#include <memory>

namespace PhysicsKitTest
{
namespace
{
Quat AboutZ(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quat{0, 0, std::sin(half), std::cos(half)};
}

// The query scene, made twice: through the kit and as plain Bullet collision objects.
struct Placed
{
    std::unique_ptr<btCollisionShape> shape;
    btTransform transform;
};

class KitQueryTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        box = MakeStatic(Add(Box(1, 1, 1), At(0, 0, 10), 0, new btBoxShape(btVector3(1, 1, 1))), At(0, 0, 10));
        sphere = MakeStatic(Add(Sphere(1), At(5, 0, 10), 8, new btSphereShape(1)), At(5, 0, 10));
        capsule = MakeStatic(Add(Capsule(0.5f, 2), At(-5, 0, 10, AboutZ(30)), 3, new btCapsuleShape(0.5f, 2)),
                             At(-5, 0, 10, AboutZ(30)));
        // One body, two boxes on two layers, one behind the other.
        BoxShapeDesc front = Box(0.5f, 0.5f, 0.5f, At(0, 0, -1));
        front.group = 5;
        BoxShapeDesc back = Box(0.5f, 0.5f, 0.5f, At(0, 0, 1));
        back.group = 6;
        body = MakeDynamic({&front, &back}, At(0, 0, 20));
        body->RaiseBodyFlag(kBodyKinematic);
        Placed frontRaw{std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f))),
                        btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 19))};
        Placed backRaw{std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f))),
                       btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 21))};
        raw.push_back(std::move(frontRaw));
        groups.push_back(5);
        raw.push_back(std::move(backRaw));
        groups.push_back(6);
        // A trigger that rays do not see.
        SphereShapeDesc trigger = Sphere(1);
        trigger.shapeFlags |= kTriggerEnable | kShapeDisableRaycasting;
        MakeStatic(trigger, At(0, 0, 5));
    }

    const ShapeDesc& Add(ShapeDesc&& desc, const Pose& pose, std::uint16_t group, btCollisionShape* bullet)
    {
        descs.emplace_back(CopyOf(desc));
        descs.back()->group = group;
        raw.push_back(Placed{std::unique_ptr<btCollisionShape>(bullet), ToTransform(pose)});
        groups.push_back(group);
        return *descs.back();
    }

    static std::unique_ptr<ShapeDesc> CopyOf(const ShapeDesc& desc) { return std::unique_ptr<ShapeDesc>(new ShapeDesc(desc)); }

    static btTransform ToTransform(const Pose& pose)
    {
        return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                           btVector3(pose.position.x, pose.position.y, pose.position.z));
    }

    // Bullet's closest hit over the placed shapes in the mask: distance and normal, or false.
    bool RawClosest(const Ray& ray, std::uint32_t mask, float maxDistance, float& distance, btVector3& normal)
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btCollisionWorld world(&dispatcher, &broadphase, &configuration);
        std::vector<std::unique_ptr<btCollisionObject>> objects;
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            if ((mask & (1u << groups[i])) == 0)
                continue;
            objects.emplace_back(new btCollisionObject());
            objects.back()->setCollisionShape(raw[i].shape.get());
            objects.back()->setWorldTransform(raw[i].transform);
            world.addCollisionObject(objects.back().get());
        }
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * maxDistance;
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.rayTest(from, to, callback);
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
        if (!callback.hasHit())
            return false;
        distance = callback.m_closestHitFraction * maxDistance;
        normal = callback.m_hitNormalWorld;
        return true;
    }

    Shape* FirstShape(Actor* actor, int index = 0) { return actor->GetShapes()[index]; }

    std::vector<std::unique_ptr<ShapeDesc>> descs;
    std::vector<Placed> raw;
    std::vector<std::uint16_t> groups;
    Actor* box = nullptr;
    Actor* sphere = nullptr;
    Actor* capsule = nullptr;
    Actor* body = nullptr;
};

TEST_F(KitQueryTest, ClosestRayHitsTheShapeBulletHitsWithItsDistanceAndNormal)
{
    struct Row
    {
        Vec3 origin, direction;
        std::uint32_t mask;
        const char* shape;  // "box", "sphere", "capsule", "front", "back" or null
    };
    const Row rows[] = {
        {{0, 0, 0}, {0, 0, 1}, 0xFFFFFFFFu, "box"},           // through the trigger, which rays skip
        {{0, 0, 0}, {0, 0, 1}, 1u << 8, nullptr},
        {{0, 0, 0}, {0, 0, 1}, 0u, nullptr},
        {{5, 0, 0}, {0, 0, 1}, 1u << 8, "sphere"},
        {{5, 0.5f, 0}, {0, 0, 1}, 0xFFFFFFFFu, "sphere"},
        {{-5, 5, 10}, {0, -1, 0}, 0xFFFFFFFFu, "capsule"},     // the turned capsule's upper end
        {{-8, 0.3f, 10}, {1, 0, 0}, 0xFFFFFFFFu, "capsule"},
        {{0, 0, 15}, {0, 0, 1}, 0xFFFFFFFFu, "front"},
        {{0, 0, 15}, {0, 0, 1}, 1u << 6, "back"},             // the body's front part is on layer 5
        {{0, 0.2f, 30}, {0, 0, -1}, 1u << 5, "front"},
        {{3, 0, 10}, {-1, 0, 0}, ~(1u << 0), "capsule"},      // past the box on layer 0
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.shape != nullptr ? row.shape : "nothing") + " from (" +
                     std::to_string(row.origin.x) + ", " + std::to_string(row.origin.y) + ", " +
                     std::to_string(row.origin.z) + ")");
        const Ray ray{row.origin, row.direction};
        RaycastHit hit;
        Shape* shape = scene->RaycastClosestShape(ray, kAllShapes, hit, row.mask, 100.0f);
        float distance = 0;
        btVector3 normal;
        const bool rawHit = RawClosest(ray, row.mask, 100.0f, distance, normal);
        EXPECT_EQ(row.shape != nullptr, rawHit);
        if (row.shape == nullptr)
        {
            EXPECT_EQ(nullptr, shape);
            continue;
        }
        const std::string name = row.shape;
        Shape* expected = name == "box"       ? FirstShape(box)
                          : name == "sphere"  ? FirstShape(sphere)
                          : name == "capsule" ? FirstShape(capsule)
                          : name == "front"   ? FirstShape(body, 0)
                                              : FirstShape(body, 1);
        ASSERT_EQ(expected, shape);
        EXPECT_EQ(expected, hit.shape);
        EXPECT_NEAR(distance, hit.distance, 1e-4f);
        EXPECT_NEAR(normal.x(), hit.worldNormal.x, 1e-4f);
        EXPECT_NEAR(normal.y(), hit.worldNormal.y, 1e-4f);
        EXPECT_NEAR(normal.z(), hit.worldNormal.z, 1e-4f);
        EXPECT_NEAR(row.origin.z + row.direction.z * hit.distance, hit.worldImpact.z, 1e-4f);
        EXPECT_EQ(0u, hit.faceID);
        EXPECT_EQ(0.0f, hit.u);
        EXPECT_EQ(0.0f, hit.v);
        EXPECT_EQ(rawHit, scene->RaycastAnyShape(ray, kAllShapes, row.mask, 100.0f));
    }
    EXPECT_TRUE(output.errors.empty());
}

TEST_F(KitQueryTest, AnEndlessRayIsCutAtTheSceneAndStillReachesItsFarEnd)
{
    MakeStatic(Box(5, 5, 1), At(0, 0, 10000));
    RaycastHit hit;
    EXPECT_EQ(FirstShape(box), scene->RaycastClosestShape({{0, 0, 0}, {0, 0, 1}}, kAllShapes, hit, ~0u, FLT_MAX));
    EXPECT_NEAR(9.0f, hit.distance, 1e-3f);
    Shape* far = scene->RaycastClosestShape({{0, 3, 0}, {0, 0, 1}}, kAllShapes, hit, ~0u, FLT_MAX);
    ASSERT_NE(nullptr, far);
    EXPECT_NEAR(9999.0f, hit.distance, 1e-3f);
    EXPECT_TRUE(output.errors.empty());
}

class HitCollector : public RaycastReport
{
public:
    bool OnHit(const RaycastHit& hit) override
    {
        hits.push_back(hit);
        return true;
    }
    std::vector<RaycastHit> hits;
};

// Far along a ray the hit is worked out again exactly: each shape kind against the distance
// worked out by hand, its pose turned where the shape's axis matters.
class FarHitTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ASSERT_TRUE(InitCooking(nullptr, &output));
    }
    void TearDown() override
    {
        KitTest::TearDown();
        CloseCooking();
    }

    // A square of side 2 about the origin, sloping: z = x / 2.
    TriangleMesh* SlopedSquare()
    {
        static const float vertices[] = {-1, -1, -0.5f, 1, -1, 0.5f, 1, 1, 0.5f, -1, 1, -0.5f};
        static const std::uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
        TriangleMeshDesc desc;
        desc.numVertices = 4;
        desc.numTriangles = 2;
        desc.points = vertices;
        desc.triangles = triangles;
        ByteStream stream;
        return CookTriangleMesh(desc, stream) ? sdk->CreateTriangleMesh(stream) : nullptr;
    }
};

TEST_F(FarHitTest, FarHitsOnEveryShapeKindLieWhereTheGeometrySaysToAThousandth)
{
    TriangleMeshShapeDesc square;
    square.triangleMesh = SlopedSquare();
    ASSERT_NE(nullptr, square.triangleMesh);
    const Quat turnedAboutY{0, 0.38268343f, 0, 0.92387953f};  // 45 degrees
    const Quat lyingAlongX{0, 0, 0.70710678f, 0.70710678f};  // capsule axis turned onto x
    struct Row
    {
        const char* name;
        const ShapeDesc& shape;
        Pose pose;
        Vec3 origin;
        float distance;
    };
    const BoxShapeDesc box = Box(1, 2, 3), cube = Box(1, 1, 1);
    const SphereShapeDesc sphere = Sphere(2);
    const CapsuleShapeDesc capsule = Capsule(0.5f, 2);
    const Row rows[] = {
        {"box face", box, At(0, 0, 1000), {0.5f, 1.5f, 0}, 997.0f},
        {"turned cube", cube, At(10, 0, 1000, turnedAboutY), {10.3f, 0, 0}, 1000.0f - 1.41421356f + 0.3f},
        {"sphere", sphere, At(20, 0, 5000), {21, 0, 0}, 5000.0f - 1.7320508f},
        {"capsule side", capsule, At(30, 0, 2000), {30.3f, 0.5f, 0}, 2000.0f - 0.4f},
        {"capsule end", capsule, At(40, 0, 3000, lyingAlongX), {41.2f, 0.3f, 0}, 3000.0f - 0.34641016f},
        {"sloped mesh", square, At(50, 0, 8000), {50.4f, 0.2f, 0}, 8000.2f},
    };
    std::vector<Shape*> shapes;
    for (const Row& row : rows)
    {
        Actor* actor = MakeStatic(row.shape, row.pose);
        ASSERT_NE(nullptr, actor) << row.name;
        shapes.push_back(actor->GetShapes()[0]);
    }
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        RaycastHit hit;
        EXPECT_EQ(shapes[i], scene->RaycastClosestShape({row.origin, {0, 0, 1}}, kAllShapes, hit, ~0u, FLT_MAX));
        EXPECT_NEAR(row.distance, hit.distance, 1e-3f);
        EXPECT_NEAR(row.distance, hit.worldImpact.z, 1e-3f);
        EXPECT_NEAR(row.origin.x, hit.worldImpact.x, 1e-3f);
        HitCollector all;
        ASSERT_EQ(1u, scene->RaycastAllShapes({row.origin, {0, 0, 1}}, all, kAllShapes, ~0u, FLT_MAX));
        EXPECT_NEAR(row.distance, all.hits[0].distance, 1e-3f);
    }
    // The mesh hit's place in its triangle follows the exact point: (50.4, 0.2) in triangle 0, whose
    // corners are (-1, -1), (1, -1) and (1, 1) about the square's centre.
    RaycastHit hit;
    scene->RaycastClosestShape({rows[5].origin, {0, 0, 1}}, kAllShapes, hit, ~0u, FLT_MAX);
    EXPECT_EQ(0u, hit.faceID);
    EXPECT_NEAR(0.1f, hit.u, 1e-4f);
    EXPECT_NEAR(0.6f, hit.v, 1e-4f);
    EXPECT_TRUE(output.errors.empty()) << testing::PrintToString(output.errors);
}

// Many objects made at the origin and only then placed, the way a scene is often built, are found
// where they were placed, and the world goes on working after the rebuild this leads to.
TEST_F(KitQueryTest, ObjectsMadeTogetherAndThenPlacedAreFoundWherePlaced)
{
    const BoxShapeDesc small = Box(0.4f, 0.4f, 0.4f);
    std::vector<Actor*> boxes;
    for (int i = 0; i < 150; ++i)
        boxes.push_back(MakeStatic(small, At(100, 0, 0)));
    for (int i = 0; i < 150; ++i)
        boxes[i]->SetGlobalPosition(Vec3{100.0f + 2.0f * (i % 15), 0.0f, 2.0f * (i / 15)});
    for (int i = 0; i < 150; ++i)
    {
        RaycastHit hit;
        const Vec3 above{100.0f + 2.0f * (i % 15) + 0.3f, 5.0f, 2.0f * (i / 15) - 0.3f};
        ASSERT_EQ(boxes[i]->GetShapes()[0], scene->RaycastClosestShape({above, {0, -1, 0}}, kAllShapes, hit, ~0u, 10.0f))
            << "box " << i;
        EXPECT_NEAR(4.6f, hit.distance, 1e-3f);
    }
    // Moved again after the rebuild: gone from its old place, found at the new one.
    boxes[0]->SetGlobalPosition(Vec3{150, 0, 50});
    EXPECT_FALSE(scene->RaycastAnyShape({{100, 5, 0}, {0, -1, 0}}, kAllShapes, ~0u, 10.0f));
    EXPECT_TRUE(scene->RaycastAnyShape({{150, 5, 50}, {0, -1, 0}}, kAllShapes, ~0u, 10.0f));
    // A ball dropped on one of them comes to rest on it.
    const SphereShapeDesc ball = Sphere(0.25f);
    Actor* dropped = MakeDynamic(ball, At(110, 2, 4));
    Step(120);
    EXPECT_NEAR(0.65f, dropped->GetGlobalPosition().y, 0.02f);
    EXPECT_TRUE(output.errors.empty()) << testing::PrintToString(output.errors);
}


TEST_F(KitQueryTest, AllHitsComeNearestFirstAndRespectTheMask)
{
    HitCollector all;
    EXPECT_EQ(3u, scene->RaycastAllShapes({{0, 0, 40}, {0, 0, -1}}, all, kAllShapes, ~0u, 100.0f));
    ASSERT_EQ(3u, all.hits.size());
    EXPECT_EQ(FirstShape(body, 1), all.hits[0].shape);
    EXPECT_NEAR(18.5f, all.hits[0].distance, 1e-4f);
    EXPECT_EQ(FirstShape(body, 0), all.hits[1].shape);
    EXPECT_NEAR(20.5f, all.hits[1].distance, 1e-4f);
    EXPECT_EQ(FirstShape(box), all.hits[2].shape);
    EXPECT_NEAR(29.0f, all.hits[2].distance, 1e-4f);

    HitCollector some;
    scene->RaycastAllShapes({{0, 0, 40}, {0, 0, -1}}, some, kAllShapes, (1u << 0) | (1u << 5), 100.0f);
    ASSERT_EQ(2u, some.hits.size());
    EXPECT_EQ(FirstShape(body, 0), some.hits[0].shape);
    EXPECT_EQ(FirstShape(box), some.hits[1].shape);

    // A shorter ray stops before the box.
    HitCollector shortRay;
    scene->RaycastAllShapes({{0, 0, 40}, {0, 0, -1}}, shortRay, kAllShapes, ~0u, 25.0f);
    EXPECT_EQ(2u, shortRay.hits.size());
}

// A trigger's raycast flag decides alone whether rays see it.
TEST_F(KitQueryTest, TriggersAreSeenByRaysOnlyWithoutTheRaycastFlag)
{
    SphereShapeDesc seen = Sphere(1);
    seen.shapeFlags |= kTriggerEnable;
    Actor* trigger = MakeStatic(seen, At(0, 0, 3));
    RaycastHit hit;
    EXPECT_EQ(FirstShape(trigger), scene->RaycastClosestShape({{0, 0, 0}, {0, 0, 1}}, kAllShapes, hit, ~0u, 100.0f));
    EXPECT_NEAR(2.0f, hit.distance, 1e-4f);
    FirstShape(trigger)->SetFlag(kShapeDisableRaycasting, true);
    EXPECT_EQ(FirstShape(box), scene->RaycastClosestShape({{0, 0, 0}, {0, 0, 1}}, kAllShapes, hit, ~0u, 100.0f));
}

class CandidateCollector : public ShapeReport
{
public:
    bool OnEvent(std::uint32_t count, Shape* const* shapes) override
    {
        candidates.insert(candidates.end(), shapes, shapes + count);
        return true;
    }
    std::vector<Shape*> candidates;
};

// A box turned 45 degrees: its bounds reach a sphere its faces do not.
TEST_F(KitQueryTest, OverlapsAreExactWhereBoundsOnlyAreTouched)
{
    const float reach = std::sqrt(2.0f);  // the turned box's corner along x
    Actor* turned = MakeStatic(Box(1, 1, 1), At(20, 0, 0, AboutZ(45)));
    const PhysicsKit::Sphere nearCorner{{20 + 1.0f + 0.25f, 1.0f + 0.25f, 0}, 0.3f};  // inside the bounds only
    const PhysicsKit::Sphere onFace{{20 + reach + 0.2f, 0, 0}, 0.3f};
    EXPECT_FALSE(scene->CheckOverlapSphere(nearCorner, kAllShapes, ~0u));
    EXPECT_TRUE(scene->CheckOverlapSphere(onFace, kAllShapes, ~0u));
    EXPECT_FALSE(scene->CheckOverlapSphere(onFace, kAllShapes, ~1u));

    CandidateCollector candidates;
    EXPECT_EQ(1u, scene->OverlapSphereShapes(nearCorner, kAllShapes, candidates, ~0u));
    ASSERT_EQ(1u, candidates.candidates.size());
    EXPECT_EQ(FirstShape(turned), candidates.candidates[0]);
    EXPECT_FALSE(candidates.candidates[0]->CheckOverlapSphere(nearCorner));
    EXPECT_TRUE(candidates.candidates[0]->CheckOverlapSphere(onFace));

    // A capsule lying along z beside the box, then reaching into it.
    EXPECT_FALSE(scene->CheckOverlapCapsule({{20 + reach + 0.4f, 0, -3}, {20 + reach + 0.4f, 0, 3}, 0.3f}, kAllShapes, ~0u));
    EXPECT_TRUE(scene->CheckOverlapCapsule({{20 + reach + 0.4f, 0, -3}, {20 + reach - 0.2f, 0, 3}, 0.3f}, kAllShapes, ~0u));
    // Shapes of one body are tested one by one, with their own layers.
    EXPECT_TRUE(scene->CheckOverlapSphere({{0, 0, 21.6f}, 0.2f}, kAllShapes, 1u << 6));
    EXPECT_FALSE(scene->CheckOverlapSphere({{0, 0, 21.6f}, 0.2f}, kAllShapes, 1u << 5));
}

TEST_F(KitQueryTest, CapsuleSweepReportsTheFractionAndContactOfTheFirstShape)
{
    SweepHit hit;
    // Through the trigger at z = 5, which sweeps pass. A capsule of radius 0.5 standing at z = 0 moved 10 along z: it meets the box's face at 9 - 0.5.
    ASSERT_EQ(1u, scene->LinearCapsuleSweep({{0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f}, {0, 0, 10}, 3, hit, 1u << 0));
    EXPECT_EQ(FirstShape(box), hit.hitShape);
    EXPECT_NEAR(0.85f, hit.t, 1e-3f);
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-3f);
    EXPECT_NEAR(9.0f, hit.point.z, 1e-2f);
    EXPECT_EQ(0u, scene->LinearCapsuleSweep({{0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f}, {0, 0, 8}, 3, hit, 1u << 0));
    EXPECT_EQ(0u, scene->LinearCapsuleSweep({{0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f}, {0, 0, 10}, 3, hit, 1u << 8));
}

TEST_F(KitQueryTest, BadQueriesAreRefusedNamingTheCallAndHitNothing)
{
    RaycastHit hit;
    const float nan = std::nanf("");
    EXPECT_EQ(nullptr, scene->RaycastClosestShape({{0, 0, 0}, {0, 0, 1}}, kAllShapes, hit, ~0u, 0.0f));
    EXPECT_TRUE(output.HasErrorContaining("Scene::RaycastClosestShape"));
    EXPECT_FALSE(scene->RaycastAnyShape({{0, 0, 0}, {0, 0, 1}}, kAllShapes, ~0u, -1.0f));
    EXPECT_FALSE(scene->RaycastAnyShape({{0, 0, 0}, {nan, 0, 1}}, kAllShapes, ~0u, 100.0f));
    EXPECT_FALSE(scene->RaycastAnyShape({{0, 0, 0}, {0, 0, 0}}, kAllShapes, ~0u, 100.0f));
    EXPECT_TRUE(output.HasErrorContaining("Scene::RaycastAnyShape"));
    HitCollector all;
    EXPECT_EQ(0u, scene->RaycastAllShapes({{INFINITY, 0, 0}, {0, 0, 1}}, all, kAllShapes, ~0u, 100.0f));
    EXPECT_FALSE(scene->CheckOverlapSphere({{0, 0, 10}, -1.0f}, kAllShapes, ~0u));
    EXPECT_FALSE(scene->CheckOverlapCapsule({{0, 0, 10}, {0, nan, 10}, 1.0f}, kAllShapes, ~0u));
    SweepHit sweep;
    EXPECT_EQ(0u, scene->LinearCapsuleSweep({{0, 0, 0}, {0, 1, 0}, 0.5f}, {0, 0, INFINITY}, 3, sweep, ~0u));
    EXPECT_TRUE(output.HasErrorContaining("Scene::LinearCapsuleSweep"));
    EXPECT_EQ(8u, output.errors.size());
}
} // namespace
} // namespace PhysicsKitTest
