// Contact and trigger reports: which events a pair reports in which step, under the group pair
// flags, while sleeping, when an actor goes away, and which pairs of triggers and bodies report.

#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{
// The first step in which a pair touches reports both bits in a single event value, so the tests
// compare whole masks. A pair whose flags ask for the start alone reports plain
// kNotifyOnStartTouch instead.
const std::uint32_t kStartAndTouch = kNotifyOnStartTouch | kNotifyOnTouch;

using KitContactReportTest = KitTest;

// The recorder gets one record per touching pair and step, so the event at index i belongs to step
// i + 1 and the length of the list is itself a check.
TEST_F(KitContactReportTest, RestingBoxReportsOneStartThenATouchingPerStepAndNoEnd)
{
    Actor* ground = MakeGround();
    Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
    // 15 steps are 0.3 s, short enough for the box to stay awake. A pair that falls asleep stops
    // reporting, which would make the list shorter than the step count.
    Step(15);
    const std::vector<std::uint32_t> events = contacts.EventsOf(ground, box);
    // Fatal on purpose: events[0] and records.back() below need at least one record.
    ASSERT_EQ(15u, events.size());
    EXPECT_EQ(kStartAndTouch, events[0]);
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_EQ(static_cast<std::uint32_t>(kNotifyOnTouch), events[i]) << "step " << i + 1;

    // The ground came first, so it is actor 0 and the normals point from the box towards it.
    const ContactEventRecord& last = contacts.records.back();
    EXPECT_EQ(ground, last.actors[0]);
    ASSERT_FALSE(last.points.empty());
    for (const ContactPoint& point : last.points)
    {
        // The box has half extents of 0.5 and its centre at 0.5, so its lower face lies on the
        // ground's top face at y = 0. The points may stray 2 cm from that plane, while the normal
        // has to be straight down almost exactly.
        EXPECT_NEAR(-1.0f, point.normal.y, 1e-4f);
        EXPECT_NEAR(0.0f, point.position.y, 0.02f);
    }
}

