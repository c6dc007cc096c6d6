// The physics manager and the physic materials: settings read into the kit and written back, the
// serialized form of every physics class, the rebuild of an empty main scene, material values in
// the kit, the zero-length step while time stands still, and a kit that refuses to start.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cstring>
#include <functional>

namespace
{
// Serialized bytes written field by field, little-endian, as the reader expects them.
class Bytes
{
public:
    // Raw copies the value's own memory, so the bytes come out in the machine's order, which is
    // the files' order on a little-endian machine. Each writer returns the object, so calls are
    // chained in the order of the fields.
    Bytes& Int(std::int32_t v) { return Raw(&v, 4); }
    Bytes& Float(float v) { return Raw(&v, 4); }
    Bytes& Vector(float x, float y, float z) { return Float(x).Float(y).Float(z); }
    Bytes& Bool(bool v)
    {
        data.push_back(v ? 1 : 0);
        return *this;
    }
    // Pads with zero bytes to the next multiple of four, counted from the start of data, and adds
    // nothing when the size already fits. With 20 bytes before them, three bools make 23 and one
    // zero brings the size to 24.
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    std::vector<std::uint8_t> data;

private:
    Bytes& Raw(const void* p, std::size_t n)
    {
        data.insert(data.end(), static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n);
        return *this;
    }
};

// A physics manager's serialized form with the given settings and layer matrix rows.
std::vector<std::uint8_t> ManagerBytes(float bounce, float sleep, float sleepAngular, float maxAngular,
                                       float penetration, int iterations, const std::vector<std::uint32_t>& rows)
{
    // With 32 rows this makes 180 bytes, the size the serialization test expects of a manager: 12
    // for gravity, 8 for the two zeros, 20 for the five floats, 4 for the iterations, 1 for the
    // bool with 3 of padding, 4 for the row count and 128 for the rows.
    Bytes bytes;
    bytes.Vector(0.0f, -5.0f, 0.0f).Int(0).Int(0);
    bytes.Float(bounce).Float(sleep).Float(sleepAngular).Float(maxAngular).Float(penetration);
    bytes.Int(iterations).Bool(true).Align();
    bytes.Int(static_cast<std::int32_t>(rows.size()));
    for (std::uint32_t row : rows)
        bytes.Int(static_cast<std::int32_t>(row));
    return bytes.data;
}

using PhysicsManagerTest = PhysicsTest;

// Reads each set of settings into the live manager, then asks both the kit and the manager for
// them. The kit holds some in another form: the bounce threshold is negated, so 2 becomes -2, and
// the two sleep velocities are squared, so 0.5 becomes 0.25.
TEST_F(PhysicsManagerTest, SettingsGoIntoTheKitAndComeBackAsRead)
{
    struct Case
    {
        const char* name;
        float bounce, sleep, sleepAngular, maxAngular, penetration;
        // The stored count is kept from 1 to 100, so 0 is held as 1 and 500 as 100.
        int iterations, storedIterations;
    };
    const Case cases[] = {
        {"defaults", 2.0f, 0.15f, 0.14f, 7.0f, 0.01f, 6, 6},
        {"larger values", 5.5f, 0.5f, 1.25f, 20.0f, 0.2f, 100, 100},
        {"no iterations", 2.0f, 0.15f, 0.14f, 7.0f, 0.01f, 0, 1},
        {"too many iterations", 2.0f, 0.15f, 0.14f, 7.0f, 0.01f, 500, 100},
    };
    PhysicsKit::SDK& sdk = *GetPhysicsSDK();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = ManagerBytes(c.bounce, c.sleep, c.sleepAngular, c.maxAngular,
                                                             c.penetration, c.iterations,
                                                             std::vector<std::uint32_t>(32, 0xFFFFFFFFu));
        ASSERT_TRUE(ReadObjectFromVector(Manager(), bytes));
        EXPECT_EQ(-c.bounce, sdk.GetParameter(PhysicsKit::kParamBounceThreshold));
        EXPECT_EQ(c.sleep * c.sleep, sdk.GetParameter(PhysicsKit::kParamSleepLinearVelocitySquared));
        EXPECT_EQ(c.sleepAngular * c.sleepAngular, sdk.GetParameter(PhysicsKit::kParamSleepAngularVelocitySquared));
        EXPECT_EQ(c.maxAngular, sdk.GetParameter(PhysicsKit::kParamMaxAngularVelocity));
        EXPECT_EQ(c.penetration, sdk.GetParameter(PhysicsKit::kParamMinPenetrationForPenalty));
        EXPECT_EQ(c.storedIterations, Manager().GetSolverIterationCount());
        // The manager must give back the plain velocity, not the square that the kit holds.
        EXPECT_EQ(c.sleep, Manager().GetSleepVelocity());
        std::vector<std::uint8_t> written;
        ASSERT_TRUE(WriteObjectToVector(Manager(), written));
        // A count that was brought into range is written with its new value, so those bytes cannot
        // match the input; the comparison is left to the cases whose count was kept.
        if (c.iterations == c.storedIterations)
        {
            EXPECT_EQ(bytes, written);
        }
    }
}

