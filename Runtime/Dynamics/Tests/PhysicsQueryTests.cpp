// The physics manager's queries over colliders in a live scene: the collider hit and its distance,
// endless rays and casts, layer masks, triggers seen only when rays should hit them, exact overlaps,
// and ignored collider pairs.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// The direction is a unit vector from the origin, so a hit's distance and the z of its point are
// the same number.
const Ray kForward(Vector3f(0, 0, 0), Vector3f(0, 0, 1));

class PhysicsQueryTest : public PhysicsTest
{
protected:
    // The box keeps its default size of 1, so a wall centred at z has its near face at z - 0.5.
    // The tests below derive their expected distances from that.
    GameObject& Wall(const char* name, const Vector3f& position, int layer = 0)
    {
        GameObject& go = Make(name, position, {"BoxCollider"});
        go.SetLayer(layer);
        return go;
    }
    // Asks for the base class, so it serves boxes and spheres alike; the result is null when the
    // game object has no collider.
    Collider* ColliderOf(GameObject& go) { return go.QueryComponent<Collider>(); }
};

TEST_F(PhysicsQueryTest, RaysAnswerTheNearestColliderInTheMask)
{
    GameObject& near = Wall("Near", Vector3f(0, 0, 5));
    GameObject& far = Wall("Far", Vector3f(0, 0, 10), 8);
    struct Row
    {
        int mask;
        float maxDistance;
        GameObject* collider;
        float distance;
    };
    // A mask of -1 has every layer bit set. The wall at 10 has its face at 9.5, so a reach of 9
    // falls short of it while 100 does not. The last mask takes out layers 0 and 8, the two in
    // use, so even an endless ray finds nothing.
    const Row rows[] = {
        {-1, 100.0f, &near, 4.5f},
        {1 << 8, 100.0f, &far, 9.5f},
        {1 << 8, 9.0f, nullptr, 0.0f},
        {0, 100.0f, nullptr, 0.0f},
        {~(1 | (1 << 8)), kInfinity, nullptr, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mask);
        RaycastHit hit;
        const bool hitSomething = Manager().Raycast(kForward, row.maxDistance, hit, row.mask);
        // An assert rather than an expect: with a wrong answer the lines below would follow a null
        // row.collider or read a hit that was not reported.
        ASSERT_EQ(row.collider != nullptr, hitSomething);
        // The yes-or-no query must agree with the full one for the same ray, distance and mask.
        EXPECT_EQ(hitSomething, Manager().RaycastTest(kForward, row.maxDistance, row.mask));
        if (!hitSomething)
            continue;
        EXPECT_EQ(ColliderOf(*row.collider), hit.collider);
        EXPECT_NEAR(row.distance, hit.distance, 1e-4f);
        EXPECT_NEAR(row.distance, hit.point.z, 1e-4f);
        // The normal points out of the face that was struck, back against the ray, hence -1 along
        // z.
        EXPECT_NEAR(-1.0f, hit.normal.z, 1e-4f);
        EXPECT_EQ(0u, hit.faceIndex);
    }

    // Every hit, nearest first, in the shared buffer.
    const std::vector<RaycastHit>& all = Manager().RaycastAll(kForward, kInfinity, -1);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(ColliderOf(near), all[0].collider);
    EXPECT_EQ(ColliderOf(far), all[1].collider);
    // The second call answers the same vector object and refills it. A reach of 1 meets no wall,
    // so the list behind the earlier reference is now empty; results must be read or copied before
    // the next call.
    EXPECT_EQ(&all, &Manager().RaycastAll(kForward, 1.0f, -1));
    EXPECT_TRUE(all.empty());
}