// Builds a new scene per row, silences every group pair the fixture switched on, and enables one
// pair with the flags under test. The same movement then yields a different event list depending
// on the flags alone.
TEST_F(KitContactReportTest, EventsAreThoseTheActorGroupsPairFlagsAsk)
{
    struct Case
    {
        // Set for group pair (0, 1), where the ground keeps its default group and the box takes
        // bodyGroup.
        std::uint32_t flags;
        std::uint16_t bodyGroup;
        std::vector<std::uint32_t> expected;  // touching while resting 3 steps, then lifted away
    };
    const std::uint32_t touch = kNotifyOnTouch;
    const Case cases[] = {
        {0, 1, {}},
        {kNotifyOnStartTouch | kNotifyOnEndTouch, 1, {kNotifyOnStartTouch, kNotifyOnEndTouch}},
        {kNotifyAll, 1, {kStartAndTouch, touch, touch, kNotifyOnEndTouch}},
        {kNotifyOnTouch, 1, {touch, touch, touch}},
        // The flags are set for groups 0 and 1 only; a body in group 2 reports nothing.
        {kNotifyAll, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // The fixture has already run SetUp before the test body, so the old SDK is released
        // before a new one is made. The last one made here is released by the fixture's own
        // TearDown.
        TearDown();
        SetUp();
        // SetUp turned on kNotifyAll for groups 0 to 2 in both orders. Without this reset, the row
        // with group 2 would report through the fixture's flags.
        for (std::uint16_t a = 0; a < 3; ++a)
        {
            for (std::uint16_t b = 0; b < 3; ++b)
                scene->SetActorGroupPairFlags(a, b, 0);
        }
        scene->SetActorGroupPairFlags(0, 1, c.flags);
        Actor* ground = MakeGround();
        Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
        // The group is set before the first step, so the very first touch is already filtered by
        // it.
        box->SetGroup(c.bodyGroup);
        Step(3);
        // The box's lower face is now at 4.5. One step of gravity moves it by less than 1 cm, so
        // the pair is surely apart in the fourth step. With kNotifyAll that gives start and touch,
        // touch, touch, end.
        box->SetGlobalPosition(Vec3{0.0f, 5.0f, 0.0f});
        Step(1);
        EXPECT_EQ(c.expected, contacts.EventsOf(ground, box));
    }
}

TEST_F(KitContactReportTest, OnlyBodiesThatTouchReportContacts)
{
    // A ball held above the ground (gravity off): a gap inside the contact-breaking distance is
    // still a gap.
    struct Case
    {
        float gap;
        bool touches;
    };
    // With a gap of 0.010 the ball's centre is at 0.510 and its lowest point 1 cm above the
    // ground. That is enough for no event at all, not even a start.
    const Case cases[] = {{0.0f, true}, {0.010f, false}, {0.015f, false}, {0.030f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        TearDown();
        SetUp();
        // With gravity on, the ball would drop about 2 cm in the three steps, closing the 0.010
        // and 0.015 gaps and making those rows touch.
        scene->SetGravity(Vec3{0, 0, 0});
        Actor* ground = MakeGround();
        Actor* ball = MakeDynamic(Sphere(0.5f), At(0.0f, 0.5f + c.gap, 0.0f));
        Step(3);
        const std::vector<std::uint32_t> expected =
            c.touches ? std::vector<std::uint32_t>{kStartAndTouch, kNotifyOnTouch, kNotifyOnTouch}
                      : std::vector<std::uint32_t>{};
        EXPECT_EQ(expected, contacts.EventsOf(ground, ball));
    }
}

// Checks both sides of the end event: it comes in the same step that opens the gap, not one later,
// and it is not repeated in the steps after.
TEST_F(KitContactReportTest, ABodyLiftedOffEndsInTheFirstStepThatLeavesItClear)
{
    // Without gravity the box keeps the speed it is given below, so the height after one step can
    // be worked out exactly: 0.5 + 0.5 * 0.02 = 0.51.
    scene->SetGravity(Vec3{0, 0, 0});
    Actor* ground = MakeGround();
    Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
    Step(2);
    // Two resting steps leave two events, a start with touch and a touch, so the end has to be the
    // third.
    ASSERT_EQ(2u, contacts.EventsOf(ground, box).size());
    // 1 cm per step: the first step already ends 1 cm clear.
    box->SetLinearVelocity(Vec3{0.0f, 0.5f, 0.0f});
    Step(1);
    EXPECT_NEAR(0.51f, box->GetGlobalPosition().y, 1e-5f);
    const std::vector<std::uint32_t> events = contacts.EventsOf(ground, box);
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(static_cast<std::uint32_t>(kNotifyOnEndTouch), events.back());
    // Two more steps with the box in the air must leave the list at three.
    Step(2);
    EXPECT_EQ(3u, contacts.EventsOf(ground, box).size());
}

TEST_F(KitContactReportTest, ABallBouncingOffTheGroundTouchesItOnce)
{
    MaterialDesc bouncy;
    bouncy.restitution = 0.9f;
    // The larger restitution of the two materials wins, so 0.9 applies whatever the other side
    // has.
    bouncy.restitutionCombineMode = kCombineMax;
    scene->GetMaterialFromIndex(0)->LoadFromDesc(bouncy);
    Actor* ground = MakeGround();
    Actor* ball = MakeDynamic(Sphere(0.5f), At(0.0f, 1.5f, 0.0f));
    // Impact comes at about 0.45 s with 4.4 m/s, and 0.9 of that sends the ball up at about 4 m/s.
    // The 7 or so steps left slow it to roughly 2.6 m/s, so it is still rising when the speed and
    // height are checked at the end.
    Step(30);
    // Falling 1 m (23 steps): a start, touching until it turns, an end; then the ball is in the air.
    const std::vector<std::uint32_t> events = contacts.EventsOf(ground, ball);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(kStartAndTouch, events.front());
    EXPECT_EQ(static_cast<std::uint32_t>(kNotifyOnEndTouch), events.back());
    // Tests a bit instead of comparing the whole value, because the first event carries start and
    // touch together and an equality test for the start would count 0.
    const auto count = [&](std::uint32_t event) {
        return std::count_if(events.begin(), events.end(), [&](std::uint32_t e) { return (e & event) != 0; });
    };
    EXPECT_EQ(1, count(kNotifyOnStartTouch));
    EXPECT_EQ(1, count(kNotifyOnEndTouch));
    EXPECT_GT(ball->GetLinearVelocity().y, 1.0f);
    EXPECT_GT(ball->GetGlobalPosition().y, 0.6f);
}

// Sleep pauses the reports of a pair but does not forget the touch, so waking continues the old
// contact and does not begin a new one.
TEST_F(KitContactReportTest, SleepingPairsReportNoTouchingAndDoNotEnd)
{
    Actor* ground = MakeGround();
    Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
    // 1.2 s of rest is long enough for the box to fall asleep; the assertion below makes sure of
    // it, since the rest of the test means nothing for an awake box.
    Step(60);
    ASSERT_TRUE(box->IsSleeping());
    const std::size_t reported = contacts.EventsOf(ground, box).size();
    // An awake box would have reported in all 60 steps. Fewer than 40 shows that the reports
    // stopped part of the way through.
    EXPECT_LT(reported, 40u);
    Step(10);
    EXPECT_EQ(reported, contacts.EventsOf(ground, box).size());

    // Woken, the pair touches again without a second start.
    box->WakeUp(0.4f);
    Step(1);
    const std::vector<std::uint32_t> events = contacts.EventsOf(ground, box);
    // Exactly one event is added by the one step after waking.
    ASSERT_EQ(reported + 1, events.size());
    EXPECT_EQ(static_cast<std::uint32_t>(kNotifyOnTouch), events.back());
}

TEST_F(KitContactReportTest, ReleasedActorsPairsEndWithoutAReport)
{
    Actor* ground = MakeGround();
    Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
    Step(2);
    // The pair is touching at this point, so an end event would be the natural thing to expect in
    // the next step. From here on box must not be dereferenced.
    scene->ReleaseActor(*box);
    // Drops the records of the first two steps, which also hold the released actor's address. What
    // remains to be checked is what the next two steps add.
    contacts.records.clear();
    Step(2);
    EXPECT_TRUE(contacts.records.empty());
    EXPECT_EQ(1u, scene->GetNbActors());
    (void)ground;
}

// All three actors come to overlap without any of them being moved by the simulation, and none of
// these pairs may produce a record.
TEST_F(KitContactReportTest, ContactsNeedASimulatedBodyOnOneSide)
{
    Actor* ground = MakeGround();
    // The lower face is at -0.1, so this box is 10 cm deep in the ground from the start.
    Actor* kinematic = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.4f, 0.0f));
    kinematic->RaiseBodyFlag(kBodyKinematic);
    Actor* other = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(3.0f, 0.4f, 0.0f));
    other->RaiseBodyFlag(kBodyKinematic);
    // The target is 0.5 from the first box, whose width is 1, so the move drives one kinematic
    // body into the other as well as through the ground.
    other->MoveGlobalPosition(Vec3{0.5f, 0.4f, 0.0f});
    Step(3);
    EXPECT_TRUE(contacts.records.empty()) << "kinematic against static or kinematic never touches";
    (void)ground;
}