TEST_F(PhysicsManagerTest, ShortLayerMatrixLetsTheMissingLayersCollide)
{
    // Each row is a bit mask over the layers. Row 0 is 0x1 and has bit 0 alone, row 1 is 0x3 with
    // bits 0 and 1, row 2 is 0xF with bits 0 to 3; rows 3 to 31 are left out and must count as all
    // ones.
    ASSERT_TRUE(ReadObjectFromVector(Manager(), ManagerBytes(2, 0.15f, 0.14f, 7, 0.01f, 6, {0x1u, 0x3u, 0xFu})));
    Manager().Awake(0);
    EXPECT_EQ(0x1u, Manager().GetLayerCollisionRow(0));
    EXPECT_EQ(0xFFFFFFFFu, Manager().GetLayerCollisionRow(31));
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    // Row 0 lacks bit 1 although row 1 has bit 0, and the pair must not collide: the set bit in
    // the later row does not win over the clear bit in the earlier one.
    EXPECT_FALSE(scene.GetGroupCollisionFlag(0, 1));
    EXPECT_TRUE(scene.GetGroupCollisionFlag(1, 1));
    EXPECT_TRUE(scene.GetGroupCollisionFlag(3, 31));
    EXPECT_TRUE(scene.GetGroupCollisionFlag(30, 31));
    EXPECT_EQ(Vector3f(0, -5, 0), Vector3f(scene.GetGravity().x, scene.GetGravity().y, scene.GetGravity().z));
}

