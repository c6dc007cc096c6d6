// The world particle collider, called as the emitter's step calls it: a particle's last move is
// cast into the physics scene; a hit reflects and damps it at 0.51 of its size off the surface,
// kills it when too slow or out of energy, and tells both game objects; a local-space emitter on a
// rotated object bounces exactly as a world-space one.

#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
const float kFrame = 0.02f;

class WorldParticleColliderTest : public PhysicsTest
{
protected:
    // A floor whose top is at y = 0, and a game object with a collider at the position.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        floor = &Make("Floor", Vector3f(0, -0.5f, 0), {"BoxCollider"});
        TransformOf(*floor).SetLocalScale(Vector3f(20, 1, 20));
        system = &Make("System", Vector3f(0, 3, 0), {});
        std::string error;
        collider = static_cast<WorldParticleCollider*>(
            AddComponent(*system, WorldParticleCollider::kClassID, nullptr, &error));
        ASSERT_NE(nullptr, collider) << error;
    }

    // A particle that has just moved down at speed 10 to 0.05 above the floor's top.
    static Particle Falling(float x = 0.0f)
    {
        Particle p{};
        p.position = Vector3f(x, 0.05f, 0);
        p.velocity = Vector3f(0, -10, 0);
        p.size = 0.2f;
        p.energy = 5.0f;
        return p;
    }

    GameObject* floor = nullptr;
    GameObject* system = nullptr;
    WorldParticleCollider* collider = nullptr;
};

TEST_F(WorldParticleColliderTest, AHitReflectsAndDampsTheParticleOffTheSurface)
{
    std::vector<Particle> particles = {Falling()};
    Particle still = Falling(1.0f);
    still.velocity = Vector3f(0, 0, 0);
    particles.push_back(still);
    ParticleFrameInfo info;
    info.worldSpace = true;
    collider->Collide(particles, info, kFrame);
    ASSERT_EQ(2u, particles.size());
    EXPECT_NEAR(5.0f, particles[0].velocity.y, 1e-4f);
    EXPECT_NEAR(0.0f, particles[0].velocity.x, 1e-5f);
    EXPECT_NEAR(0.51f * 0.2f, particles[0].position.y, 1e-4f);
    EXPECT_FLOAT_EQ(0.05f, particles[1].position.y);
    EXPECT_NEAR(0.102f, info.bounds.m_Max.y, 1e-4f);

    // Not a layer the rays test: untouched.
    std::vector<Particle> masked = {Falling()};
    collider->m_CollidesWith = 0;
    collider->Collide(masked, info, kFrame);
    EXPECT_FLOAT_EQ(-10.0f, masked[0].velocity.y);
}

TEST_F(WorldParticleColliderTest, SlowOrSpentParticlesDieAtTheHit)
{
    struct Row
    {
        const char* name;
        float minKillVelocity;
        float energyLoss;
        std::size_t survivors;
    };
    const Row rows[] = {
        {"bounces", 0.0f, 0.0f, 3},
        {"slower than 6 after the bounce", 6.0f, 0.0f, 0},
        {"exactly at 5", 5.0f, 0.0f, 3},
        {"energy used up", 0.0f, 5.0f, 0},
        {"energy left", 0.0f, 4.9f, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        collider->m_MinKillVelocity = row.minKillVelocity;
        collider->m_CollisionEnergyLoss = row.energyLoss;
        // The last record moves into a dead one's slot and is tested too.
        std::vector<Particle> particles = {Falling(-1.0f), Falling(0.0f), Falling(1.0f)};
        ParticleFrameInfo info;
        info.worldSpace = true;
        collider->Collide(particles, info, kFrame);
        EXPECT_EQ(row.survivors, particles.size());
    }
}

TEST_F(WorldParticleColliderTest, EachHitTellsBothGameObjectsOnce)
{
    Record(*system);
    Record(*floor);
    collider->m_SendCollisionMessage = true;
    std::vector<Particle> particles = {Falling()};
    ParticleFrameInfo info;
    info.worldSpace = true;
    TakePhysicsMessages();
    collider->Collide(particles, info, kFrame);
    EXPECT_EQ("System.OnParticleCollision(Floor)|Floor.OnParticleCollision(System)", TakePhysicsMessages());
}

TEST_F(WorldParticleColliderTest, ALocalSpaceEmitterOnARotatedObjectBouncesAsAWorldSpaceOne)
{
    // A sloped floor, so that the reflection has a direction to get wrong.
    GameObject& slope = Make("Slope", Vector3f(0, -5, 0), {"BoxCollider"});
    TransformOf(slope).SetLocalScale(Vector3f(20, 1, 20));
    TransformOf(slope).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.4f));
    floor->Deactivate(0);

    const Quaternionf turn = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 1.1f);
    TransformOf(*system).SetRotation(turn);
    const Matrix4x4f toWorld = TransformOf(*system).GetLocalToWorldMatrixNoScale();

    Particle world = Falling();
    world.position = Vector3f(0.3f, -4.3f, 0.2f);
    world.velocity = Vector3f(2, -10, 1);
    std::vector<Particle> worldParticles = {world};
    ParticleFrameInfo worldInfo;
    worldInfo.worldSpace = true;
    collider->Collide(worldParticles, worldInfo, 0.1f);
    ASSERT_EQ(1u, worldParticles.size());
    ASSERT_GT(worldParticles[0].velocity.y, 0.0f) << "the world-space particle must hit the slope";

    Matrix4x4f toLocal;
    InvertMatrix4x4Full(toWorld, toLocal);
    Particle local = world;
    local.position = toLocal.MultiplyPoint3(world.position);
    local.velocity = toLocal.MultiplyVector3(world.velocity);
    std::vector<Particle> localParticles = {local};
    ParticleFrameInfo localInfo;
    collider->Collide(localParticles, localInfo, 0.1f);
    ASSERT_EQ(1u, localParticles.size());
    const Vector3f position = toWorld.MultiplyPoint3(localParticles[0].position);
    const Vector3f velocity = toWorld.MultiplyVector3(localParticles[0].velocity);
    EXPECT_NEAR(worldParticles[0].position.x, position.x, 1e-4f);
    EXPECT_NEAR(worldParticles[0].position.y, position.y, 1e-4f);
    EXPECT_NEAR(worldParticles[0].position.z, position.z, 1e-4f);
    EXPECT_NEAR(worldParticles[0].velocity.x, velocity.x, 1e-4f);
    EXPECT_NEAR(worldParticles[0].velocity.y, velocity.y, 1e-4f);
    EXPECT_NEAR(worldParticles[0].velocity.z, velocity.z, 1e-4f);
}

TEST_F(WorldParticleColliderTest, TheEmittersStepReachesTheColliderThroughTheHook)
{
    GameObject& emitterObject = Make("Emitter", Vector3f(0, 0.05f, 0), {"EllipsoidParticleEmitter"});
    std::string error;
    auto* own = static_cast<WorldParticleCollider*>(
        AddComponent(emitterObject, WorldParticleCollider::kClassID, nullptr, &error));
    ASSERT_NE(nullptr, own) << error;
    own->m_MinKillVelocity = 1000.0f;  // every hit kills
    ParticleEmitter& emitter = *emitterObject.QueryComponent<ParticleEmitter>();
    emitter.SetEmit(false);
    emitter.m_UseWorldSpace = true;
    emitter.GetParticles().push_back(Falling());
    emitter.UpdateEmitter(kFrame);
    EXPECT_TRUE(emitter.GetParticles().empty());
}
} // namespace