TEST_F(KitContactReportTest, ZeroLengthStepFindsContactsWithoutMoving)
{
    Actor* ground = MakeGround();
    Actor* box = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 0.5f, 0.0f));
    // Contact detection still runs when no time passes, while gravity has no time to act: both
    // position and velocity must stay as they were.
    Step(1, 0.0f);
    EXPECT_EQ(std::vector<std::uint32_t>{kStartAndTouch}, contacts.EventsOf(ground, box));
    EXPECT_FLOAT_EQ(0.5f, box->GetGlobalPosition().y);
    EXPECT_FLOAT_EQ(0.0f, box->GetLinearVelocity().y);
}

// ---- Triggers --------------------------------------------------------------------------------

using KitTriggerReportTest = KitTest;

TEST_F(KitTriggerReportTest, BodyPassingThroughATriggerEntersStaysAndLeavesOnce)
{
    scene->SetGravity(Vec3{0, 0, 0});
    BoxShapeDesc zone = Box(1.0f, 1.0f, 1.0f);
    // kTriggerEnable asks for all three statuses, enter, stay and leave.
    zone.shapeFlags |= kTriggerEnable;
    Actor* trigger = MakeStatic(zone);
    Actor* ball = MakeDynamic(Sphere(0.25f), At(-2.0f, 0.0f, 0.0f));
    ball->SetLinearVelocity(Vec3{5.0f, 0.0f, 0.0f});
    // At 0.1 per step the ball travels 6, from x = -2 to x = 4, which is well past the far edge
    // where it stops overlapping.
    Step(60);
    const std::vector<int> statuses = triggers.StatusesOf(trigger->GetShapes()[0], ball->GetShapes()[0]);
    // Three are needed for a first, a last and at least one status between them.
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(kTriggerEntered, statuses.front());
    EXPECT_EQ(kTriggerLeft, statuses.back());
    for (std::size_t i = 1; i + 1 < statuses.size(); ++i)
        EXPECT_EQ(kTriggerStaying, statuses[i]);
    // A trigger does not push: the ball went through at full speed and nothing touched.
    EXPECT_NEAR(5.0f, ball->GetLinearVelocity().x, 1e-4f);
    EXPECT_TRUE(contacts.records.empty());
}

