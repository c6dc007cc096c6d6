// The kit's character controllers: steps and slopes climbed or refused by their limits, sliding
// along walls, the collision flags, hit reports, the kinematic actor others see, double-precision
// positions and refused descriptors.

#include "Platform/PhysicsKit/PhysicsKitCharacter.h"
#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace PhysicsKitTest;

// Drives capsule controllers through scripted moves against static boxes, ramps and each other,
// then compares position, collision flags and recorded hits with values worked out from the sizes
// below. The fixture opens a controller manager on top of the base fixture's scene, and
// controllers built by its helper report to one shared recorder. Tests place obstacles first, then
// the controller, then move it. Tests that loop over cases tear the fixture down and set it up
// again, so that a case starts in an empty scene.
const float kRadius = 0.3f;
const float kCylinder = 1.4f;
const float kSkin = 0.08f;
// Centre height of a controller standing on the ground (y = 0).
const float kStandingY = kCylinder * 0.5f + kRadius + kSkin + 0.001f;

// Keeps a copy of each hit in order of arrival, so a test can look at the last one or count them.
// Nothing clears the lists: hits stay for the fixture's whole life, also across a repeated SetUp.
class HitRecorder : public ControllerHitReport
{
public:
    int OnShapeHit(const ControllerShapeHit& hit) override
    {
        shapeHits.push_back(hit);
        return 0;
    }
    int OnControllerHit(const ControllersHit& hit) override
    {
        controllerHits.push_back(hit);
        return 0;
    }
    std::vector<ControllerShapeHit> shapeHits;
    std::vector<ControllersHit> controllerHits;
};

class KitControllerTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        manager = CreateControllerManager(nullptr);
    }
    // The manager goes before the base fixture takes down the scene that its controllers were
    // created in. Tests also call this by hand, always followed by SetUp, so that the framework's
    // own final call still finds a manager to release.
    void TearDown() override
    {
        ReleaseControllerManager(manager);
        KitTest::TearDown();
    }

    // Creates a capsule whose total height without skin is kCylinder + 2 * kRadius = 2.0, centred
    // on the given point. The slope limit is handed over as a cosine, so 45 degrees becomes about
    // 0.707 and a steeper limit is a smaller number.
    Controller* Make(double x, double y, double z, float stepOffset = 0.3f, float slopeDegrees = 45.0f)
    {
        CapsuleControllerDesc desc;
        desc.position = ExtendedVec3{x, y, z};
        desc.radius = kRadius;
        desc.height = kCylinder;
        desc.skinWidth = kSkin;
        desc.stepOffset = stepOffset;
        desc.slopeLimit = std::cos(slopeDegrees / 180.0f * 3.14159265f);
        desc.callback = &hits;
        return manager->CreateController(scene, desc);
    }

    // A static box whose top face is the slope rising along +x from (x0, 0, 0).
    void MakeRamp(float x0, float degrees)
    {
        static BoxShapeDesc box;
        box = Box(5.0f, 0.5f, 3.0f);
        const float a = degrees / 180.0f * 3.14159265f;
        // A turn by a about z, which quaternions store as the sine and cosine of half the angle.
        const Quat rotation{0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)};
        // The box's top-left edge (-5, 0.5) turned by a lands on (x0, 0).
        const float ex = -5.0f * std::cos(a) - 0.5f * std::sin(a), ey = -5.0f * std::sin(a) + 0.5f * std::cos(a);
        // Moving the box by (x0 - ex, -ey) puts the turned edge on (x0, 0). For 30 degrees ex is
        // about -4.58 and ey about -2.07, so with x0 = 1 the centre lies near (5.58, 2.07).
        MakeStatic(box, At(x0 - ex, -ey, 0.0f, rotation));
    }

    // Repeats one move and returns the union of the flags. Move overwrites its flags each time, so
    // without the union a touch in the middle of the walk would be lost.
    std::uint32_t MoveMany(Controller& c, const Vec3& step, int count)
    {
        std::uint32_t all = 0, flags = 0;
        for (int i = 0; i < count; ++i)
        {
            c.Move(step, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
            all |= flags;
        }
        return all;
    }

    ControllerManager* manager = nullptr;
    HitRecorder hits;
};

