// Delivery of the physics reports: collision messages only as the actor groups ask, in the right
// steps and to both sides; trigger messages to the trigger and then to the other side (its body for
// a child collider); immediate destruction refused while the delivery runs.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
class PhysicsReportTest : public PhysicsTest
{
protected:
    // A resting box on a ground, both with recorders, lifted away after the given steps.
    std::string TouchThenLift(std::uint32_t boxMessages, std::uint32_t groundMessages, int steps)
    {
        // The ground's top is at y 0, which is where the bottom of the box at 0.5 lies, so the two
        // touch from the first step.
        GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
        Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
        GameObject& box = Make("Box", Vector3f(0, 0.5f, 0), {"Rigidbody", "BoxCollider"});
        Record(ground).supportedMessages = groundMessages;
        Record(box).supportedMessages = boxMessages;
        // Both refreshes come after the masks are written and before the first step, so the pair
        // is simulated with the messages the case asks for.
        box.RefreshSupportedMessages();
        ground.RefreshSupportedMessages();
        Step(steps);
        // The move breaks the contact, but the exit is reported by a step, hence the one that
        // follows.
        TransformOf(box).SetPosition(Vector3f(0, 10, 0));
        Step(1);
        return TakePhysicsMessages();
    }
};

TEST_F(PhysicsReportTest, CollisionMessagesAreThoseTheActorGroupsAsk)
{
    // Each side gets one of these masks. The cases give a wish to one side at most, which shows
    // that one asking party is enough for the pair to report.
    const std::uint32_t none = 0, enterExit = kHasCollisionEnterExit, all = kHasCollisionStay | kHasCollisionEnterExit;
    struct Case
    {
        const char* name;
        std::uint32_t box, ground;
        const char* messages;
    };
    // Both recorders hear a reported message, even the one whose own mask is empty. With two steps
    // of contact, the first brings enter and stay, the second another stay, and the step after the
    // lift brings exit.
    const Case cases[] = {
        {"nobody asks", none, none, ""},
        {"the body asks for enter and exit",
         enterExit, none,
         "Ground.OnCollisionEnter(Box)|Box.OnCollisionEnter(Ground)|Ground.OnCollisionExit(Box)|"
         "Box.OnCollisionExit(Ground)"},
        {"the ground asks for everything",
         none, all,
         "Ground.OnCollisionEnter(Box)|Box.OnCollisionEnter(Ground)|Ground.OnCollisionStay(Box)|"
         "Box.OnCollisionStay(Ground)|Ground.OnCollisionStay(Box)|Box.OnCollisionStay(Ground)|"
         "Ground.OnCollisionExit(Box)|Box.OnCollisionExit(Ground)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs an empty scene, or the earlier ground and box would join in. The
        // framework has already run SetUp once and runs TearDown at the end, so this order keeps
        // the calls paired.
        TearDown();
        SetUp();
        // Ground made first: it is actor 0 of the pair and hears each message first.
        const std::string messages = TouchThenLift(c.box, c.ground, 2);
        // The recorders record what reaches them; which pairs report is the groups' choice.
        EXPECT_EQ(std::string(c.messages), messages);
    }
}

TEST_F(PhysicsReportTest, StaticSideGetsNoRigidbodyAndTheRecordDescribesBothSides)
{
    GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    // The radius is 0.5, so at y 0.49 the ball starts 0.01 inside the ground and touches in the
    // first step.
    GameObject& ball = Make("Ball", Vector3f(0, 0.49f, 0), {"Rigidbody", "SphereCollider"});
    // The ground has no recorder, so the text below holds the ball's messages alone, though the
    // record describes both sides.
    Record(ball);
    Step(1);
    PhysicsReportQueues& queues = Manager().GetReportQueues();
    EXPECT_EQ(0u, queues.contactCount) << "delivered and emptied";
    // Delivery sets the count to 0 but leaves the entries in the vector, which is what lets the
    // test look at the record afterwards.
    ASSERT_FALSE(queues.contacts.empty());
    const ContactRecord& record = queues.contacts[0];
    // The ground was made first and is side 0. It has no Rigidbody, so its side is known by its
    // collider alone.
    EXPECT_EQ(nullptr, record.body0);
    EXPECT_EQ(&Get<BoxCollider>(ground), record.collider0);
    EXPECT_EQ(&Get<Rigidbody>(ball), record.body1);
    EXPECT_EQ(&Get<SphereCollider>(ball), record.collider1);
    EXPECT_TRUE(record.flipped) << "actor 1's side received last";
    EXPECT_EQ("Ball.OnCollisionEnter(Ground)|Ball.OnCollisionStay(Ground)", TakePhysicsMessages());
}

TEST_F(PhysicsReportTest, ABallHeldJustAboveTheGroundHearsNothingUntilItLands)
{
    Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    // The ball's lowest point is 0.015 above the ground.
    GameObject& ball = Make("Ball", Vector3f(0, 0.515f, 0), {"Rigidbody", "SphereCollider"});
    Record(ball);
    Rigidbody& body = Get<Rigidbody>(ball);
    // Without gravity the ball keeps its height, so five silent steps show that this gap is too
    // wide for a contact.
    body.SetUseGravity(false);
    Step(5);
    EXPECT_EQ("", TakePhysicsMessages()) << "1.5 cm above the ground";

    body.SetUseGravity(true);
    int steps = 0;
    std::string messages;
    // The bound of 10 ends the loop if no message ever comes; the checks below then fail instead
    // of the test hanging.
    while (messages.empty() && steps < 10)
    {
        Step(1);
        ++steps;
        messages = TakePhysicsMessages();
    }
    EXPECT_EQ("Ball.OnCollisionEnter(Ground)|Ball.OnCollisionStay(Ground)", messages);
    // Each step adds 9.81 * 0.02 = 0.196 to the speed. The first moves the ball by 0.0039 and the
    // second by 0.0078, which leaves it 3.3 mm above the ground when enter and stay arrive.
    EXPECT_EQ(2, steps) << "y 0.5111, then 0.5033";
    EXPECT_NEAR(0.5033f, TransformOf(ball).GetPosition().y, 1e-3f);
}

TEST_F(PhysicsReportTest, TriggerMessagesGoToTheTriggerThenToTheOtherSideOrItsBody)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), {"BoxCollider"});
    Get<BoxCollider>(zone).SetIsTrigger(true);
    // The zone reaches 2 to each side of the origin.
    Get<BoxCollider>(zone).SetSize(Vector3f(4, 4, 4));
    Record(zone);
    // A body whose collider sits on a child game object, and a static collider.
    GameObject& body = Make("Body", Vector3f(-6, 0, 0), {"Rigidbody"});
    GameObject& part = Make("Part", Vector3f(-6, 0, 0), {"SphereCollider"});
    // The child's sphere belongs to the parent's Rigidbody, so it is the parent that moves it and
    // hears about it.
    TransformOf(part).SetParent(&TransformOf(body));
    Record(body);
    Record(part);
    // The post is inside the zone but spans y 1 to 2, clear of the moving sphere, which stays
    // between -0.5 and 0.5.
    GameObject& post = Make("Post", Vector3f(0, 1.5f, 0), {"SphereCollider"});
    Record(post);
    Rigidbody& rigidbody = Get<Rigidbody>(body);
    rigidbody.SetUseGravity(false);
    // That is 0.4 per step. From x -6 the sphere reaches the zone in the 9th step and has left it
    // by the 22nd.
    rigidbody.SetVelocity(Vector3f(20, 0, 0));
    Step(1);
    EXPECT_EQ("", TakePhysicsMessages()) << "a static collider inside a static trigger reports nothing";
    // The 26 steps in all carry the sphere to about x 4.4, so the whole passage is in one text.
    Step(25);
    const std::string messages = TakePhysicsMessages();
    // Found at position 0, so nothing precedes these four; in each pair the trigger hears first.
    EXPECT_EQ(0u, messages.find("Zone.OnTriggerEnter(Part)|Body.OnTriggerEnter(Zone)|Zone.OnTriggerStay(Part)|"
                                "Body.OnTriggerStay(Zone)"))
        << messages;
    // Part has a recorder too, so its silence means that nothing was sent to it.
    EXPECT_EQ(std::string::npos, messages.find("Part.")) << "the child's body hears it, not the child";
    EXPECT_EQ(std::string::npos, messages.find("Post"));
    const std::string exit = "Zone.OnTriggerExit(Part)|Body.OnTriggerExit(Zone)";
    // The last match must end exactly where the text does, so no stay follows the exit.
    EXPECT_EQ(messages.size() - exit.size(), messages.rfind(exit)) << messages;
}