// Every physics class reads what it wrote and writes it again unchanged, in the expected size.
TEST(PhysicsSerializationTest, EveryClassWritesBackWhatItRead)
{
    // A size that no longer matches means that the class's serialized form has changed, which also
    // concerns data already stored in the old form.
    struct Case
    {
        int classID;
        std::size_t size;
        std::function<void(Object&)> configure;
    };
    const Case cases[] = {
        {PhysicMaterial::kClassID, 44, [](Object& o) {
             PhysicMaterial& m = static_cast<PhysicMaterial&>(o);
             m.SetBounciness(0.7f);
             m.SetFrictionCombine(3);
             m.SetFrictionDirection2(Vector3f(0, 0, 2));
         }},
        {Rigidbody::kClassID, 32, [](Object& o) {
             Rigidbody& r = static_cast<Rigidbody&>(o);
             r.SetMass(3);
             r.SetDrag(0.5f);
             r.SetUseGravity(false);
             r.SetInterpolation(2);
             r.SetConstraints(0x12);
             r.SetCollisionDetectionMode(2);
         }},
        {BoxCollider::kClassID, 44, [](Object& o) {
             static_cast<BoxCollider&>(o).SetSize(Vector3f(1, 2, 3));
             static_cast<BoxCollider&>(o).SetCenter(Vector3f(4, 5, 6));
         }},
        {SphereCollider::kClassID, 36, [](Object& o) { static_cast<SphereCollider&>(o).SetRadius(2.5f); }},
        {CapsuleCollider::kClassID, 44, [](Object& o) {
             static_cast<CapsuleCollider&>(o).SetDirection(2);
             static_cast<CapsuleCollider&>(o).SetIsTrigger(true);
         }},
        {ConstantForce::kClassID, 60, [](Object& o) {
             static_cast<ConstantForce&>(o).SetRelativeTorque(Vector3f(1, 2, 3));
         }},
        {PhysicsManager::kClassID, 180, [](Object& o) {
             static_cast<PhysicsManager&>(o).SetGravity(Vector3f(0, -4, 0));
             static_cast<PhysicsManager&>(o).SetLayerCollision(2, 5, false);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::ClassIDToString(c.classID));
        Object* original = Object::Produce(c.classID);
        original->Reset();
        c.configure(*original);
        std::vector<std::uint8_t> first, second;
        ASSERT_TRUE(WriteObjectToVector(*original, first));
        EXPECT_EQ(c.size, first.size());
        // The copy is not reset, so what it writes has to come from the bytes it read; a field
        // skipped on reading can then show up as a difference between the two buffers.
        Object* copy = Object::Produce(c.classID);
        ASSERT_TRUE(ReadObjectFromVector(*copy, first));
        ASSERT_TRUE(WriteObjectToVector(*copy, second));
        EXPECT_EQ(first, second);
        Object::DestroyAndDelete(copy);
        Object::DestroyAndDelete(original);
    }
    // The temporary managers left the kit's settings alone only as far as they read them back.
    GetPhysicsScene()->SetGravity(PhysicsKit::Vec3{0, -9.81f, 0});
}

TEST_F(PhysicsManagerTest, RigidbodyFieldsAreLaidOutAsTheFilesHaveThem)
{
    GameObject& go = Make("Body", Vector3f(0, 0, 0), {});
    Bytes bytes;
    // The ints and floats take 20 bytes, three bools and one byte of padding bring that to 24, and
    // the two ints after them to 32. The first two floats are checked as mass and drag, the first
    // two bools as gravity use and the kinematic flag.
    bytes.Int(0).Int(0).Float(2.5f).Float(0.25f).Float(0.5f).Bool(false).Bool(true).Bool(false).Align();
    bytes.Int(0xFF).Int(1);
    Rigidbody* body = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID));
    ASSERT_TRUE(ReadObjectFromVector(*body, bytes.data));
    go.AddComponentInternal(*body);
    EXPECT_FLOAT_EQ(2.5f, body->GetMass());
    EXPECT_FLOAT_EQ(0.25f, body->GetDrag());
    EXPECT_FALSE(body->GetUseGravity());
    EXPECT_TRUE(body->IsKinematic());
    // Bits 1 to 6 of the stored constraints are kept: 0xFF loses bits 0 and 7 and becomes 0x7E.
    EXPECT_EQ(0x7E, body->GetConstraints());
    EXPECT_EQ(Rigidbody::kContinuous, body->GetCollisionDetectionMode());
}