TEST_F(PhysicsQueryTest, EndlessRaysReachFarAndEndlessCapsuleCastsStopAtAMillion)
{
    // The near face is at exactly 10000. Neighbouring floats are about 0.001 apart there, which is
    // why the tolerance is wider than in the test above.
    GameObject& far = Wall("Far", Vector3f(0, 0, 10000.5f));
    RaycastHit hit;
    ASSERT_TRUE(Manager().Raycast(kForward, kInfinity, hit, -1));
    EXPECT_EQ(ColliderOf(far), hit.collider);
    EXPECT_NEAR(10000.0f, hit.distance, 1e-3f);

    GameObject& beyond = Make("Beyond", Vector3f(0, 0, 2000000), {"BoxCollider"});
    // With a depth of 10 the near face is at 1999995, beyond the million at which an endless
    // capsule cast stops and within the 2100000 asked for explicitly below.
    Get<BoxCollider>(beyond).SetSize(Vector3f(10, 10, 10));
    // Left in place, this box would be met near 10000 by both casts, and neither would say
    // anything about the limit.
    Get<BoxCollider>(far).SetCenter(Vector3f(0, 100, 0));  // out of the way
    // The ends of the capsule's inner segment. With a radius of 0.5 the capsule reaches from y -1
    // to 1.
    const Vector3f down(0, -0.5f, 0), up(0, 0.5f, 0);
    // Infinity is cut to the limit, but a finite distance above the limit is honoured, as the next
    // line shows with the same capsule and direction.
    EXPECT_FALSE(Manager().CapsuleCast(down, up, 0.5f, Vector3f(0, 0, 1), kInfinity, hit, -1));
    EXPECT_TRUE(Manager().CapsuleCast(down, up, 0.5f, Vector3f(0, 0, 1), 2100000.0f, hit, -1));
    EXPECT_EQ(ColliderOf(beyond), hit.collider);

    // A cast of 10 that meets a face 5.5 ahead with its radius of 0.5 reports 5.
    Wall("Halfway", Vector3f(0, 0, 6));
    // Here the mask is 1, which is layer 0, where Wall puts its boxes by default.
    ASSERT_TRUE(Manager().CapsuleCast(down, up, 0.5f, Vector3f(0, 0, 1), 10.0f, hit, 1));
    EXPECT_NEAR(5.0f, hit.distance, 1e-3f);
    EXPECT_EQ(Vector2f(0, 0), hit.uv);
}

TEST_F(PhysicsQueryTest, TriggersAreHitOnlyWhenRaysShouldHitTriggers)
{
    Wall("Back", Vector3f(0, 0, 10));
    for (bool hitTriggers : {false, true})
    {
        SCOPED_TRACE(hitTriggers);
        Manager().SetRaycastsHitTriggers(hitTriggers);
        // The zone is made anew in each pass and destroyed at its end, so there is one at a time.
        // Its face is at 3.5, in front of the wall's at 9.5, so the distance tells which of the
        // two was hit.
        GameObject& zone = Make("Zone", Vector3f(0, 0, 4), {"BoxCollider"});
        Get<BoxCollider>(zone).SetIsTrigger(true);
        RaycastHit hit;
        ASSERT_TRUE(Manager().Raycast(kForward, 100.0f, hit, -1));
        EXPECT_NEAR(hitTriggers ? 3.5f : 9.5f, hit.distance, 1e-4f);
        DestroyObjectNow(&zone, true);
    }
    Manager().SetRaycastsHitTriggers(true);
}

