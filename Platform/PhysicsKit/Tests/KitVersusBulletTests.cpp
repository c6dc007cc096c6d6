// The kit against plain Bullet and against the hand formulas: bodies dropped on a static box end
// where the same scene built from raw Bullet calls ends, free fall follows the integrator's sum,
// and a body spun about an off-centre centre of mass keeps that centre still.

#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace PhysicsKitTest
{
namespace
{
const int kDropSteps = 300;

// The same scene made directly with Bullet, set up the way the kit documents its mapping: one step
// per call, the kit's default solver iterations, sleep thresholds and delay, friction 0.6 combined
// by multiplying with a ground of friction 1, angular damping 0.05 per second.
class RawBulletScene
{
public:
    RawBulletScene()
        : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        m_World.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        m_World.getSolverInfo().m_numIterations = 4;
        m_World.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    }

    ~RawBulletScene()
    {
        for (auto& body : m_Bodies)
            m_World.removeRigidBody(body.get());
    }

    void AddGround(btCollisionShape* shape, const btTransform& pose)
    {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape, btVector3(0, 0, 0));
        info.m_friction = 1.0f;
        m_Bodies.emplace_back(new btRigidBody(info));
        m_Bodies.back()->setWorldTransform(pose);
        m_World.addRigidBody(m_Bodies.back().get());
    }

    // A body of mass 1 whose centre of mass sits at principal in its actor frame.
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& actorPose, const btTransform& principal,
                         const btVector3& inertia)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        info.m_angularDamping = 1.0f - std::exp(-0.05f);
        info.m_linearSleepingThreshold = 0.15f;
        info.m_angularSleepingThreshold = 0.14f;
        m_Bodies.emplace_back(new btRigidBody(info));
        m_Bodies.back()->setWorldTransform(actorPose * principal);
        m_Bodies.back()->setInterpolationWorldTransform(actorPose * principal);
        m_World.addRigidBody(m_Bodies.back().get());
        return m_Bodies.back().get();
    }

    void Step()
    {
        const btScalar saved = gDeactivationTime;
        gDeactivationTime = 0.39999998f;
        m_World.stepSimulation(kStep, 0, kStep);
        gDeactivationTime = saved;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;

private:
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    std::vector<std::unique_ptr<btRigidBody>> m_Bodies;
};

btTransform ToBt(const Pose& pose)
{
    return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w).normalized(),
                       btVector3(pose.position.x, pose.position.y, pose.position.z));
}

btCollisionShape* MakeBulletShape(const ShapeDesc& desc)
{
    switch (desc.type)
    {
    case kShapeBox:
        return new btBoxShape(btVector3(desc.dimensions.x, desc.dimensions.y, desc.dimensions.z));
    case kShapeSphere:
        return new btSphereShape(desc.radius);
    default:
        return new btCapsuleShape(desc.radius, desc.height);
    }
}

float Volume(const ShapeDesc& desc)
{
    const float pi = 3.14159265358979f;
    switch (desc.type)
    {
    case kShapeBox:
        return 8.0f * desc.dimensions.x * desc.dimensions.y * desc.dimensions.z;
    case kShapeSphere:
        return 4.0f / 3.0f * pi * desc.radius * desc.radius * desc.radius;
    default:
        return pi * desc.radius * desc.radius * desc.height + 4.0f / 3.0f * pi * desc.radius * desc.radius * desc.radius;
    }
}

// Drops the shapes as one raw Bullet body of mass 1 and answers its actor pose after the steps.
Pose DropWithRawBullet(const std::vector<const ShapeDesc*>& shapes, const Pose& start)
{
    RawBulletScene raw;
    raw.shapes.emplace_back(new btBoxShape(btVector3(10.0f, 0.5f, 10.0f)));
    raw.AddGround(raw.shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));

    btTransform principal;
    btVector3 inertia;
    btCollisionShape* bodyShape;
    if (shapes.size() == 1)
    {
        raw.shapes.emplace_back(MakeBulletShape(*shapes[0]));
        principal = ToBt(shapes[0]->localPose);
        bodyShape = raw.shapes.back().get();
        bodyShape->calculateLocalInertia(1.0f, inertia);
    }
    else
    {
        float volume = 0.0f;
        for (const ShapeDesc* shape : shapes)
            volume += Volume(*shape);
        std::vector<btScalar> masses;
        btCompoundShape layout(false);
        for (const ShapeDesc* shape : shapes)
        {
            raw.shapes.emplace_back(MakeBulletShape(*shape));
            layout.addChildShape(ToBt(shape->localPose), raw.shapes.back().get());
            masses.push_back(1.0f * (Volume(*shape) / volume));
        }
        layout.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        btCompoundShape* compound = new btCompoundShape(false, static_cast<int>(shapes.size()));
        for (int i = 0; i < layout.getNumChildShapes(); ++i)
            compound->addChildShape(principal.inverse() * layout.getChildTransform(i), layout.getChildShape(i));
        raw.shapes.emplace_back(compound);
        bodyShape = compound;
    }
    btRigidBody* body = raw.AddBody(bodyShape, ToBt(start), principal, inertia);
    for (int i = 0; i < kDropSteps; ++i)
        raw.Step();
    const btTransform actor = body->getWorldTransform() * principal.inverse();
    const btQuaternion q = actor.getRotation();
    return Pose{Quat{q.x(), q.y(), q.z(), q.w()}, Vec3{actor.getOrigin().x(), actor.getOrigin().y(), actor.getOrigin().z()}};
}

