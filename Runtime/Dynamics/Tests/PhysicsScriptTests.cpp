// Physics as scripts see it: the Collision each side of a pair receives, the messages in their
// steps and only as asked, trigger messages, and the Rigidbody API. The fixture scripts live in
// Managed/TestScripts/PhysicsFixtures.cs.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
using PhysicsScriptTest = PhysicsTest;

// Calls a static method of RigidbodyApi with the body's wrapper; a managed exception fails.
std::string CallRigidbodyApi(const char* method, Rigidbody& body)
{
    MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "RigidbodyApi");
    // As the lookup asks for exactly one parameter, an overload with another count is not taken by
    // mistake.
    MonoMethod* call = api != nullptr ? mono_class_get_method_from_name(api, method, 1) : nullptr;
    if (call == nullptr)
        return "<no method>";
    void* arguments[1] = {ObjectToScripting(&body)};
    // Receives a managed exception; the result counts only while this stays null.
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
    if (exception != nullptr)
        return "<exception>";
    return StringFromScripting(reinterpret_cast<MonoString*>(result));
}

TEST_F(PhysicsScriptTest, EachSideSeesTheOtherPartysCollision)
{
    // Frictionless boxes sliding past each other keep their velocities while they touch.
    PhysicMaterial* ice = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    ice->Reset();
    ice->SetDynamicFriction(0.0f);
    ice->SetFrictionCombine(1);
    ice->Awake(0);
    GameObject& lower = Make("Lower", Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider"});
    // The faces of the two boxes meet at y 0.5, so they touch in the first step without being
    // pressed together.
    GameObject& upper = Make("Upper", Vector3f(0, 1, 0), {"Rigidbody", "BoxCollider"});
    for (GameObject* go : {&lower, &upper})
    {
        Get<BoxCollider>(*go).SetMaterial(ice);
        Get<Rigidbody>(*go).SetUseGravity(false);
        AddScript(*go, "CollisionTracer");
    }
    Get<Rigidbody>(lower).SetVelocity(Vector3f(1, 0, 0));
    Get<Rigidbody>(upper).SetVelocity(Vector3f(-1, 0, 0));
    Step(1);
    // The record is turned round for each receiver. Lower sees the other's velocity minus its own,
    // -1 - 1 = -2, and a normal that points from the other party towards itself, here downwards.
    const std::string lowerSees = "other=Upper rigidbody=Upper collider=Upper rv=(-2.00, 0.00, 0.00) contacts=some "
                                  "normal=(0.00, -1.00, 0.00) this=Lower otherCollider=Upper";
    // The same contact from above: 1 - (-1) = 2 and a normal pointing up, with this and
    // otherCollider exchanged.
    const std::string upperSees = "other=Lower rigidbody=Lower collider=Lower rv=(2.00, 0.00, 0.00) contacts=some "
                                  "normal=(0.00, 1.00, 0.00) this=Upper otherCollider=Lower";
    // Both sides hear the enter before either hears the stay, and one step brings all four.
    EXPECT_EQ("Lower.Enter " + lowerSees + "|Upper.Enter " + upperSees + "|Lower.Stay " + lowerSees + "|Upper.Stay " +
                  upperSees,
              TakeScriptTrace());
    Object::DestroyAndDelete(ice);
}

TEST_F(PhysicsScriptTest, StaticSideHasNoRigidbodyAndMessagesFollowTheSteps)
{
    GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
    // The ball's lowest point is 0.1 above the ground's top at y 0.
    GameObject& ball = Make("Ball", Vector3f(0, 0.6f, 0), {"Rigidbody", "SphereCollider"});
    AddScript(ground, "CollisionTracer");
    AddScript(ball, "CollisionTracer");
    // Falling 0.1 takes a few steps; nothing is reported before the first touch.
    Step(1);
    EXPECT_EQ("", TakeScriptTrace());
    // The first step falls about 0.004, while the whole gap takes about 7 steps, so 11 in all are
    // enough for the touch.
    Step(10);
    const std::string trace = TakeScriptTrace();
    const std::string groundEnter = "Ground.Enter other=Ball rigidbody=Ball collider=Ball";
    // The ground has no Rigidbody: the ball's script sees null there but still gets the game
    // object and the collider.
    const std::string ballEnter = "Ball.Enter other=Ground rigidbody=null collider=Ground";
    ASSERT_NE(std::string::npos, trace.find(groundEnter)) << trace;
    EXPECT_LT(trace.find(groundEnter), trace.find(ballEnter));
    EXPECT_EQ(std::string::npos, trace.find("Exit"));
    Get<Rigidbody>(ball).SetUseGravity(false);
    // With gravity off and the velocity cleared, nothing moves when the exit is reported, so its
    // relative velocity prints as exact zeros.
    Get<Rigidbody>(ball).SetVelocity(Vector3f(0, 0, 0));
    TransformOf(ball).SetPosition(Vector3f(0, 10, 0));
    Step(1);
    // An exit carries no contact points, as the parties are already apart.
    EXPECT_EQ("Ground.Exit other=Ball rigidbody=Ball collider=Ball rv=(0.00, 0.00, 0.00) contacts=none|"
              "Ball.Exit other=Ground rigidbody=null collider=Ground rv=(0.00, 0.00, 0.00) contacts=none",
              TakeScriptTrace());
}

TEST_F(PhysicsScriptTest, ScriptsWithoutStayMakeTheirPairReportStartsAndEndsOnly)
{
    GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
    Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
    GameObject& box = Make("Box", Vector3f(0, 0.5f, 0), {"Rigidbody", "BoxCollider"});
    // The ground has no script, so the pair's reporting follows from this one alone.
    AddScript(box, "EnterExitTracer");
    Step(3);
    // The tracer does not record a stay, so the trace alone could not show whether the pair
    // reported any. The actor's group is checked for that reason.
    EXPECT_EQ(1u, Get<Rigidbody>(box).GetActor()->GetGroup());
    TransformOf(box).SetPosition(Vector3f(0, 10, 0));
    Step(1);
    EXPECT_EQ("Box.Enter Ground|Box.Exit Ground", TakeScriptTrace());
}

TEST_F(PhysicsScriptTest, TriggersTellTheTriggerAndThenTheOtherSidesBody)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), {"BoxCollider"});
    Get<BoxCollider>(zone).SetIsTrigger(true);
    AddScript(zone, "TriggerTracer");
    GameObject& body = Make("Body", Vector3f(-3, 0, 0), {"Rigidbody"});
    GameObject& part = Make("Part", Vector3f(-3, 0, 0), {"BoxCollider"});
    TransformOf(part).SetParent(&TransformOf(body));
    AddScript(body, "TriggerTracer");
    AddScript(part, "TriggerTracer");
    Get<Rigidbody>(body).SetUseGravity(false);
    // That is 0.4 per step. Part's leading face starts 2 away from the zone and its trailing face
    // has left after 4, about 10 steps, so 15 cover the passage.
    Get<Rigidbody>(body).SetVelocity(Vector3f(20, 0, 0));
    Step(15);
    const std::string trace = TakeScriptTrace();
    // The text must begin with these four, trigger first and then the Rigidbody's game object.
    EXPECT_EQ(0u, trace.find("Zone.TriggerEnter Part|Body.TriggerEnter Zone|Zone.TriggerStay Part|"
                             "Body.TriggerStay Zone"))
        << trace;
    const std::string exit = "Zone.TriggerExit Part|Body.TriggerExit Zone";
    // The search runs from the front, so the first match is also the end of the text: the exit
    // comes once and last.
    EXPECT_EQ(trace.size() - exit.size(), trace.find(exit)) << trace;
    // Part carries a tracer as well, so this shows that the messages go to its parent instead.
    EXPECT_EQ(std::string::npos, trace.find("Part.Trigger"));
}

