// The character controller component: Move from scripts and the player loop, the transform
// following the controller without notifying it, velocity, hit messages (nested moves included),
// scale and activation, refused settings.

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// Builds scenes from boxes whose faces lie on round coordinates, so the expected contacts and
// stopping points can be worked out by hand.
class CharacterControllerTest : public PhysicsTest
{
protected:
    // A controller fitted without a renderer (radius 0.5, height 2, skin 0.08) standing on the
    // ground with its centre 1 above the transform.
    GameObject& Character(const char* name = "Hero")
    {
        // The box is 1 thick and centred at -0.5, which puts its top at height 0. The hero starts
        // at 0.081: the skin of 0.08 plus a gap of 0.001, so it does not begin in contact.
        GameObject& ground = Make("Ground", Vector3f(0, -0.5f, 0), {"BoxCollider"});
        Get<BoxCollider>(ground).SetSize(Vector3f(20, 1, 20));
        GameObject& go = Make(name, Vector3f(0, 0.081f, 0), {"CharacterController"});
        CharacterController& controller = Get<CharacterController>(go);
        controller.SetCenter(Vector3f(0, 1, 0));
        // Builds the kit controller again with the centre just set, so the tests start from a
        // controller centred at height 1.081.
        controller.Create(nullptr);
        return go;
    }

    GameObject& Wall(float x)
    {
        // The parameter is the face towards the hero, not the middle: the box is 1 wide and
        // centred half a unit further on. It spans heights 0 to 4, so it can't be stepped over.
        GameObject& wall = Make("Wall", Vector3f(x + 0.5f, 2, 0), {"BoxCollider"});
        Get<BoxCollider>(wall).SetSize(Vector3f(1, 4, 20));
        return wall;
    }

    // ControllerApi.Move from a script; -1 when it threw.
    int ScriptMove(CharacterController& controller, Vector3f motion)
    {
        // A missing class or method answers -2, which keeps a broken test assembly apart from a
        // Move that threw.
        MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ControllerApi");
        MonoMethod* call = api != nullptr ? mono_class_get_method_from_name(api, "Move", 4) : nullptr;
        if (call == nullptr)
            return -2;
        // Mono takes an object argument as the reference itself but value types by address, hence
        // the pointers to the three floats.
        void* arguments[4] = {ObjectToScripting(&controller), &motion.x, &motion.y, &motion.z};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(call, nullptr, arguments, &exception);
        // The exception is tested first because there is no boxed result to unbox when the call
        // threw.
        return exception != nullptr ? -1 : *static_cast<int*>(mono_object_unbox(result));
    }
};

TEST_F(CharacterControllerTest, MovePlacesTheTransformWithoutTellingTheController)
{
    GameObject& hero = Character();
    CharacterController& controller = Get<CharacterController>(hero);
    ASSERT_NE(nullptr, controller.GetKitController());
    PhysicsMessageRecorder& recorder = Record(hero);

    // The downward part presses the hero onto the ground, which gives flag 4; a side contact would
    // add 1.
    EXPECT_EQ(4, ScriptMove(controller, Vector3f(1.0f, -0.1f, 0.5f)));
    const PhysicsKit::ExtendedVec3 kit = controller.GetKitController()->GetPosition();
    const Vector3f position = TransformOf(hero).GetPosition();
    EXPECT_FLOAT_EQ(1.0f, position.x);
    EXPECT_FLOAT_EQ(0.5f, position.z);
    // The kit reports the capsule's centre, which is 1 above the transform because of the centre
    // set in Character.
    EXPECT_FLOAT_EQ(static_cast<float>(kit.y) - 1.0f, position.y);
    EXPECT_EQ(0, recorder.transformChanges);
    EXPECT_EQ(4, controller.GetCollisionFlags());

    // A script teleport of the transform takes the controller along.
    TransformOf(hero).SetPosition(Vector3f(5, 3, 0));
    // Transform height 3 plus the centre offset 1 gives 4.
    EXPECT_DOUBLE_EQ(4.0, controller.GetKitController()->GetPosition().y);
    EXPECT_DOUBLE_EQ(5.0, controller.GetKitController()->GetPosition().x);
}

TEST_F(CharacterControllerTest, ABlockedMovesVelocityIsThePartCarriedOutPerSecond)
{
    GameObject& hero = Character();
    Wall(1.0f);
    CharacterController& controller = Get<CharacterController>(hero);
    const float x0 = TransformOf(hero).GetPosition().x;
    // Blocked at the side, still standing on the ground.
    EXPECT_EQ(1 | 4, controller.Move(Vector3f(2.0f, 0.0f, 0.0f)));
    const float carried = TransformOf(hero).GetPosition().x - x0;
    // The capsule's axis stops a radius and a skin width short of the wall: 1 - 0.5 - 0.08 = 0.42
    // of the 2 asked for.
    EXPECT_NEAR(1.0f - 0.5f - 0.08f, carried, 0.01f);
    // Velocity follows the distance covered, not the request: with a step of 0.02 s, 0.42 would
    // give 21 rather than 100.
    EXPECT_NEAR(carried * GetTimeManager().GetInvDeltaTime(), controller.GetVelocity().x, 1e-4f);
    EXPECT_EQ(0.0f, controller.GetVelocity().y);
}