TEST_F(PhysicsManagerTest, MaterialValuesReachTheKit)
{
    struct Case
    {
        float bounciness, restitution;
        Vector3f direction;
        bool anisotropic;
        Vector3f kitDirection;
    };
    // A direction of length 0.05 is too short to count, so the kit gets a zero vector and no
    // anisotropic flag. The longer ones are normalised: (0, 0, 2) becomes (0, 0, 1), and (3, 4,
    // 0), of length 5, becomes (0.6, 0.8, 0).
    const Case cases[] = {
        {1.5f, 1.0f, Vector3f(0.05f, 0, 0), false, Vector3f(0, 0, 0)},
        {-0.2f, 0.0f, Vector3f(0, 0, 2), true, Vector3f(0, 0, 1)},
        {0.3f, 0.3f, Vector3f(3, 4, 0), true, Vector3f(0.6f, 0.8f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bounciness);
        PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
        material->Reset();
        material->SetBounciness(c.bounciness);
        material->SetFrictionDirection2(c.direction);
        material->Awake(0);
        PhysicsKit::Material& kit = *material->GetKitMaterial();
        EXPECT_FLOAT_EQ(c.restitution, kit.GetRestitution());
        EXPECT_FLOAT_EQ(c.bounciness, material->GetBounciness());
        EXPECT_EQ(c.anisotropic, (kit.GetFlags() & PhysicsKit::kMaterialAnisotropic) != 0);
        EXPECT_NEAR(c.kitDirection.x, kit.GetDirOfAnisotropy().x, 1e-6f);
        EXPECT_NEAR(c.kitDirection.z, kit.GetDirOfAnisotropy().z, 1e-6f);
        EXPECT_EQ(kit.GetMaterialIndex(), material->GetMaterialIndex());
        Object::DestroyAndDelete(material);
    }
}

// Material zero stays the same kit object throughout, so one reference is enough. Setting a
// default copies its values into it, waking the current default again copies the changed values,
// waking another material leaves it alone, and a null default brings back the friction of 0.6.
TEST_F(PhysicsManagerTest, DefaultMaterialIsCopiedIntoMaterialZero)
{
    PhysicsKit::Material& zero = *GetPhysicsScene()->GetMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(0.6f, zero.GetDynamicFriction());
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    material->Reset();
    material->SetDynamicFriction(0.9f);
    material->Awake(0);
    PhysicMaterial* other = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    other->Reset();
    other->Awake(0);
    Manager().SetDefaultMaterial(material);
    EXPECT_FLOAT_EQ(0.9f, zero.GetDynamicFriction());
    material->SetDynamicFriction(0.2f);
    material->Awake(0);
    EXPECT_FLOAT_EQ(0.2f, zero.GetDynamicFriction());
    other->SetDynamicFriction(0.7f);
    other->Awake(0);
    EXPECT_FLOAT_EQ(0.2f, zero.GetDynamicFriction());
    // The default is cleared first, so that the manager no longer refers to the material when it
    // is destroyed below.
    Manager().SetDefaultMaterial(nullptr);
    EXPECT_FLOAT_EQ(0.6f, zero.GetDynamicFriction());
    Object::DestroyAndDelete(other);
    Object::DestroyAndDelete(material);
}

// A scene with a body in it must survive the call. Once the body is gone, the same call must build
// a new scene and carry over gravity, the layer pairs, the default material and the kit side of
// the woken material.
TEST_F(PhysicsManagerTest, OnlyAnEmptyMainSceneIsRebuiltAndItKeepsItsSettings)
{
    PhysicsKit::Scene* before = GetPhysicsScene();
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "SphereCollider"});
    Manager().RecreateSceneIfEmpty();
    EXPECT_EQ(before, GetPhysicsScene());
    DestroyObjectNow(&body, true);

    Manager().SetGravity(Vector3f(0, -5, 0));
    Manager().SetLayerCollision(3, 4, false);
    PhysicMaterial* fallback = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    fallback->Reset();
    fallback->SetDynamicFriction(0.85f);
    fallback->Awake(0);
    Manager().SetDefaultMaterial(fallback);
    PhysicMaterial* bouncy = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    bouncy->Reset();
    bouncy->SetBounciness(0.7f);
    bouncy->Awake(0);
    // Never woken, so without a kit material: left out of the rebuild, made at its awake.
    PhysicMaterial* asleep = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    asleep->Reset();

    // A mark the manager does not know of: a rebuilt scene (which may reuse the old one's memory)
    // has lost it.
    before->SetGroupCollisionFlag(7, 8, false);
    // The old scene is gone after this call, so its pointer is not used again, and kit materials
    // are asked for anew instead of being kept from before.
    Manager().RecreateSceneIfEmpty();
    PhysicsKit::Scene& rebuilt = *GetPhysicsScene();
    EXPECT_TRUE(rebuilt.GetGroupCollisionFlag(7, 8)) << "the scene was not rebuilt";
    EXPECT_FLOAT_EQ(-5.0f, rebuilt.GetGravity().y);
    EXPECT_FALSE(rebuilt.GetGroupCollisionFlag(3, 4));
    EXPECT_TRUE(rebuilt.GetGroupCollisionFlag(3, 5));
    EXPECT_FLOAT_EQ(0.85f, rebuilt.GetMaterialFromIndex(0)->GetDynamicFriction());
    ASSERT_NE(nullptr, bouncy->GetKitMaterial());
    // Looking the material up by its index in the new scene must lead to the same kit object; a
    // pointer or index left from the old scene would make the two differ.
    EXPECT_EQ(bouncy->GetKitMaterial(), rebuilt.GetMaterialFromIndex(static_cast<std::uint16_t>(bouncy->GetMaterialIndex())));
    EXPECT_FLOAT_EQ(0.7f, bouncy->GetKitMaterial()->GetRestitution());
    EXPECT_EQ(nullptr, asleep->GetKitMaterial());
    asleep->Awake(0);
    EXPECT_NE(nullptr, asleep->GetKitMaterial());

    // Reports reach the rebuilt scene's bodies.
    GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    GameObject& ball = Make("Ball", Vector3f(0, 0.4f, 0), {"Rigidbody", "SphereCollider"});
    Record(ball);
    Step(1);
    EXPECT_EQ("Ball.OnCollisionEnter(Ground)|Ball.OnCollisionStay(Ground)", TakePhysicsMessages());
    DestroyObjectNow(&ball, true);
    DestroyObjectNow(&ground, true);
    Manager().SetDefaultMaterial(nullptr);
    for (PhysicMaterial* material : {fallback, bouncy, asleep})
        Object::DestroyAndDelete(material);
}

