// What renderers answer to the rest of the engine: the visibility an animation culls by, the
// materials animation curves write through, and a game object's bounds.

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationRenderingHooks.h"
#include "Runtime/BaseClasses/GameObjectBounds.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Follows one renderer in and out of view and checks when its animation learns of it: gaining
// visibility shows during the cull, losing it by moving away only at a later BeginFrame, and
// losing it by being disabled at once.
TEST_F(CameraTest, ACullingAnimationFollowsTheVisibilityOfItsRenderer)
{
    Camera& camera = MakeCamera();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
    Renderer& renderer = MakeTriangleRenderer("Rig", Vector3f(0, 0, 0));
    GameObject& rig = renderer.GetGameObject();
    Animation& animation = *static_cast<Animation*>(AddComponentByName(rig, "Animation", nullptr));
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic()));
    m_Assets.push_back(clip);
    clip->SetName("Idle");
    animation.SetClips({PPtr<AnimationClip>(clip)});
    animation.SetAnimateOnlyIfVisible(true);
    ASSERT_NE(animation.GetState("Idle"), nullptr);
    // The link runs both ways: the animation lists the renderer whose visibility it follows, and
    // the renderer knows the animation it has to tell.
    ASSERT_EQ(animation.GetCullingRenderers(), std::vector<Component*>{&renderer});
    EXPECT_EQ(renderer.GetCullingAnimation(), &animation);
    // Nothing has been culled yet, so the animation starts out invisible.
    EXPECT_FALSE(animation.IsVisible());

    RendererScene& scene = GetRendererScene();
    scene.BeginFrame();
    camera.Cull();
    EXPECT_TRUE(animation.IsVisible());

    // Out of view for a whole frame: invisible at the start of the next.
    rig.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -50));
    // This BeginFrame closes the frame in which the renderer was still seen, so the animation
    // stays visible. The cull after it finds nothing, and the next BeginFrame acts on that.
    scene.BeginFrame();
    camera.Cull();
    EXPECT_TRUE(animation.IsVisible());
    scene.BeginFrame();
    EXPECT_FALSE(animation.IsVisible());

    // Back in view, then disabled: the animation hears it at once.
    rig.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
    // No BeginFrame is needed here: the cull that finds the renderer makes the animation visible
    // by itself.
    camera.Cull();
    ASSERT_TRUE(animation.IsVisible());
    renderer.SetEnabled(false);
    EXPECT_FALSE(animation.IsVisible());

    // A destroyed renderer leaves the animation's list.
    DestroyObjectNow(&renderer, true);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(CameraTest, AnimationWritesThroughAMaterialMadeUniqueToTheRenderer)
{
    Renderer& renderer = MakeTriangleRenderer("Tinted", Vector3f(0, 0, 0));
    Material* shared = Material::Produce();
    m_Assets.push_back(shared);
    renderer.SetMaterial(shared->GetInstanceID(), 0);
    AnimationRenderingHooks& hooks = GetAnimationRenderingHooks();
    ASSERT_EQ(hooks.GetMaterialCount(renderer), 1);

    // The first call makes a copy of the shared material and puts it in the renderer's slot. The
    // second call below must return that same copy, not a copy of the copy.
    Object* unique = hooks.GetAndAssignInstantiatedMaterial(renderer, 0);
    ASSERT_NE(unique, nullptr);
    EXPECT_NE(unique, shared);
    EXPECT_EQ(renderer.GetMaterial(0).Resolve(), unique);
    EXPECT_EQ(hooks.GetAndAssignInstantiatedMaterial(renderer, 0), unique);
    // The hook made this object, so it joins the test's assets just as the shared material did.
    m_Assets.push_back(unique);

    // The hook takes the property's index rather than its name. The value must land on the copy
    // alone; the shared material doesn't even gain the property.
    hooks.SetMaterialFloat(*unique, FastPropertyName("_Glow").index, 3.0f);
    EXPECT_FLOAT_EQ(static_cast<Material*>(unique)->GetProperties().GetFloat(FastPropertyName("_Glow")), 3.0f);
    EXPECT_FALSE(shared->HasProperty(FastPropertyName("_Glow")));
}

TEST_F(CameraTest, GameObjectBoundsComeFromTheRendererElseTheMesh)
{
    Renderer& renderer = MakeTriangleRenderer("Placed", Vector3f(3, 0, 0));
    GameObject& go = renderer.GetGameObject();
    // The boxes are given as centre and half sizes. The world box follows the object to x 3, while
    // the local one stays at the origin.
    const AABB placed(Vector3f(3, 0, 0), Vector3f(1, 1, 0));
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    AABB bounds;
    ASSERT_TRUE(GetGameObjectWorldAABB(go, bounds));
    EXPECT_EQ(bounds, placed);
    ASSERT_TRUE(GetGameObjectLocalAABB(go, bounds));
    EXPECT_EQ(bounds, local);

    // A disabled renderer does not count; the mesh filter's mesh still gives the box.
    renderer.SetEnabled(false);
    EXPECT_FALSE(IsRendererEnabled(renderer));
    ASSERT_TRUE(GetGameObjectWorldAABB(go, bounds));
    EXPECT_EQ(bounds, placed);

    // With the renderer disabled and the mesh gone, no source of a box is left. The call must then
    // return false and also clear the box, which still holds the placed one from the check before.
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>());
    EXPECT_FALSE(GetGameObjectWorldAABB(go, bounds));
    EXPECT_EQ(bounds, AABB::zero);
}
}  // namespace