TEST_F(CharacterControllerTest, HitsReachScriptsThatHandleThemAndNestedMovesAreSafe)
{
    GameObject& hero = Character();
    Wall(1.0f);
    CharacterController& controller = Get<CharacterController>(hero);
    // No script wants the hits: nothing is sent.
    controller.Move(Vector3f(0.1f, -0.1f, 0.0f));
    EXPECT_EQ("", TakeScriptTrace());

    AddScript(hero, "ControllerHitTracer");
    // The traced lengths are those of the attempted motion, not of the distance covered: the wall
    // hit says 2.00 though the hero stops at 0.42. The ground hit's 0.40 is the 0.1 of fall plus
    // 0.3 for the step.
    controller.Move(Vector3f(2.0f, -0.1f, 0.0f));
    // Sideways after the step up, then down by the fall and the step.
    EXPECT_EQ("Hero.Hit Wall by Hero point (1.00, 1.51, 0.00) normal (-1.00, 0.00, 0.00) dir (1.00, 0.00, 0.00) "
              "len 2.00|Hero.Hit Ground by Hero point (0.42, 0.00, 0.00) normal (0.00, 1.00, 0.00) "
              "dir (0.00, -1.00, 0.00) len 0.40",
              TakeScriptTrace());

    // A Move from inside the handler delivers its own hits; the outer delivery goes on.
    mono_bool yes = 1;
    MonoClass* tracer = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ControllerHitTracer");
    // The field is static, so it is set through the class's vtable in the current domain and not
    // on the script instance. Mono reads the value through the address passed.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), tracer),
                                mono_class_get_field_from_name(tracer, "moveInside"), &yes);
    // The answer is the outer move's own 1 | 4; the inner move, which touches just the ground,
    // must not overwrite it.
    EXPECT_EQ(5, controller.Move(Vector3f(0.5f, -0.1f, 0.0f)));
    // The order shows the nesting: the outer wall hit, then the inner move's ground hit and its
    // result 4, then the outer ground hit. The lengths 0.50 and 0.40 tell the two ground hits
    // apart, and the last one shows that the inner move did not disturb the hits still waiting.
    EXPECT_EQ("Hero.Hit Wall by Hero point (1.00, 1.51, 0.00) normal (-1.00, 0.00, 0.00) dir (1.00, 0.00, 0.00) "
              "len 0.50|Hero.Hit Ground by Hero point (0.42, 0.00, 0.00) normal (0.00, 1.00, 0.00) dir (0.00, -1.00, "
              "0.00) len 0.50|inner 4|Hero.Hit Ground by Hero point (0.42, 0.00, 0.00) normal (0.00, 1.00, 0.00) "
              "dir (0.00, -1.00, 0.00) len 0.40",
              TakeScriptTrace());
}

TEST_F(CharacterControllerTest, ThePlayerLoopWalksItAndWritesTheFilteredPositionBack)
{
    GameObject& hero = Character();
    Wall(1.0f);
    AddScript(hero, "ControllerWalker");
    MonoClass* walker = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ControllerWalker");
    Vector3f motion(0.5f, -0.1f, 0.0f);
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), walker),
                                mono_class_get_field_from_name(walker, "motion"), &motion);
    PhysicsMessageRecorder& recorder = Record(hero);
    // A step of 0.5 is longer than the 0.42 left before the wall, so the very first frame is
    // already blocked and all three report side and ground, 1 | 4.
    Frames(3, 0.02);
    EXPECT_EQ("flags 5|flags 5|flags 5", TakeScriptTrace());
    EXPECT_NEAR(1.0f - 0.58f, TransformOf(hero).GetPosition().x, 0.01f);
    // The write-back tells the other components, not the controller.
    EXPECT_EQ(3, recorder.transformChanges);

    // A transform moved behind the controller's back is put back where the controller is.
    TransformOf(hero).SetPositionWithoutNotification(Vector3f(-4, 0, 0));
    // The silent setter leaves the controller unaware of the move, unlike SetPosition, which takes
    // it along. The update therefore writes the controller's 0.42 over the -4.
    CharacterController::UpdateControllers();
    EXPECT_NEAR(1.0f - 0.58f, TransformOf(hero).GetPosition().x, 0.01f);
}