TEST_F(PhysicsQueryTest, OverlapsListOnlyCollidersWhoseShapesTouch)
{
    GameObject& turned = Wall("Turned", Vector3f(0, 0, 0));
    // An eighth of a turn puts the box's corners on the x and y axes, 0.707 from the centre. Its
    // bounds grow to 0.707 each way while its faces stay 0.5 from the centre.
    TransformOf(turned).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265f / 4));
    GameObject& ball = Make("Ball", Vector3f(3, 0, 0), {"SphereCollider"});
    ball.SetLayer(8);

    // Inside the turned box's bounds near a corner of them, clear of its faces.
    const Vector3f corner(0.65f, 0.65f, 0);
    // The point (0.65, 0.65) is inside the bounds, but 0.919 from the centre along the face's
    // normal, so 0.419 clear of the face. A query that compared bounds alone would wrongly list
    // the box for a radius of 0.1.
    EXPECT_TRUE(Manager().OverlapSphere(corner, 0.1f, -1).empty());
    EXPECT_FALSE(Manager().CheckSphere(corner, 0.1f, -1));
    const std::vector<Collider*>& both = Manager().OverlapSphere(Vector3f(1.6f, 0, 0), 1.0f, -1);
    // The sphere covers x 0.6 to 2.6; the box's corner reaches 0.707 and the ball begins at 2.5,
    // so it touches both. Their order is left open, and the next line checks just that neither is
    // listed twice.
    ASSERT_EQ(2u, both.size());
    EXPECT_NE(both[0], both[1]);
    EXPECT_EQ(1u, Manager().OverlapSphere(Vector3f(1.6f, 0, 0), 1.0f, 1 << 8).size());
    EXPECT_TRUE(Manager().CheckSphere(Vector3f(1.6f, 0, 0), 1.0f, 1 << 8));
    // The segment runs at y 2, a distance of 2 from the ball's centre, while the two radii add up
    // to 0.9.
    EXPECT_FALSE(Manager().CheckCapsule(Vector3f(2, 2, 0), Vector3f(4, 2, 0), 0.4f, -1));
    // The segment's lower end is 0.8 above the ball's centre, less than the 0.9 of both radii, so
    // they overlap.
    EXPECT_TRUE(Manager().CheckCapsule(Vector3f(2, 2, 0), Vector3f(3, 0.8f, 0), 0.4f, 1 << 8));
    // The small sphere is wholly inside the ball and crosses no surface, and still counts as an
    // overlap.
    EXPECT_EQ(ColliderOf(ball), Manager().OverlapSphere(Vector3f(3, 0, 0), 0.1f, -1).at(0));
}

TEST_F(PhysicsQueryTest, IgnoredCollidersPassThroughEachOtherUntilRestored)
{
    GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    Get<BoxCollider>(floor).SetSize(Vector3f(20, 1, 20));
    GameObject& ball = Make("Ball", Vector3f(0, 1, 0), {"Rigidbody", "SphereCollider"});
    // The pair is set before the first step, so the ball never rests on the floor, whose top is at
    // y 0.
    Manager().IgnoreCollision(*ColliderOf(floor), *ColliderOf(ball), true);
    // With steps of 0.02 s, 40 of them are 0.8 s of free fall, about 3.2 down, which leaves the
    // ball near y -2.2.
    Step(40);
    EXPECT_LT(TransformOf(ball).GetPosition().y, -1.0f);

    TransformOf(ball).SetPosition(Vector3f(0, 1, 0));
    // The ball has gained almost 8 units per second by now; without this it would be thrown at the
    // floor instead of dropped.
    Get<Rigidbody>(ball).SetVelocity(Vector3f(0, 0, 0));
    Manager().IgnoreCollision(*ColliderOf(floor), *ColliderOf(ball), false);
    // The fall of 0.5 takes about 16 steps; the others let the ball settle with its centre one
    // radius above the floor.
    Step(60);
    EXPECT_NEAR(0.5f, TransformOf(ball).GetPosition().y, 0.05f);

    GameObject& off = Make("Off", Vector3f(5, 0, 0), {"BoxCollider"});
    off.Deactivate(kNormalDeactivate);
    ScopedLogCapture log;
    // One inactive collider is enough for the refusal, which is reported as a logged error.
    Manager().IgnoreCollision(*ColliderOf(off), *ColliderOf(ball), true);
    EXPECT_TRUE(log.HasError("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision"));
}
} // namespace

namespace
{
// Calls a static method of PhysicsQueryApi (Managed/TestScripts/PhysicsFixtures.cs) with the
// colliders' wrappers; a managed exception fails.
std::string CallQueryApi(const char* method, std::vector<Collider*> arguments = {})
{
    MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "PhysicsQueryApi");
    // The lookup is by name and argument count. A missing class or method ends in a marker text
    // that matches no expected string, so the test fails with a readable reason.
    MonoMethod* call =
        api != nullptr ? mono_class_get_method_from_name(api, method, static_cast<int>(arguments.size())) : nullptr;
    if (call == nullptr)
        return "<no method>";
    // Mono takes an argument of reference type as the object pointer itself, so the wrappers go
    // into the array directly.
    std::vector<void*> wrappers;
    for (Collider* collider : arguments)
        wrappers.push_back(ObjectToScripting(collider));
    // Given this pointer, Mono hands a managed exception back here, so it has to be checked before
    // the result is used.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(call, nullptr, wrappers.data(), &exception);
    if (exception != nullptr)
        return "<exception>";
    // The cast is unchecked: a method called through here must return a string.
    return StringFromScripting(reinterpret_cast<MonoString*>(result));
}