// With a time scale of 0 the ball no longer moves after the first frame, yet each frame still
// looks for contacts and delivers them. Three frames therefore give three stay messages, the
// report queue ends empty and the height stays exactly the same.
TEST_F(PhysicsManagerTest, StoppedTimeStillFindsContactsAndDeliversThemAtOnce)
{
    Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    GameObject& ball = Make("Ball", Vector3f(0, 0.5f, 0), {"Rigidbody", "SphereCollider"});
    Record(ball);
    GetTimeManager().SetTimeScale(0.0f);
    // The first frame after a reset takes one fixed step whatever the time scale.
    Frames(1, 1.0 / 60.0);
    // A find result of 0 means that the messages begin with this text; more stay messages may
    // follow it in the first frame.
    EXPECT_EQ(0u, TakePhysicsMessages().find("Ball.OnCollisionEnter(Ground)|Ball.OnCollisionStay(Ground)"));
    const float resting = TransformOf(ball).GetPosition().y;
    Frames(3, 1.0 / 60.0);
    EXPECT_EQ("Ball.OnCollisionStay(Ground)|Ball.OnCollisionStay(Ground)|Ball.OnCollisionStay(Ground)",
              TakePhysicsMessages());
    EXPECT_EQ(0u, Manager().GetReportQueues().contactCount);
    EXPECT_EQ(resting, TransformOf(ball).GetPosition().y);
}