using KitVersusBulletTest = KitTest;

TEST_F(KitVersusBulletTest, DroppedBodiesComeToRestWhereRawBulletPutsThem)
{
    const BoxShapeDesc box = Box(0.5f, 0.5f, 0.5f);
    const SphereShapeDesc sphere = Sphere(0.5f);
    const CapsuleShapeDesc capsule = Capsule(0.4f, 1.0f, At(0.0f, 0.0f, 0.0f, Quat{0.0f, 0.0f, 0.70710677f, 0.70710677f}));
    const BoxShapeDesc offsetBox = Box(0.5f, 0.25f, 0.5f, At(0.6f, 0.0f, 0.0f));
    const SphereShapeDesc offsetSphere = Sphere(0.3f, At(-0.5f, 0.1f, 0.2f));
    struct Case
    {
        const char* name;
        std::vector<const ShapeDesc*> shapes;
    };
    const Case cases[] = {
        {"sphere", {&sphere}},
        {"box", {&box}},
        {"capsule lying along x", {&capsule}},
        {"box and sphere off the actor origin", {&offsetBox, &offsetSphere}},
    };
    // Slightly turned, so that the bodies tip and roll before they rest.
    const Pose start = At(0.2f, 2.0f, -0.1f, Quat{0.0499792f, 0.0f, 0.0499792f, 0.9975021f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeGround();
        Actor* body = MakeDynamic(c.shapes, start);
        ASSERT_NE(nullptr, body);
        Step(kDropSteps);
        const Pose kit = body->GetGlobalPose();
        const Pose raw = DropWithRawBullet(c.shapes, start);
        EXPECT_NEAR(raw.position.x, kit.position.x, 1e-5f);
        EXPECT_NEAR(raw.position.y, kit.position.y, 1e-5f);
        EXPECT_NEAR(raw.position.z, kit.position.z, 1e-5f);
        const float dot = raw.rotation.x * kit.rotation.x + raw.rotation.y * kit.rotation.y +
                          raw.rotation.z * kit.rotation.z + raw.rotation.w * kit.rotation.w;
        EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5f);
        EXPECT_LT(kit.position.y, 1.0f) << "the body fell";
        EXPECT_TRUE(output.errors.empty());
    }
}

TEST_F(KitVersusBulletTest, FreeFallFollowsTheStepSum)
{
    Actor* body = MakeDynamic(Sphere(0.5f), At(0.0f, 10.0f, 0.0f));
    for (int n = 1; n <= 30; ++n)
    {
        Step();
        const float expected = 10.0f - 9.81f * kStep * kStep * n * (n + 1) / 2.0f;
        ASSERT_NEAR(expected, body->GetGlobalPosition().y, 2e-5f) << "after step " << n;
    }
    EXPECT_NEAR(8.17534f, body->GetGlobalPosition().y, 2e-5f);
    EXPECT_NEAR(-9.81f * kStep * 30, body->GetLinearVelocity().y, 1e-4f);
}

TEST_F(KitVersusBulletTest, BodySpunAboutAnOffCentreMassKeepsItsCentreStill)
{
    scene->SetGravity(Vec3{0, 0, 0});
    // One box at the actor origin and a heavier one 2 units along x: the centre of mass is between.
    const BoxShapeDesc light = Box(0.5f, 0.5f, 0.5f);
    const BoxShapeDesc heavy = Box(1.0f, 0.5f, 0.5f, At(2.0f, 0.0f, 0.0f));
    Actor* body = MakeDynamic({&light, &heavy}, At(1.0f, 2.0f, 3.0f), 3.0f);
    ASSERT_NE(nullptr, body);
    const Pose centre = body->GetCMassGlobalPose();
    EXPECT_NEAR(1.0f + 2.0f * 2.0f / 3.0f, centre.position.x, 1e-4f);
    body->SetAngularVelocity(Vec3{0.0f, 2.0f, 0.0f});
    Step(50);
    const Pose after = body->GetCMassGlobalPose();
    EXPECT_NEAR(centre.position.x, after.position.x, 1e-4f);
    EXPECT_NEAR(centre.position.y, after.position.y, 1e-4f);
    EXPECT_NEAR(centre.position.z, after.position.z, 1e-4f);
    // The actor origin went round the centre: a quarter turn and more after 2 s at 2 rad/s.
    const Vec3 origin = body->GetGlobalPosition();
    const float radius = std::hypot(origin.x - centre.position.x, origin.z - centre.position.z);
    EXPECT_NEAR(4.0f / 3.0f, radius, 1e-3f);
    EXPECT_GT(std::fabs(origin.z - 3.0f), 0.5f);
    EXPECT_NEAR(2.0f, body->GetAngularVelocity().y, 0.1f);
}
} // namespace
} // namespace PhysicsKitTest