TEST_F(PhysicsReportTest, ImmediateDestructionIsRefusedWhileDeliveringAndDeliveryGoesOn)
{
    GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    GameObject& ball = Make("Ball", Vector3f(0, 0.49f, 0), {"Rigidbody", "SphereCollider"});
    GameObject& bystander = Make("Bystander", Vector3f(5, 0, 0), {});
    // Both recorders try to destroy something on enter: the ground the other party of the very
    // contact being delivered, the ball a game object that has no part in it.
    Record(ground).destroyOnEnter = &ball;
    Record(ball).destroyOnEnter = &bystander;
    ScopedLogCapture log;
    Step(1);
    // One error for each of the two attempts.
    EXPECT_EQ(2u, log.CountContaining("Destroying object immediately is not permitted during physics trigger and "
                                      "contact callbacks. You must use Destroy instead."));
    // The ball, whose destruction was tried first, still gets its own enter and stay.
    EXPECT_EQ("Ground.OnCollisionEnter(Ball)|Ball.OnCollisionEnter(Ground)|Ground.OnCollisionStay(Ball)|"
              "Ball.OnCollisionStay(Ground)",
              TakePhysicsMessages());
    // The ban is lifted when delivery ends, so the destruction below goes through.
    EXPECT_FALSE(GetDisableImmediateDestruction());
    // Both still there; destroying them now is allowed.
    DestroyObjectNow(&bystander, true);
    EXPECT_NE(nullptr, ball.QueryComponent<Rigidbody>());
}