// Records the ball's position and the new trigger reports step by step, then ties the step of each
// status to where the ball was when that step ended.
TEST_F(KitTriggerReportTest, ABodyLeavesInTheFirstStepThatEndsClear)
{
    // A ball of radius 0.25 crosses a trigger 2 wide at 0.1 per step; it overlaps while |x| < 1.25.
    scene->SetGravity(Vec3{0, 0, 0});
    BoxShapeDesc zone = Box(1.0f, 1.0f, 1.0f);
    zone.shapeFlags |= kTriggerEnable;
    Shape* trigger = MakeStatic(zone)->GetShapes()[0];
    Actor* ball = MakeDynamic(Sphere(0.25f), At(-2.0f, 0.0f, 0.0f));
    ball->SetLinearVelocity(Vec3{5.0f, 0.0f, 0.0f});
    std::vector<float> endX;                 // per step
    std::vector<std::vector<int>> reported;  // per step
    for (int step = 0; step < 45; ++step)
    {
        // Records pile up over the whole test, so the count before the step marks where this
        // step's own reports begin.
        const std::size_t before = triggers.records.size();
        Step(1);
        endX.push_back(ball->GetGlobalPosition().x);
        // An entry is added even if nothing is reported, which keeps the index equal to the step
        // number and in line with endX.
        reported.emplace_back();
        for (std::size_t i = before; i < triggers.records.size(); ++i)
        {
            if (triggers.records[i].trigger == trigger)
                reported.back().push_back(triggers.records[i].status);
        }
    }
    // Finds the first step whose reports are exactly this one status, or -1. A step that reported
    // two statuses at once would not match.
    const auto stepOf = [&](int status) {
        for (std::size_t i = 0; i < reported.size(); ++i)
        {
            if (reported[i] == std::vector<int>{status})
                return static_cast<int>(i);
        }
        return -1;
    };
    const int entered = stepOf(kTriggerEntered);
    const int left = stepOf(kTriggerLeft);
    // These two checks also guard the indexing below: entered is at least 0 and left is larger, so
    // left - 1 is a valid index.
    ASSERT_GE(entered, 0);
    ASSERT_GT(left, entered);
    // After step i the ball is at -2 + 0.1 * (i + 1). Step 7 is the first to end inside, at -1.2;
    // step 31 ends at 1.2, still overlapping, and step 32 at 1.3, clear.
    EXPECT_GT(endX[entered], -1.25f);
    EXPECT_LT(endX[left - 1], 1.25f) << "still inside the step before";
    EXPECT_GT(endX[left], 1.25f) << "the step that reports leaving ends clear";
    for (int i = 0; i < static_cast<int>(reported.size()); ++i)
    {
        // Staying belongs strictly between the two steps; before the entry and after the exit a
        // step must report nothing.
        const std::vector<int> expected = i > entered && i < left ? std::vector<int>{kTriggerStaying}
                                          : i == entered           ? std::vector<int>{kTriggerEntered}
                                          : i == left              ? std::vector<int>{kTriggerLeft}
                                                                   : std::vector<int>{};
        EXPECT_EQ(expected, reported[i]) << "step " << i << " ends at x " << endX[i];
    }
}