TEST_F(CharacterControllerTest, ScaleActivationAndRefusedSettings)
{
    GameObject& hero = Character();
    CharacterController& controller = Get<CharacterController>(hero);
    TransformOf(hero).SetLocalScale(Vector3f(2, 3, -1));
    // Radius 0.5 (fitted without a renderer) by the larger of |x| and |z|, full height 2 by y.
    EXPECT_FLOAT_EQ(1.0f, controller.GetKitController()->GetRadius());
    // The kit's height leaves out the two round caps: 2 scaled by 3 is 6, less twice the radius of
    // 1, leaves 4. The bounds below cover the whole capsule, so their half height is 3.
    EXPECT_FLOAT_EQ(6.0f - 2.0f, controller.GetKitController()->GetHeight());
    const AABB bounds = controller.GetBounds();
    EXPECT_NEAR(1.0f, bounds.GetExtent().x, 1e-4f);
    EXPECT_NEAR(3.0f, bounds.GetExtent().y, 1e-4f);

    PhysicsKit::Scene& scene = *GetPhysicsScene();
    // Counted while the controller exists, so one less means that its actor has left the scene.
    // The last check of the test uses the same count.
    const std::uint32_t actors = scene.GetNbActors();
    hero.Deactivate(0);
    EXPECT_EQ(nullptr, controller.GetKitController());
    EXPECT_EQ(nullptr, controller.GetShapeIfCreated());
    EXPECT_EQ(actors - 1, scene.GetNbActors());
    EXPECT_EQ(0, controller.Move(Vector3f(1, 0, 0)));
    hero.Activate();
    ASSERT_NE(nullptr, controller.GetKitController());

    // A negative skin width is refused by the kit: no controller, no shape, Move answers 0.
    controller.SetSkinWidth(-0.1f);
    // The settings reach the kit when the controller is created, so the refusal shows up here.
    controller.Create(nullptr);
    EXPECT_EQ(nullptr, controller.GetKitController());
    EXPECT_EQ(nullptr, controller.GetShapeIfCreated());
    // A live component without a kit controller answers 0 and does not throw, which would give -1.
    EXPECT_EQ(0, ScriptMove(controller, Vector3f(1, 0, 0)));
    // The controller from the reactivation is gone too: a refused creation neither keeps the old
    // actor nor leaves a new one behind.
    EXPECT_EQ(actors - 1, scene.GetNbActors());
}

TEST_F(CharacterControllerTest, FittingToARendererBelowTheTransformGivesAPositiveSize)
{
    // Local bounds centred 3 below the transform: 2 x 2 x 1.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    // The test makes this mesh by hand and owns it, so it also runs the setup calls itself before
    // filling in any data.
    mesh->Reset();
    mesh->Awake(4);
    const Vector3f corners[4] = {Vector3f(-1, -4, -0.5f), Vector3f(1, -4, -0.5f), Vector3f(1, -2, 0.5f),
                                 Vector3f(-1, -2, 0.5f)};
    const std::int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetVertices(corners, 4));
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));
    GameObject& go = Make("Fitted", Vector3f(0, 10, 0), {"MeshFilter", "MeshRenderer"});
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    // Added last, once the filter has its mesh, because the fit needs the renderer's bounds.
    AddComponent(go, CharacterController::kClassID, nullptr, &error);
    CharacterController& controller = Get<CharacterController>(go);
    // The radius matches the wider horizontal half size, 1 in x against 0.5 in z. The height 8 is
    // twice 4, the distance from the transform down to the lowest corners, and stays positive
    // although the bounds lie wholly below it.
    EXPECT_FLOAT_EQ(1.0f, controller.GetRadius());
    EXPECT_FLOAT_EQ(8.0f, controller.GetHeight());
    EXPECT_NE(nullptr, controller.GetKitController());
    // The game object goes first, since its filter still refers to the mesh.
    DestroyObjectNow(&go, true);
    Object::DestroyAndDelete(mesh);
}

TEST_F(CharacterControllerTest, DestroyedControllersRaiseInScripts)
{
    GameObject& hero = Character();
    CharacterController& controller = Get<CharacterController>(hero);
    // The script object must be fetched while the component is alive; after the destruction the
    // reference to the controller can no longer be used, but the script object can.
    MonoObject* wrapper = ObjectToScripting(&controller);
    MonoClass* api = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ControllerApi");
    MonoMethod* call = mono_class_get_method_from_name(api, "Move", 4);
    DestroyObjectNow(&controller, false);
    float x = 1, y = 0, z = 0;
    void* arguments[4] = {wrapper, &x, &y, &z};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(call, nullptr, arguments, &exception);
    // Stops the test here if nothing was thrown, as the next line reads the exception's class.
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("NullReferenceException", mono_class_get_name(mono_object_get_class(exception)));
}
} // namespace