TEST_F(PhysicsScriptTest, RigidbodyCallsReachTheBody)
{
    GameObject& go = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "SphereCollider"});
    Rigidbody& body = Get<Rigidbody>(go);
    // An untouched sphere of radius 0.5 at the origin gives these bounds, and its surface point on
    // the x axis is the closest one.
    EXPECT_EQ("trigger False attached Body bounds (0.00, 0.00, 0.00) (0.50, 0.50, 0.50) closest (0.50, 0.00, 0.00)",
              CallRigidbodyApi("ColliderOf", body));
    EXPECT_EQ("velocity=(1.00, 2.00, 3.00) angular=(0.00, 1.00, 0.00) position=(4.00, 5.00, 6.00) rotation.y=0.71 "
              "kinematic False then True",
              CallRigidbodyApi("Exercise", body));
    // Read from the native side, so the script's writes are known to have reached the component
    // and not merely its wrapper.
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(Vector3f(4, 5, 6), body.GetPosition());
    // The written position reaches the transform at the next write-back.
    body.SetIsKinematic(false);
    body.SetUseGravity(false);
    // The script left a velocity behind; cleared, and with gravity off, the step moves the body by
    // nothing and the position can be compared exactly.
    body.SetVelocity(Vector3f(0, 0, 0));
    Step(1);
    EXPECT_EQ(Vector3f(4, 5, 6), TransformOf(go).GetPosition());

    // Fetched before the destruction, since neither the reference nor its address may be used to
    // make a wrapper afterwards. For the same reason the call below is made by hand and not
    // through CallRigidbodyApi.
    MonoObject* wrapper = ObjectToScripting(&body);
    ASSERT_NE(nullptr, wrapper);
    DestroyObjectNow(&body, false);
    MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "RigidbodyApi");
    void* arguments[1] = {wrapper};
    MonoObject* exception = nullptr;
    MonoObject* result =
        mono_runtime_invoke(mono_class_get_method_from_name(api, "ReadDestroyed", 1), nullptr, arguments, &exception);
    // The fixture catches the exception itself and returns its name as the result.
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("NullReferenceException", StringFromScripting(reinterpret_cast<MonoString*>(result)));
}
} // namespace