TEST_F(KitControllerTest, StepsAndSlopesAreClimbedOnlyWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        float stepHeight;   // a box step from x = 1, or 0
        float rampDegrees;  // a ramp from x = 1, or 0
        float slopeLimit;
        bool climbs;
    };
    const Case cases[] = {
        {"step 0.25 under offset 0.3", 0.25f, 0.0f, 45.0f, true},
        {"step 0.4 over offset 0.3", 0.4f, 0.0f, 45.0f, false},
        {"30 degrees under limit 45", 0.0f, 30.0f, 45.0f, true},
        {"60 degrees over limit 45", 0.0f, 60.0f, 45.0f, false},
        {"60 degrees under limit 70", 0.0f, 60.0f, 70.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Replaces the world the framework or the previous case set up, since an old step or ramp
        // would stand in the way of the next case. The calls stay paired: the framework's TearDown
        // ends the last SetUp.
        TearDown();
        SetUp();
        MakeGround();
        static BoxShapeDesc step;
        if (c.stepHeight > 0.0f)
        {
            // Box takes half sizes: centred at x = 3 with half width 2 the step's face is at x =
            // 1, and with its centre at half its height the bottom lies on the ground.
            step = Box(2.0f, c.stepHeight * 0.5f, 3.0f);
            MakeStatic(step, At(3.0f, c.stepHeight * 0.5f, 0.0f));
        }
        if (c.rampDegrees > 0.0f)
            MakeRamp(1.0f, c.rampDegrees);
        Controller* controller = Make(0.0, kStandingY, 0.0, 0.3f, c.slopeLimit);
        ASSERT_NE(nullptr, controller);
        // Forty moves of 0.05 would reach x = 2 unhindered, well past the obstacle at x = 1. The
        // downward part keeps pressing the controller onto whatever it stands on.
        MoveMany(*controller, Vec3{0.05f, -0.05f, 0.0f}, 40);
        const ExtendedVec3& p = controller->GetPosition();
        if (!c.climbs)
        {
            // A refused obstacle must stop the centre before x = 1 and also leave the height
            // alone, so creeping part of the way up counts as a failure.
            EXPECT_LT(p.x, 1.0);
            EXPECT_NEAR(kStandingY, p.y, 0.01);
            continue;
        }
        EXPECT_GT(p.x, 1.5);
        if (c.stepHeight > 0.0f)
            EXPECT_NEAR(kStandingY + c.stepHeight, p.y, 0.01);
        else
        {
            // The lowest cap rests on the slope: its centre stands r / cos(angle) above the surface.
            const double angle = c.rampDegrees / 180.0 * 3.14159265, r = kRadius + kSkin;
            // On flat ground the lower cap's centre is r above the surface, on a slope r /
            // cos(angle) measured vertically, which leaves r * (1 / cos(angle) - 1) to add to the
            // rise. For 30 degrees at x = 2 that is 1.081 + 0.577 + 0.059, about 1.717.
            EXPECT_NEAR(kStandingY + (p.x - 1.0) * std::tan(angle) + r * (1.0 / std::cos(angle) - 1.0), p.y, 0.02);
        }
    }
}