// Every row starts with the two shapes already overlapping, so whether a report comes depends on
// the kinds of actors and on the other shape being solid, not on any motion.
TEST_F(KitTriggerReportTest, TriggersReportAgainstSolidShapesWhenEitherSideMoves)
{
    enum Kind
    {
        kStatic,
        kKinematic,
        kDynamic,
    };
    struct Case
    {
        const char* name;
        Kind triggerKind;
        Kind otherKind;
        bool otherIsTrigger;
        bool reports;
    };
    const Case cases[] = {
        {"static trigger, static solid", kStatic, kStatic, false, false},
        {"static trigger, dynamic solid", kStatic, kDynamic, false, true},
        {"static trigger, kinematic solid", kStatic, kKinematic, false, true},
        {"dynamic trigger, static solid", kDynamic, kStatic, false, true},
        {"kinematic trigger, static solid", kKinematic, kStatic, false, true},
        {"dynamic trigger, dynamic trigger", kDynamic, kDynamic, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        scene->SetGravity(Vec3{0, 0, 0});
        // A kinematic actor is made as a dynamic one and then flagged, so it goes through the same
        // creation path. The flag is raised before the first step.
        auto make = [&](Kind kind, bool isTrigger, float x) {
            BoxShapeDesc shape = Box(0.5f, 0.5f, 0.5f);
            if (isTrigger)
                shape.shapeFlags |= kTriggerEnable;
            Actor* actor = kind == kStatic ? MakeStatic(shape, At(x, 0, 0)) : MakeDynamic(shape, At(x, 0, 0));
            if (kind == kKinematic)
                actor->RaiseBodyFlag(kBodyKinematic);
            return actor;
        };
        Actor* trigger = make(c.triggerKind, true, 0.0f);
        // Two boxes 1 wide, 0.5 apart, overlap by 0.5.
        Actor* other = make(c.otherKind, c.otherIsTrigger, 0.5f);
        Step(2);
        const std::vector<int> statuses = triggers.StatusesOf(trigger->GetShapes()[0], other->GetShapes()[0]);
        // The silent rows check the whole record list and not one ordered pair. With two triggers,
        // a report with the roles swapped would otherwise go unnoticed.
        if (c.reports)
            EXPECT_EQ((std::vector<int>{kTriggerEntered, kTriggerStaying}), statuses);
        else
            EXPECT_TRUE(triggers.records.empty());
    }
}

// Runs the same enter, stay and leave sequence under different flag sets and works out the
// expected list from the flags.
TEST_F(KitTriggerReportTest, TriggerFlagsChooseTheStatusesReported)
{
    const std::uint32_t flagSets[] = {kTriggerOnEnter, kTriggerOnStay, kTriggerOnLeave, kTriggerEnable};
    for (std::uint32_t flags : flagSets)
    {
        SCOPED_TRACE(flags);
        TearDown();
        SetUp();
        scene->SetGravity(Vec3{0, 0, 0});
        BoxShapeDesc zone = Box(0.5f, 0.5f, 0.5f);
        zone.shapeFlags |= flags;
        Actor* trigger = MakeStatic(zone);
        Actor* body = MakeDynamic(Box(0.2f, 0.2f, 0.2f), At(0.1f, 0.0f, 0.0f));
        // The body overlaps from the start, so the first step enters and the second stays. Moving
        // it to x = 5 then makes the third step the leave.
        Step(2);
        body->SetGlobalPosition(Vec3{5.0f, 0.0f, 0.0f});
        Step(1);
        std::vector<int> expected;
        // The status values share their bits with the shape flags, so a mask tells which statuses
        // to expect. The loop runs in the order of the events: kTriggerOnStay alone gives one
        // entry, kTriggerEnable gives all three.
        for (int status : {kTriggerEntered, kTriggerStaying, kTriggerLeft})
        {
            if ((flags & static_cast<std::uint32_t>(status)) != 0)
                expected.push_back(status);
        }
        EXPECT_EQ(expected, triggers.StatusesOf(trigger->GetShapes()[0], body->GetShapes()[0]));
    }
}

TEST_F(KitTriggerReportTest, TriggerShapeOfABodyReportsTheShapeItOverlaps)
{
    scene->SetGravity(Vec3{0, 0, 0});
    Actor* ground = MakeGround();
    // A solid box with a trigger sphere below it, reaching into the ground.
    const BoxShapeDesc solid = Box(0.5f, 0.5f, 0.5f, At(0.0f, 2.0f, 0.0f));
    // The sphere spans y from -0.3 to 0.7, so it dips into the ground but stays clear of the solid
    // box, whose lower face is at 1.5.
    SphereShapeDesc sensor = Sphere(0.5f, At(0.0f, 0.2f, 0.0f));
    sensor.shapeFlags |= kTriggerEnable;
    // The order of this list is the order of GetShapes(), so the sensor is shape 1 below.
    Actor* body = MakeDynamic({&solid, &sensor}, At(0.0f, 0.0f, 0.0f));
    Step(1);
    // One record, though the body has two shapes: the report names the shape that overlaps, not
    // the body as a whole.
    ASSERT_EQ(1u, triggers.records.size());
    EXPECT_EQ(body->GetShapes()[1], triggers.records[0].trigger);
    EXPECT_EQ(ground->GetShapes()[0], triggers.records[0].other);
    EXPECT_EQ(kTriggerEntered, triggers.records[0].status);
    EXPECT_TRUE(contacts.records.empty()) << "the solid box is well above the ground";
}
} // namespace
} // namespace PhysicsKitTest