TEST_F(PhysicsReportTest, RelativeVelocityIsActorZerosMinusActorOnes)
{
    // Two frictionless boxes sliding past each other, touching along y: contact leaves their
    // velocities as they are.
    PhysicMaterial* ice = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    // The defaults come first, since they would otherwise overwrite the friction set below.
    ice->Reset();
    ice->SetDynamicFriction(0.0f);
    ice->SetStaticFriction(0.0f);
    ice->SetFrictionCombine(1);
    ice->Awake(0);
    GameObject& lower = Make("Lower", Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider"});
    // The boxes are 1 high, so their faces meet at y 0.5 with no overlap to push them apart.
    GameObject& upper = Make("Upper", Vector3f(0, 1, 0), {"Rigidbody", "BoxCollider"});
    for (GameObject* go : {&lower, &upper})
    {
        Get<BoxCollider>(*go).SetMaterial(ice);
        // Gravity would add a fall to both velocities, and the expected values leave no room for
        // it.
        Get<Rigidbody>(*go).SetUseGravity(false);
        Record(*go);
    }
    Get<Rigidbody>(lower).SetVelocity(Vector3f(1, 0, 0));
    Get<Rigidbody>(upper).SetVelocity(Vector3f(-1, 0, 0));
    Step(1);
    ASSERT_EQ(2u, DeliveredCollisions().size()) << "enter and stay to both";
    const ContactRecord& record = DeliveredCollisions()[0];
    EXPECT_EQ(&Get<Rigidbody>(lower), record.body0);
    // Lower moves at 1 and upper at -1, so 1 - (-1) = 2; the opposite order would give -2.
    EXPECT_NEAR(2.0f, record.relativeVelocity.x, 1e-4f);
    EXPECT_NEAR(0.0f, record.relativeVelocity.y, 1e-4f);
    // Guards the access to the first point below.
    ASSERT_FALSE(record.points.empty());
    EXPECT_NEAR(-1.0f, record.points[0].normal.y, 1e-4f) << "from actor 1 (upper) towards actor 0 (lower)";
    // The material was not made through Make, so the test that produced it also deletes it.
    Object::DestroyAndDelete(ice);
}
} // namespace