TEST_F(KitControllerTest, SlidesAlongAWallAndReportsSidesBelowAndAbove)
{
    MakeGround();
    static const BoxShapeDesc wall = Box(0.5f, 3.0f, 10.0f);
    MakeStatic(wall, At(1.5f, 3.0f, 0.0f));  // its face at x = 1
    Controller* controller = Make(0.0, kStandingY, 0.0);
    ASSERT_NE(nullptr, controller);

    std::uint32_t flags = 0;
    // The standing height leaves a gap of 0.001 beyond the skin, so a move of 0.1 downwards must
    // be cut short by the ground and report it.
    controller->Move(Vec3{0.0f, -0.1f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    EXPECT_EQ(kControllerCollisionDown, flags);
    // A move of zero length reports nothing, even on the ground. It also shows that flags left
    // from the move before are wiped.
    controller->Move(Vec3{0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    EXPECT_EQ(0u, flags);

    // Diagonally into the wall: stopped at the skin, the z part carried on in full.
    const std::uint32_t all = MoveMany(*controller, Vec3{0.1f, 0.0f, 0.1f}, 20);
    // Only the sides bit is compared, because the ground may add its own bit to the union during
    // the walk.
    EXPECT_EQ(kControllerCollisionSides, all & kControllerCollisionSides);
    const ExtendedVec3& p = controller->GetPosition();
    // Twenty moves of 0.1 ask for 2.0 on both axes. x ends at 1 - 0.3 - 0.08 = 0.62 while z gets
    // its full 2.0.
    EXPECT_NEAR(1.0 - kRadius - kSkin, p.x, 0.01);
    EXPECT_NEAR(2.0, p.z, 1e-3);
    EXPECT_NEAR(kStandingY, p.y, 1e-3);
    // The last hit of the wall (the ground it walks on is hit too).
    const auto wallHit = std::find_if(hits.shapeHits.rbegin(), hits.shapeHits.rend(),
                                      [](const ControllerShapeHit& h) { return h.worldNormal.y < 0.5f; });
    // The search runs backwards and skips hits whose normal points mostly up, which are those of
    // the ground. Without this check a missing wall hit would be dereferenced below.
    ASSERT_NE(hits.shapeHits.rend(), wallHit);
    const ControllerShapeHit& hit = *wallHit;
    EXPECT_NEAR(-1.0f, hit.worldNormal.x, 1e-3f);
    EXPECT_NEAR(1.0, hit.worldPosition.x, 1e-3);
    // The reported length is that of the whole requested step, 0.1 * sqrt(2) or about 0.141, not
    // the distance covered before the wall.
    EXPECT_NEAR(0.1f * std::sqrt(2.0f), hit.length, 1e-4f);

    // A ceiling 0.5 above the head.
    static const BoxShapeDesc ceiling = Box(5.0f, 0.5f, 5.0f);
    // The head is at 1.081 + 0.7 + 0.3 = 2.081. The centre set 1.0 higher, less the half height of
    // 0.5, puts the underside at 2.581.
    MakeStatic(ceiling, At(-3.0f, kStandingY + kCylinder * 0.5f + kRadius + 1.0f, 0.0f));
    controller->SetPosition(ExtendedVec3{-3.0, kStandingY, 0.0});
    controller->Move(Vec3{0.0f, 1.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    EXPECT_EQ(kControllerCollisionUp, flags);
    // The skin stops the climb short of the ceiling: of the 1.0 asked for, 0.5 - 0.08 = 0.42 is
    // made.
    EXPECT_NEAR(kStandingY + 0.5 - kSkin, controller->GetPosition().y, 0.01);
}

TEST_F(KitControllerTest, AControllerWalkingOnTheGroundFindsItBelowEveryMove)
{
    // The usual script: no fall speed while grounded, gravity while not; walking at 2 m/s.
    struct Case
    {
        const char* name;
        float stepOffset;
    };
    const Case cases[] = {{"step offset 0.3", 0.3f}, {"no step offset", 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MakeGround();
        Controller* controller = Make(0.0, kStandingY, 0.0, c.stepOffset);
        ASSERT_NE(nullptr, controller);
        const float dt = 0.02f;
        float fallSpeed = 0.0f;
        // One letter per frame, so a failure prints which frames lost the ground and not just how
        // many.
        std::string grounded;
        for (int frame = 0; frame < 30; ++frame)
        {
            std::uint32_t flags = 0;
            // The fall speed is zero in the first frame and stays so while grounded, so these
            // moves are purely horizontal and must still report the ground below. One missed frame
            // would start gravity and make the flag flicker.
            controller->Move(Vec3{2.0f * dt, fallSpeed * dt, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
            const bool below = (flags & kControllerCollisionDown) != 0;
            grounded += below ? 'G' : '.';
            fallSpeed = below ? 0.0f : fallSpeed - 9.81f * dt;
        }
        EXPECT_EQ(std::string(30, 'G'), grounded);
        // Thirty frames of 2 * 0.02 = 0.04 add up to 1.2. The height must not drift either.
        EXPECT_NEAR(1.2, controller->GetPosition().x, 1e-4);
        EXPECT_NEAR(kStandingY, controller->GetPosition().y, 1e-4);
    }
}

TEST_F(KitControllerTest, GroupsMinimumDistanceAndCollisionSwitchDecideWhatStopsIt)
{
    MakeGround();
    static BoxShapeDesc wall = Box(0.5f, 3.0f, 10.0f);
    wall.group = 8;
    MakeStatic(wall, At(1.5f, 3.0f, 0.0f));
    Controller* controller = Make(0.0, kStandingY, 0.0);
    ASSERT_NE(nullptr, controller);
    std::uint32_t flags = 0;
    // Without group 8 the wall is passed; the ground (group 0) still holds it up.
    controller->Move(Vec3{3.0f, -0.1f, 0.0f}, ~(1u << 8), 0.0f, flags, 1.0f, nullptr);
    // The wall fills x from 1 to 2, so ending at exactly 3 means that it did not slow the move at
    // all.
    EXPECT_NEAR(3.0, controller->GetPosition().x, 1e-4);
    EXPECT_EQ(kControllerCollisionDown, flags);
    // A move shorter than the minimum distance is not made.
    controller->Move(Vec3{0.01f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.05f, flags, 1.0f, nullptr);
    // The step of 0.01 is below the minimum of 0.05, so the position stays where the first move
    // left it.
    EXPECT_NEAR(3.0, controller->GetPosition().x, 1e-4);
    // Collision off: through the ground.
    controller->SetCollision(false);
    controller->Move(Vec3{0.0f, -5.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    EXPECT_NEAR(kStandingY - 5.0, controller->GetPosition().y, 1e-4);
    EXPECT_EQ(0u, flags);
}

TEST_F(KitControllerTest, OtherControllersAreReportedAsControllersAndItsActorIsSeen)
{
    Controller* a = Make(0.0, 0.0, 0.0);
    Controller* b = Make(2.0, 0.0, 0.0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2u, manager->GetNbControllers());
    std::uint32_t flags = 0;
    a->Move(Vec3{3.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    // The move of 3 would carry a past b at x = 2. There is no ground here, so the sides bit must
    // stand alone.
    EXPECT_EQ(kControllerCollisionSides, flags);
    // The other controller has an actor with a shape in the scene, yet the hit must arrive through
    // the controller callback only, and once.
    EXPECT_TRUE(hits.shapeHits.empty());
    ASSERT_EQ(1u, hits.controllerHits.size());
    EXPECT_EQ(a, hits.controllerHits[0].controller);
    EXPECT_EQ(b, hits.controllerHits[0].other);
    // Blocked by b's skin-grown capsule against its own.
    EXPECT_LT(a->GetPosition().x, 2.0 - 2 * kRadius);

    // Rays meet the kinematic actor where the controller now is.
    RaycastHit hit;
    Shape* shape = scene->RaycastClosestShape(Ray{Vec3{-5, 0, 0}, Vec3{1, 0, 0}}, kAllShapes, hit, 0xFFFFFFFFu, 100.0f);
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(a->GetActor(), &shape->GetActor());
    // The ray comes from the left and meets a first. The actor's capsule has the plain radius,
    // without the skin.
    EXPECT_NEAR(a->GetPosition().x - kRadius, hit.worldImpact.x, 1e-3);
    EXPECT_TRUE(a->GetActor()->ReadBodyFlag(kBodyKinematic));

    manager->ReleaseController(*b);
    EXPECT_EQ(1u, manager->GetNbControllers());
    // Releasing b takes its kinematic actor out of the scene too. No ground was made, so the one
    // actor left is a's.
    EXPECT_EQ(1u, scene->GetNbActors());
}

TEST_F(KitControllerTest, PositionsKeepDoublePrecisionFarFromTheOrigin)
{
    Controller* controller = Make(100000.0, 0.0, 0.0);
    ASSERT_NE(nullptr, controller);
    MoveMany(*controller, Vec3{0.001f, 0.0f, 0.0f}, 1000);
    // A float position there moves in steps of 1/128 and would not add 0.001 at all.
    EXPECT_NEAR(100001.0, controller->GetPosition().x, 1e-4);
    manager->UpdateControllers();
    // Compared exactly, since a filtered position that went through a float on the way would
    // differ here.
    EXPECT_EQ(controller->GetPosition().x, controller->GetFilteredPosition().x);
}

TEST_F(KitControllerTest, InvalidDescriptorsAndArgumentsAreRefused)
{
    // Each case ruins one field of a descriptor that is otherwise valid, so the refusal can only
    // come from that field.
    struct Case
    {
        const char* name;
        void (*spoil)(CapsuleControllerDesc&);
    };
    // The slope limit is a cosine, so the -0.5 below stands for a slope of 120 degrees.
    const Case cases[] = {
        {"negative skin width", [](CapsuleControllerDesc& d) { d.skinWidth = -0.1f; }},
        {"negative step offset", [](CapsuleControllerDesc& d) { d.stepOffset = -1.0f; }},
        {"negative slope limit", [](CapsuleControllerDesc& d) { d.slopeLimit = -0.5f; }},
        {"zero radius", [](CapsuleControllerDesc& d) { d.radius = 0.0f; }},
        {"zero height", [](CapsuleControllerDesc& d) { d.height = 0.0f; }},
        {"NaN position", [](CapsuleControllerDesc& d) { d.position.y = std::nan(""); }},
        {"sideways up axis", [](CapsuleControllerDesc& d) { d.upDirection = 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapsuleControllerDesc desc;
        desc.radius = 0.5f;
        desc.height = 1.0f;
        c.spoil(desc);
        // Emptied for each case, or the message of an earlier refusal would satisfy the check.
        output.errors.clear();
        EXPECT_EQ(nullptr, manager->CreateController(scene, desc));
        EXPECT_TRUE(output.HasErrorContaining("CreateController"));
    }
    // A refusal must leave nothing behind, neither an actor in the scene nor an entry in the
    // manager.
    EXPECT_EQ(0u, scene->GetNbActors());
    EXPECT_EQ(0u, manager->GetNbControllers());

    Controller* controller = Make(0.0, 0.0, 0.0);
    ASSERT_NE(nullptr, controller);
    // Starts nonzero so that the zero below proves the refused move wrote the flags.
    std::uint32_t flags = 7;
    controller->Move(Vec3{std::nanf(""), 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f, flags, 1.0f, nullptr);
    EXPECT_EQ(0u, flags);
    // 1e300 is finite as a double but far beyond the largest float, so a check for finite values
    // alone would let it through.
    EXPECT_FALSE(controller->SetPosition(ExtendedVec3{1e300, 0.0, 0.0}));
    EXPECT_FALSE(controller->SetRadius(-1.0f));
    // The NaN move and the refused position must both have left the controller exactly where it
    // was created.
    EXPECT_EQ(0.0, controller->GetPosition().x);
    EXPECT_EQ(kRadius, controller->GetRadius());
}
} // namespace