// Refusals are counted, not held as a flag: after two requests and one release, destruction is
// still refused, the object stays loaded and an error is logged.
TEST(ImmediateDestructionTest, RefusalsNest)
{
    GameObject& go = CreateGameObjectWithComponents("Target", {"Transform"});
    const int id = go.GetInstanceID();
    ScopedLogCapture log;
    SetDisableImmediateDestruction(true);
    SetDisableImmediateDestruction(true);
    SetDisableImmediateDestruction(false);
    DestroyObjectNow(&go, false);
    EXPECT_EQ(&go, FindLoadedObject(id)) << "one refusal is still in force";
    EXPECT_TRUE(log.HasError("Destroying object immediately is not permitted during physics trigger and contact "
                             "callbacks. You must use Destroy instead."));
    SetDisableImmediateDestruction(false);
    // This is one release more than there were requests. It must not upset the count, so the
    // destruction that follows has to go through.
    SetDisableImmediateDestruction(false);
    DestroyObjectNow(&go, false);
    EXPECT_EQ(nullptr, FindLoadedObject(id));
}

// Takes physics down and starts it again with a kit that cannot be created. The refusal has to be
// set between the cleanup and the new start, because InitializeClass is where the kit is asked
// for.
void RefusedKitScenario()
{
    ScopedLogCapture log;
    PhysicsManager::CleanupClass();
    PhysicsKit::SetSDKCreationRefused(true);
    PhysicsManager::InitializeClass();
    EXPECT_EQ(nullptr, GetPhysicsSDK());
    EXPECT_EQ(nullptr, GetPhysicsScene());
    bool logged = false;
    for (const CapturedLogEntry& entry : log.Entries())
        logged = logged || (entry.message == "Couldn't load physics" && entry.mode == 0x8011);
    EXPECT_TRUE(logged);

    PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID));
    manager->Reset();
    GetManagerTable().managers[ManagerTable::kPhysicsManager] = manager;
    manager->Awake(0);
    // With no kit to ask, the penetration getter gives 1 and the bounce threshold is 2. The values
    // set next must be kept by the manager itself, since there is no kit to hold them.
    EXPECT_EQ(1.0f, manager->GetMinPenetrationForPenalty());
    EXPECT_EQ(2.0f, manager->GetBounceThreshold());
    manager->SetSleepVelocity(0.5f);
    manager->SetBounceThreshold(3.0f);
    EXPECT_EQ(0.5f, manager->GetSleepVelocity());
    EXPECT_EQ(3.0f, manager->GetBounceThreshold());
    std::vector<std::uint8_t> first, second;
    EXPECT_TRUE(WriteObjectToVector(*manager, first));
    EXPECT_TRUE(ReadObjectFromVector(*manager, first));
    EXPECT_TRUE(WriteObjectToVector(*manager, second));
    EXPECT_EQ(first, second);

    GameObject& ball = CreateGameObjectWithComponents("Ball", {"Transform", "Rigidbody", "SphereCollider", "ConstantForce"});
    EXPECT_EQ(nullptr, ball.QueryComponent<Rigidbody>()->GetActor());
    EXPECT_EQ(nullptr, ball.QueryComponent<SphereCollider>()->GetShapeIfCreated());
    // Each of these calls must cope with a null scene and with components that have no actor or
    // shape. The ball stays at the origin because nothing simulates it.
    for (int i = 0; i < 3; ++i)
    {
        manager->SimulateZeroStep();
        manager->ResetInterpolatedPoses();
        manager->FixedStep();
        manager->AfterFixedSteps();
        manager->RecreateSceneIfEmpty();
    }
    EXPECT_EQ(Vector3f(0, 0, 0), ball.QueryComponent<Transform>()->GetPosition());
    DestroyObjectNow(&ball, true);
}

// The fresh process keeps the cleaned-up classes and the refusal away from the other tests, which
// need a working kit.
TEST(PhysicsWithoutKitTest, RefusedKitIsLoggedAndEverythingElseDoesNothing)
{
    EXPECT_SCENARIO_IN_FRESH_PROCESS(RefusedKitScenario);
}
} // namespace
