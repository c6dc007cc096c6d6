/*
 * Checks how curve records are matched to the fields and transforms they drive, from the
 * identifier hash, through resolving one attribute on one component, to whole clips played on a
 * small scene. The lower-level tests call BindCurveAttribute directly and inspect the result it
 * fills in. The scene tests hand clips to the component, play a state, call UpdateAt and read the
 * transforms and fields back, since dropped bindings are only rebuilt by an update. Each test that
 * needs a scene makes its own, so no binding or written value carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// Class ID that the float records and direct bind calls below use to name the test component.
const int kFields = AnimatedTestComponent::kClassID;

TEST(CurveIdentifiers, ElfHashAndTheReservedHashes)
{
    EXPECT_EQ(0u, ElfHash(""));
    EXPECT_EQ(26499u, ElfHash("abc"));  // ((97 << 4) + 98 << 4) + 99
    // High bits fold back once a text pushes bits into the top nibble.
    CurveIdentifier rotation = {"Hips", 4, "m_LocalRotation", nullptr, 0};
    rotation.ComputeHash();
    // The three parts are joined by xor, which ignores order: swapping the two texts gives the
    // same hash. Equal hashes therefore do not prove equal identifiers.
    EXPECT_EQ(ElfHash("m_LocalRotation") ^ ElfHash("Hips") ^ 4u, rotation.hash);
    EXPECT_EQ(0u, ElfHash("m_LocalRotation") & 0xF0000000u);
    CurveIdentifier one = {"", 1, "", nullptr, 0};
    one.ComputeHash();
    // Both text hashes are 0 here, so the xor leaves just the number 1, and 1 must be moved to 2.
    // The next case gives 0 and must also become 2, so neither 0 nor 1 comes out as a computed
    // hash.
    EXPECT_EQ(2u, one.hash);
    CurveIdentifier zero = {"", 0, "", nullptr, 0};
    zero.ComputeHash();
    EXPECT_EQ(2u, zero.hash);
}

TEST(CurveBinding, MaterialAttributesNameSlotPropertyAndComponent)
{
    AnimationScene scene;
    Component* renderer = static_cast<Component*>(Object::Produce(26));
    scene.a().GetGameObject().AddComponentInternal(*renderer);
    // Expected result per attribute text. An optional "[n]." prefix selects the material slot,
    // which is 0 without it, and a suffix selects the component: x or r is 0, y is 1, b is 2, a or
    // w is 3. Texture scale and offset share one four-part value, scale in parts 0 and 1, offset
    // in 2 and 3, so "_MainTex.offset.y" expects 3.
    const struct
    {
        const char* attribute;
        bool binds;
        int kind;
        int component;
        int materialIndex;
        const char* property;
    } cases[] = {
        {"_Glow", true, kBindMaterialFloat, 0, 0, "_Glow"},
        {"[2]._Glow", true, kBindMaterialFloat, 0, 2, "_Glow"},
        {"_Color.a", true, kBindMaterialColorComponent, 3, 0, "_Color"},
        {"_Color.w", true, kBindMaterialColorComponent, 3, 0, "_Color"},
        {"_Color.b", true, kBindMaterialColorComponent, 2, 0, "_Color"},
        {"_Color.y", true, kBindMaterialColorComponent, 1, 0, "_Color"},
        {"_Color.x", true, kBindMaterialColorComponent, 0, 0, "_Color"},
        {"_Color.r", true, kBindMaterialColorComponent, 0, 0, "_Color"},
        {"_MainTex.rotation", true, kBindTextureRotation, 0, 0, "_MainTex"},
        {"_MainTex.offset.x", true, kBindTextureScaleOffset, 2, 0, "_MainTex"},
        {"_MainTex.offset.y", true, kBindTextureScaleOffset, 3, 0, "_MainTex"},
        {"_MainTex.scale.x", true, kBindTextureScaleOffset, 0, 0, "_MainTex"},
        {"_MainTex.scale.y", true, kBindTextureScaleOffset, 1, 0, "_MainTex"},
        {"_Color.q", false, 0, 0, 0, ""},
        {"[1]_Glow", false, 0, 0, 0, ""},
        // An index that no renderer has slots for is refused rather than wrapped round.
        {"[99999999999999]._Glow", false, 0, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        CurveBindingResult result;
        const bool bound = BindCurveAttribute(21, *renderer, c.attribute, result);
        EXPECT_EQ(c.binds, bound) << c.attribute;
        // The remaining columns of a refused row are only fillers and must not be compared. A
        // wrong outcome has already been reported by the check above.
        if (!bound || !c.binds)
            continue;
        EXPECT_EQ(c.kind, result.kind) << c.attribute;
        EXPECT_EQ(c.component, result.component) << c.attribute;
        EXPECT_EQ(c.materialIndex, result.materialIndex) << c.attribute;
        EXPECT_EQ(FastPropertyName(c.property).index, result.propertyID) << c.attribute;
        // The result points at the renderer that was passed in, not at a material, so the slot
        // index has to travel with it.
        EXPECT_EQ(renderer, result.target) << c.attribute;
    }
}

// A native field binds to its own address inside the component, so sampling can write straight to
// it. Both flag fields must come out as the bool kind.
TEST(CurveBinding, NativeFieldsBindByTypeTree)
{
    AnimationScene scene;
    AnimatedTestComponent& fields = scene.fields();
    const struct
    {
        const char* attribute;
        int kind;
        void* address;
    } cases[] = {
        {"m_Speed", kBindFloat, &fields.m_Speed},
        {"m_Flag", kBindBool, &fields.m_Flag},
        {"m_ByteFlag", kBindBool, &fields.m_ByteFlag},
        {"m_Count", kUnbound, nullptr},        // an int cannot be animated
        {"m_Nothing", kUnbound, nullptr},
        {"m_Speed.x", kUnbound, nullptr},
    };
    for (const auto& c : cases)
    {
        CurveBindingResult result;
        // The return value and the kind must agree: true goes with a real kind, false leaves the
        // kind at kUnbound.
        EXPECT_EQ(c.kind != kUnbound, BindCurveAttribute(kFields, fields, c.attribute, result)) << c.attribute;
        EXPECT_EQ(c.kind, result.kind) << c.attribute;
        if (c.address != nullptr)
        {
            EXPECT_EQ(c.address, result.value) << c.attribute;
        }
    }
    // Transform attributes other than the three local ones are refused.
    CurveBindingResult result;
    EXPECT_FALSE(BindCurveAttribute(4, scene.a(), "m_LocalEulerAngles", result));
    EXPECT_TRUE(BindCurveAttribute(4, scene.a(), "m_LocalScale", result));
    EXPECT_EQ(&scene.a().GetLocalScale(), result.value);
}

TEST(CurveBinding, ClipsShareTargetsAndUnresolvedCurvesAreLeftOut)
{
    AnimationScene scene;
    ClipBuilder walk("Walk"), run("Run");
    walk.Float("", kFields, "m_Speed", {{0, 1}, {1, 1}})
        .Float("Missing/Child", kFields, "m_Speed", {{0, 5}, {1, 5}})
        .Float("A/B", kFields, "m_Speed", {{0, 2}, {1, 2}})
        .Float("", kFields, "m_Count", {{0, 2}, {1, 2}});
    // Run's m_Speed holds 3 while Walk's holds 1, so the field's final value shows which clip was
    // sampled.
    run.Float("", kFields, "m_Speed", {{0, 3}, {1, 3}}).Float("", kFields, "m_Other", {{0, 4}});
    scene.UseClips({&scene.Clip(walk), &scene.Clip(run)});
    scene.animation().Play("Walk", Animation::kStopSameLayer);
    scene.UpdateAt(0.5);

    // Root m_Speed (shared), A/B m_Speed, root m_Other (one key: bound, never sampled).
    ASSERT_EQ(3u, scene.animation().GetBoundCurves().size());
    // A state's curve array runs parallel to the component's bound targets, so index 0 is the
    // root's m_Speed for both states. Each state keeps its own clip's curve there, hence two
    // different non-null pointers for one shared target.
    AnimationState& walkState = *scene.animation().GetState("Walk");
    AnimationState& runState = *scene.animation().GetState("Run");
    EXPECT_NE(nullptr, walkState.GetCurves()[0].any);
    EXPECT_NE(nullptr, runState.GetCurves()[0].any);
    EXPECT_NE(walkState.GetCurves()[0].any, runState.GetCurves()[0].any);
    EXPECT_EQ(nullptr, runState.GetCurves()[2].any);
    // Only Walk is playing: Run is bound to the same field but adds nothing.
    EXPECT_EQ(1.0f, scene.fields().m_Speed);
    EXPECT_EQ(2.0f, scene.childFields().m_Speed);
}

TEST(CurveBinding, MixingTransformsLimitAStateToTheirTransforms)
{
    const struct
    {
        const char* mixed;
        bool recursive;
        bool root, a, b;
    } cases[] = {
        {"A", false, false, true, false},
        {"A", true, false, true, true},
        {"", true, true, true, true},
    };
    for (const auto& c : cases)
    {
        // A fresh scene per case, because mixing transforms stay on the state and moved transforms
        // keep their positions.
        AnimationScene scene;
        ClipBuilder pose("Pose");
        // Both keys hold the same value, so the sampled x is 1 at whatever time; a transform left
        // out by the mask stays at 0.
        const std::vector<std::pair<float, Vector3f> > move = {{0.0f, Vector3f(1, 0, 0)}, {1.0f, Vector3f(1, 0, 0)}};
        pose.Position("", move).Position("A", move).Position("A/B", move);
        scene.UseClips({&scene.Clip(pose)});
        Transform& mixed = std::string(c.mixed).empty() ? scene.root() : scene.a();
        scene.animation().GetState("Pose")->AddMixingTransform(&mixed, c.recursive);
        scene.animation().Play("Pose", Animation::kStopSameLayer);
        scene.UpdateAt(0.5);
        EXPECT_EQ(c.root ? 1.0f : 0.0f, scene.root().GetLocalPosition().x) << c.mixed << c.recursive;
        EXPECT_EQ(c.a ? 1.0f : 0.0f, scene.a().GetLocalPosition().x) << c.mixed << c.recursive;
        EXPECT_EQ(c.b ? 1.0f : 0.0f, scene.b().GetLocalPosition().x) << c.mixed << c.recursive;
    }
}

// A float record may name a transform channel (a damaged or hand-made file): it binds nothing and
// is never read as a vector or rotation curve, alone or beside a real record of that channel, in
// the plain and in the masked blend and when one clip is sampled without a component.
TEST(CurveBinding, FloatRecordsNamingTransformChannelsBindNothing)
{
    const std::vector<std::pair<float, Vector3f> > move = {{0.0f, Vector3f(2, 0, 0)}, {1.0f, Vector3f(2, 0, 0)}};
    for (bool masked : {false, true})
    {
        SCOPED_TRACE(masked ? "masked" : "plain");
        AnimationScene scene;
        ClipBuilder floats("Floats"), pose("Pose");
        for (const char* attribute : {"m_LocalPosition", "m_LocalRotation", "m_LocalScale"})
            floats.Float("A", kTransformClassID, attribute, {{0, 9}, {1, 9}});
        floats.Float("", kFields, "m_Speed", {{0, 1}, {1, 1}});
        pose.Position("A", move);
        scene.UseClips({&scene.Clip(floats), &scene.Clip(pose)});
        // The mask starts at the root and is recursive, so it excludes nothing; it only sends the
        // state through the masked blend, where the same results are expected.
        if (masked)
            scene.animation().GetState("Floats")->AddMixingTransform(&scene.root(), true);
        scene.animation().Play("Floats", Animation::kStopSameLayer);
        scene.UpdateAt(0.25);
        // The root's m_Speed and Pose's position of A; none of the three float records.
        EXPECT_EQ(2u, scene.animation().GetBoundCurves().size());
        EXPECT_EQ(1.0f, scene.fields().m_Speed);
        EXPECT_EQ(Vector3f(0, 0, 0), scene.a().GetLocalPosition());

        scene.animation().Blend("Pose", 1.0f, 0.0f);
        scene.UpdateAt(0.5);
        // Both states now play, but Floats has no curve for A's position. Pose alone decides it,
        // giving its full 2 rather than a mix with the 9 of the float records.
        EXPECT_EQ(Vector3f(2, 0, 0), scene.a().GetLocalPosition());
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), scene.a().GetLocalRotation());
        EXPECT_EQ(Vector3f(1, 1, 1), scene.a().GetLocalScale());

        SampleAnimation(scene.root().GetGameObject(), *scene.animation().GetState("Floats")->GetClip(), 0.5f,
                        kWrapLoop);
        // Still the 2 left by the blend: sampling Floats directly neither writes its 9 nor resets
        // A.
        EXPECT_EQ(Vector3f(2, 0, 0), scene.a().GetLocalPosition());
        EXPECT_EQ(Vector3f(1, 1, 1), scene.a().GetLocalScale());
    }
}

TEST(CurveBinding, DestroyingABoundComponentReleasesTheBindings)
{
    AnimationScene scene;
    ClipBuilder walk("Walk");
    walk.Float("A/B", kFields, "m_Speed", {{0, 2}, {1, 2}}).Float("", kFields, "m_Speed", {{0, 1}, {1, 1}});
    scene.UseClips({&scene.Clip(walk)});
    scene.animation().Play("Walk", Animation::kStopSameLayer);
    scene.UpdateAt(0.25);
    ASSERT_EQ(2u, scene.animation().GetBoundCurves().size());
    DestroyObjectNow(&scene.childFields(), false);
    // Losing one target drops the whole list, including the root's binding whose component still
    // exists.
    EXPECT_TRUE(scene.animation().GetBoundCurves().empty());
    // Cleared so that the 1 expected below can only come from the next update, which binds again
    // and finds just the root's field.
    scene.fields().m_Speed = 0.0f;
    scene.UpdateAt(0.5);
    EXPECT_EQ(1u, scene.animation().GetBoundCurves().size());
    EXPECT_EQ(1.0f, scene.fields().m_Speed);
}

TEST(SampleAnimation, OneClipAtOneTimeWithoutAComponent)
{
    AnimationScene scene;
    ClipBuilder pose("Pose");
    pose.Position("A", {{0.0f, Vector3f(0, 0, 0)}, {2.0f, Vector3f(4, 0, 0)}})
        .Rotation("A/B", {{0.0f, Quaternionf(0, 0, 0, 2)}, {2.0f, Quaternionf(0, 0, 0, 2)}})
        .Float("", kFields, "m_Flag", {{0, 1}, {2, 1}})
        .Float("", kFields, "m_Speed", {{0, 7}})  // one key: not sampled
        .WrapMode(kWrapLoop);
    AnimationClip& clip = scene.Clip(pose);
    SampleAnimation(scene.root().GetGameObject(), clip, 3.0f, clip.GetWrapMode());
    // Halfway through the 2 s clip, x is halfway from 0 to 4.
    EXPECT_FLOAT_EQ(2.0f, scene.a().GetLocalPosition().x);  // 3 s loops to 1 s
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), scene.b().GetLocalRotation());  // normalised
    EXPECT_TRUE(scene.fields().m_Flag);
    EXPECT_EQ(0.0f, scene.fields().m_Speed);
    // Two float records name this component but only m_Flag is written, and exactly one
    // revalidation must follow.
    EXPECT_EQ(1, scene.fields().revalidations);
}
}  // namespace