using PhysicsQueryScriptTest = PhysicsQueryTest;

TEST_F(PhysicsQueryScriptTest, TinyDirectionsHitNothingAndGiveAnEmptyArray)
{
    // The wall gives a ray something to hit, so an empty answer comes from the tiny direction and
    // not from an empty scene.
    Wall("Wall", Vector3f(0, 0, 5));
    EXPECT_EQ("False 0 True", CallQueryApi("TinyDirection"));
}

// Layer 2 is left out by the short RaycastAll, which reaches any distance, and is found by the
// short OverlapSphere, whose mask is every layer.
TEST_F(PhysicsQueryScriptTest, ShortFormsSkipTheIgnoreRaycastLayerOnlyForRays)
{
    Wall("Near", Vector3f(0, 0, 5));
    // Hidden stands between the other two, so its absence from the list is due to its layer and
    // not to its distance.
    Wall("Hidden", Vector3f(0, 0, 20), 2);
    Wall("Far", Vector3f(0, 0, 50000));
    EXPECT_EQ("Near,Far overlap 1 Hidden masked 0", CallQueryApi("Layers"));
}

TEST_F(PhysicsQueryScriptTest, HitsNameTheirColliderBodyAndTransform)
{
    GameObject& body = Make("Body", Vector3f(3, 0, 10), {"Rigidbody"});
    Get<Rigidbody>(body).SetUseGravity(false);
    GameObject& part = Make("Part", Vector3f(3, 0, 10), {"BoxCollider"});
    // The collider sits on the child and the Rigidbody on the parent. The hit must name Part as
    // its collider but Body as both its body and its transform.
    TransformOf(part).SetParent(&TransformOf(body));
    EXPECT_EQ("Part at 9.50 point (3.00, 0.00, 9.50) normal (0.00, 0.00, -1.00) body Body transform Body "
              "segment False sphere True check True False",
              CallQueryApi("Hit"));
}

TEST_F(PhysicsQueryScriptTest, DestroyedCollidersRaiseNullReference)
{
    GameObject& alive = Wall("Alive", Vector3f(0, 0, 5));
    GameObject& gone = Wall("Gone", Vector3f(0, 0, 10));
    Collider* goneCollider = ColliderOf(gone);
    // The wrapper is fetched while the collider still exists; afterwards the native pointer may no
    // longer be used.
    MonoObject* wrapper = ObjectToScripting(goneCollider);
    DestroyObjectNow(goneCollider, true);
    // CallQueryApi cannot serve here, because it makes the wrappers from live collider pointers.
    MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "PhysicsQueryApi");
    MonoMethod* call = mono_class_get_method_from_name(api, "IgnoreDestroyed", 2);
    void* arguments[2] = {ObjectToScripting(ColliderOf(alive)), wrapper};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
    // The fixture method catches the exception and returns its name, so nothing may escape to this
    // side.
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("NullReferenceException", StringFromScripting(reinterpret_cast<MonoString*>(result)));
}

TEST_F(PhysicsQueryScriptTest, TwoHundredHitsKeepTheirCollidersThroughACollection)
{
    for (int i = 0; i < 200; ++i)
    {
        // Slab i spans z from 2i + 0.25 to 2i + 0.75: the first starts at 0.25 and the last ends
        // at 398.75. The gaps of 1.5 keep them separate hits.
        GameObject& slab = Wall(("Slab" + std::to_string(i)).c_str(), Vector3f(0, 0, 2.0f * i + 0.5f));
        Get<BoxCollider>(slab).SetSize(Vector3f(1, 1, 0.5f));
    }
    EXPECT_EQ("200 200 True", CallQueryApi("ManyHits"));
}
} // namespace
