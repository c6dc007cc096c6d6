/*
 * Checks how an Animation blends several states into component fields, transforms and material
 * properties, against results worked out by hand. A test builds clips with ClipBuilder, hands them
 * over with UseClips, looks up the resulting states by clip name, sets their layer, weight and
 * mode, and calls UpdateAt to sample. The result is then read back from the test component, from
 * the transforms A and A/B, or through the rendering hooks. Many clips hold constant curves, so
 * that the outcome depends on the weights and not on the sampling time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <memory>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Class ID given to the float curves that drive fields of the test component.
const int kFields = AnimatedTestComponent::kClassID;

// One state of a blend case: its clip's constant value for each field, its layer, weight and
// blend mode.
struct BlendedState
{
    // Names both the clip and the state that GetState finds for it, so it has to be unique within
    // one case.
    const char* name;
    int layer;
    float weight;
    // A field left out gets no curve, so the state has no say in that field's blend.
    std::vector<std::pair<const char*, float> > values;
    int blendMode = kBlendNormal;
};

// Owns the scene through a pointer so that a test can replace it halfway. References to clips,
// states or transforms taken from the old scene must not be used after NewScene.
class PoseBlending : public ::testing::Test
{
protected:
    PoseBlending() : m_Scene(new AnimationScene()) {}
    AnimationScene& scene() { return *m_Scene; }
    // Each case of a table runs in a scene of its own.
    void NewScene()
    {
        // Destroys the old scene before the new one is built; the second reset alone would
        // construct the new scene while the old one was still alive.
        m_Scene.reset();
        m_Scene.reset(new AnimationScene());
    }

    AnimationClip& Constant(const char* name, const std::vector<std::pair<const char*, float> >& values)
    {
        ClipBuilder builder(name);
        // Two equal keys at 0 and 1 s give the same value at whatever time between them the clip
        // is sampled.
        for (const auto& value : values)
            builder.Float("", kFields, value.first, {{0, value.second}, {1, value.second}});
        return scene().Clip(builder);
    }

    // Enables each state at its weight and samples once.
    void Blend(const std::vector<BlendedState>& states)
    {
        // All clips are made first and handed over in one call; the second loop can then find a
        // state for each name.
        std::vector<AnimationClip*> clips;
        for (const BlendedState& state : states)
            clips.push_back(&Constant(state.name, state.values));
        scene().UseClips(clips);
        for (const BlendedState& blended : states)
        {
            AnimationState& state = *scene().animation().GetState(blended.name);
            state.SetLayer(blended.layer);
            state.SetBlendMode(blended.blendMode);
            state.SetEnabled(true);
            state.SetWeightImmediate(blended.weight, false);
        }
        // 0.5 s lies between the two keys of the constant curves.
        scene().UpdateAt(0.5);
    }

private:
    std::unique_ptr<AnimationScene> m_Scene;
};

TEST_F(PoseBlending, LayeredWeightsFromTheHandTable)
{
    // Worked results: 0.3 x 10 + 0.7 x 0 = 3 for A over B; two equal weights on one layer give (10
    // + 0) / 2 = 5; a lone weight of 0.01 is scaled up to the whole, so 7 stays 7. With X between
    // A and C, m_Speed comes out as (10 + 0) / 2 = 5 and not as A's 10, although A lies on a
    // higher layer at full weight. The three layers give 0.5 x 10 + 0.25 x 20 + 0.25 x 4 = 11.
    const struct
    {
        const char* name;
        std::vector<BlendedState> states;
        float speed;
        // Expected m_Other; it is 0 in the cases where no state has a curve for it, which is what
        // the field holds in a new scene.
        float other;
    } cases[] = {
        {"A 0.3 over B", {{"A", 2, 0.3f, {{"m_Speed", 10}}}, {"B", 0, 1.0f, {{"m_Speed", 0}}}}, 3.0f, 0.0f},
        {"one layer, 1 and 1", {{"A", 0, 1.0f, {{"m_Speed", 10}}}, {"B", 0, 1.0f, {{"m_Speed", 0}}}}, 5.0f, 0.0f},
        {"a single state drives completely", {{"A", 0, 0.01f, {{"m_Speed", 7}}}}, 7.0f, 0.0f},
        {"a full layer hides the lower ones where it drives",
         {{"A", 2, 1.0f, {{"m_Speed", 10}}}, {"B", 0, 1.0f, {{"m_Speed", 0}, {"m_Other", 4}}}},
         10.0f, 4.0f},
        {"X before C counts C in A's group",
         {{"A", 2, 1.0f, {{"m_Speed", 10}}}, {"X", 1, 1.0f, {{"m_Other", 4}}}, {"C", 1, 1.0f, {{"m_Speed", 0}}}},
         5.0f, 4.0f},
        // Each layer takes its weight of what the layers above left: 0.5, then 0.5 of 0.5, then the
        // last 0.25.
        {"three layers share what each leaves",
         {{"A", 2, 0.5f, {{"m_Speed", 10}}}, {"B", 1, 0.5f, {{"m_Speed", 20}}}, {"C", 0, 1.0f, {{"m_Speed", 4}}}},
         11.0f, 0.0f},
        {"a state at or below the threshold takes no part",
         {{"A", 1, 0.0001f, {{"m_Speed", 10}}}, {"B", 0, 0.5f, {{"m_Speed", 2}}}}, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases reuse the clip names A and B, and a field that no state drives would otherwise
        // still hold the previous case's value.
        NewScene();
        Blend(c.states);
        EXPECT_FLOAT_EQ(c.speed, scene().fields().m_Speed);
        EXPECT_FLOAT_EQ(c.other, scene().fields().m_Other);
    }
}

TEST_F(PoseBlending, BoolFieldsAreTrueAwayFromZeroAndFieldsAreRevalidatedOncePerComponent)
{
    // Equal weights halve the sums: m_Flag becomes 0.5 and so true, m_Speed (1 + 3) / 2 = 2, and
    // m_ByteFlag 0.0005, which counts as zero.
    Blend({{"A", 0, 0.5f, {{"m_Flag", 0}, {"m_Speed", 1}, {"m_ByteFlag", 0}}},
           {"B", 0, 0.5f, {{"m_Flag", 1}, {"m_Speed", 3}, {"m_ByteFlag", 0.001f}}}});
    EXPECT_TRUE(scene().fields().m_Flag);
    EXPECT_FLOAT_EQ(2.0f, scene().fields().m_Speed);
    EXPECT_EQ(0, scene().fields().m_ByteFlag);  // 0.0005 is not away from zero
    // Three fields of the component were written in the one update that Blend runs, yet it is
    // revalidated once.
    EXPECT_EQ(1, scene().fields().revalidations);
}

TEST_F(PoseBlending, RotationsOnOppositeHemispheresDoNotCancel)
{
    // q and -q are the same rotation. Added with equal weights as plain numbers they give 0.5q -
    // 0.5q = 0, which cannot be normalised, so the blend has to bring both to one hemisphere
    // first.
    const Quaternionf q = AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 1.0f);
    ClipBuilder a("A"), b("B");
    a.Rotation("A", {{0.0f, q}, {1.0f, q}});
    b.Rotation("A", {{0.0f, -q}, {1.0f, -q}});
    scene().UseClips({&scene().Clip(a), &scene().Clip(b)});
    for (const char* name : {"A", "B"})
    {
        AnimationState& state = *scene().animation().GetState(name);
        state.SetEnabled(true);
        state.SetWeightImmediate(1.0f, false);
    }
    scene().UpdateAt(0.5);
    const Quaternionf result = scene().a().GetLocalRotation();
    // Either sign of the result is a correct answer, so it is turned to q's side before the
    // components are compared.
    const float sign = Dot(result, q) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], sign * result[i], 1e-6f) << i;
}

TEST_F(PoseBlending, AdditiveStatesAddTheirMotionClampedToFullWeight)
{
    // Base holds x at 1 and Wave adds weight x 2: 0.5 gives 1 + 0.5 x 2 = 2. A weight of 2 is
    // clamped to 1 and gives 3 like the full weight, while 0.0001 is still too small to take part.
    const struct
    {
        float weight;
        float expected;
    } cases[] = {{0.0f, 1.0f}, {0.0001f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}, {2.0f, 3.0f}};
    for (const auto& c : cases)
    {
        NewScene();
        ClipBuilder base("Base"), wave("Wave");
        base.Position("A", {{0.0f, Vector3f(1, 0, 0)}, {1.0f, Vector3f(1, 0, 0)}});
        // From its first key (x = 5) the additive clip moves by 4 per second: +2 at 0.5 s.
        wave.Position("A", {{0.0f, Vector3f(5, 0, 0)}, {1.0f, Vector3f(9, 0, 0)}});
        wave.Rotation("A", {{0.0f, Quaternionf()}, {1.0f, AxisAngleToQuaternionSafe(Vector3f(0, 0, 1), 2.0f)}});
        scene().UseClips({&scene().Clip(base), &scene().Clip(wave)});
        // Both references belong to this round's scene and end with it, which is why they are
        // looked up again in each round.
        AnimationState& baseState = *scene().animation().GetState("Base");
        AnimationState& waveState = *scene().animation().GetState("Wave");
        baseState.SetEnabled(true);
        baseState.SetWeightImmediate(1.0f, false);
        waveState.SetBlendMode(kBlendAdditive);
        waveState.SetEnabled(true);
        waveState.SetWeightImmediate(c.weight, false);
        // Base has no rotation curve, so nothing else sets A's rotation. Starting from the
        // identity makes the result equal to the added rotation itself.
        scene().a().SetLocalRotation(Quaternionf());
        scene().UpdateAt(0.5);
        EXPECT_FLOAT_EQ(c.expected, scene().a().GetLocalPosition().x) << c.weight;
        // Weights 1 and 2 must both give the unscaled rotation. Wave's rotation curve is expected
        // at index 1 of the state's curves, so adding curves to Wave can break this lookup.
        if (c.weight >= 1.0f)
        {
            // The full additive rotation at 0.5 s: the curve's own value (linear keys, no slopes
            // beyond the Hermite ease), applied on top of the identity.
            const Quaternionf added = NormalizeQuaternionSafe(waveState.GetCurves()[1].rotation->EvaluateClamp(0.5f));
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(added[i], scene().a().GetLocalRotation()[i], 1e-5f) << i;
        }
    }
}

TEST_F(PoseBlending, ThirtyThreeStatesTakeTheGeneralPathWithTheSameResult)
{
    // Values 0..32 on one layer at weight 1: the mean. One state fewer fits the masked path.
    std::vector<AnimationClip*> clips;
    // The state Sxx has the value xx, so the expected sums can be taken from the names.
    for (int i = 0; i < 33; ++i)
        clips.push_back(&Constant(FormatString("S%02d", i).c_str(), {{"m_Speed", static_cast<float>(i)}}));
    scene().UseClips(clips);
    ASSERT_EQ(33, scene().animation().GetStateCount());
    for (AnimationState* state : scene().animation().GetStates())
    {
        state->SetEnabled(true);
        // S00 has the value 0, so its double weight leaves the sum at 528 and raises only the
        // divisor from 33 to 34. A blend that ignored the weights would give 16 instead of about
        // 15.53.
        state->SetWeightImmediate(state->GetName() == "S00" ? 2.0f : 1.0f, false);
    }
    scene().UpdateAt(0.5);
    // The length of the blend list tells which path ran: 0 after the general one, the number of
    // blended states after the masked one.
    EXPECT_EQ(0, scene().animation().GetBlendListCount());  // the general path ran
    // Weights sum to 34 with S00 counted twice: (sum of 1..32) / 34.
    EXPECT_NEAR(528.0f / 34.0f, scene().fields().m_Speed, 1e-4f);

    // Without S32 the sum drops by 32 to 496 and the weights to 33, and the 32 states left are few
    // enough for the masked path.
    scene().animation().GetState("S32")->SetEnabled(false);
    scene().UpdateAt(0.6);
    EXPECT_EQ(32, scene().animation().GetBlendListCount());  // the masked path ran
    EXPECT_NEAR(496.0f / 33.0f, scene().fields().m_Speed, 1e-4f);

    // The same layered set through both paths: a lower layer and thresholds.
    std::vector<AnimationState*> states = scene().animation().GetStates();
    std::vector<float> weights(states.size());
    // A std::vector<bool> has no bool array to pass as a pointer, hence the plain array; its 64
    // entries cover the 33 states.
    bool flags[64];
    for (size_t i = 0; i < states.size(); ++i)
        flags[i] = states[i]->IsEnabled();
    // The disabled S32 is passed along with its flag false. Among the enabled states S00 counts
    // 2/33 and the other 31 count 1/33 each, which adds up to 1.
    CalculateLayerWeights(states.data(), flags, static_cast<int>(states.size()), weights.data());
    float sum = 0.0f;
    for (float weight : weights)
        sum += weight;
    EXPECT_NEAR(1.0f, sum, 1e-5f);
}

TEST_F(PoseBlending, TargetsWithoutAnEnabledStateKeepTheirValues)
{
    Blend({{"A", 0, 1.0f, {{"m_Speed", 10}}}, {"B", 0, 1.0f, {{"m_Other", 4}}}});
    scene().animation().GetState("B")->SetEnabled(false);
    // B's clip would write 4, so a value of -1 that survives the next update shows that the field
    // was left alone, not rewritten with the old result.
    scene().fields().m_Other = -1.0f;
    scene().UpdateAt(0.7);
    // A stays enabled and goes on driving its own field.
    EXPECT_FLOAT_EQ(10.0f, scene().fields().m_Speed);
    EXPECT_FLOAT_EQ(-1.0f, scene().fields().m_Other);
}

TEST_F(PoseBlending, TransformsAreWrittenAndToldOnceThroughTheirTopAnimatedTransform)
{
    // Position, scale and rotation are spread over a parent and its child, so one update has to
    // write both levels of the hierarchy.
    ClipBuilder builder("Pose");
    builder.Position("A", {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(2, 0, 0)}})
        .Scale("A/B", {{0.0f, Vector3f(1, 1, 1)}, {1.0f, Vector3f(3, 3, 3)}})
        .Rotation("A/B", {{0.0f, Quaternionf()}, {1.0f, AxisAngleToQuaternionSafe(Vector3f(1, 0, 0), 1.0f)}});
    scene().UseClips({&scene().Clip(builder)});
    scene().animation().Play("Pose", Animation::kStopSameLayer);
    scene().UpdateAt(0.5);
    // Halfway between the keys the values are halfway too: x from 0 to 2 gives 1, the scale from 1
    // to 3 gives 2.
    EXPECT_FLOAT_EQ(1.0f, scene().a().GetLocalPosition().x);
    EXPECT_FLOAT_EQ(2.0f, scene().b().GetLocalScale().x);
    // The scale is (2, 2, 2), equal on the three axes, so the transform's type has to change to
    // uniform scaling along with the value.
    EXPECT_EQ(ScaleUniform, scene().b().GetLocalTransformType());
    // The world matrices follow: the children of the notified transform are told too.
    EXPECT_FLOAT_EQ(1.0f, scene().b().GetPosition().x);
}

// The steps share one scene on purpose, unlike the table cases above: what is tested is that
// targets are handed over correctly from one frame's set of states to the next.
TEST_F(PoseBlending, TransformTargetsFollowTheirSourcesAsStatesJoinAndLeave)
{
    const Quaternionf qa = AxisAngleToQuaternionSafe(Vector3f(0, 1, 0), 0.5f);
    const Quaternionf qb = AxisAngleToQuaternionSafe(Vector3f(1, 0, 0), 0.3f);
    ClipBuilder walk("Walk"), run("Run");
    walk.Position("A", {{0.0f, Vector3f(2, 0, 0)}, {1.0f, Vector3f(2, 0, 0)}}).Rotation("A", {{0.0f, qa}, {1.0f, qa}});
    run.Position("A", {{0.0f, Vector3f(4, 0, 0)}, {1.0f, Vector3f(4, 0, 0)}})
        .Rotation("A", {{0.0f, qb}, {1.0f, qb}})
        .Position("A/B", {{0.0f, Vector3f(0, 6, 0)}, {1.0f, Vector3f(0, 6, 0)}});
    scene().UseClips({&scene().Clip(walk), &scene().Clip(run)});
    Animation& animation = scene().animation();
    // The two turns lie on the same hemisphere, so their plain weighted sum, normalised, is the
    // expected blend.
    const Quaternionf half = NormalizeQuaternionSafe(qa * 0.5f + qb * 0.5f);

    // Each step changes which states drive A; B only ever has Run. Values: A's x, A's rotation,
    // B's y (B keeps what it had while Run is off).
    struct Step
    {
        const char* what;
        bool walkOn, runOn;
        int walkLayer;
        float walkWeight;
        float ax;
        Quaternionf rotation;
        float by;
    };
    // A's x: Walk alone 2, both (2 + 4) / 2 = 3, Run alone 4, and with Walk on a higher layer at a
    // quarter 0.25 x 2 + 0.75 x 4 = 3.5.
    const Step steps[] = {
        {"walk alone", true, false, 0, 1.0f, 2.0f, qa, 0.0f},
        {"both, one layer", true, true, 0, 1.0f, 3.0f, half, 6.0f},
        {"run alone", false, true, 0, 1.0f, 4.0f, qb, 6.0f},
        {"walk a quarter above run", true, true, 1, 0.25f, 3.5f, NormalizeQuaternionSafe(qa * 0.25f + qb * 0.75f),
         6.0f},
    };
    // Time moves on by 0.1 s a step, up to 0.4 s, and so stays between the keys at 0 and 1 s.
    double time = 0.1;
    for (const Step& step : steps)
    {
        AnimationState& w = *animation.GetState("Walk");
        AnimationState& r = *animation.GetState("Run");
        w.SetLayer(step.walkLayer);
        w.SetEnabled(step.walkOn);
        w.SetWeightImmediate(step.walkWeight, false);
        r.SetEnabled(step.runOn);
        r.SetWeightImmediate(1.0f, false);
        scene().UpdateAt(time);
        time += 0.1;
        EXPECT_NEAR(step.ax, scene().a().GetLocalPosition().x, 1e-5f) << step.what;
        const Quaternionf q = scene().a().GetLocalRotation();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(step.rotation[i], q[i], 1e-5f) << step.what << " component " << i;
        EXPECT_NEAR(step.by, scene().b().GetLocalPosition().y, 1e-5f) << step.what;
    }
}

// The first frame runs before the new children exist, so whatever the blending remembers about the
// hierarchy has to be brought up to date when they are attached, when one gains a component and
// when one leaves.
TEST_F(PoseBlending, TransformsJoiningAnAnimatedSubtreeLaterFollowItAndHearOfIt)
{
    ClipBuilder builder("Slide");
    builder.Position("A", {{0.0f, Vector3f(0, 0, 0)}, {1.0f, Vector3f(4, 0, 0)}});
    scene().UseClips({&scene().Clip(builder)});
    scene().animation().Play("Slide", Animation::kStopSameLayer);
    scene().UpdateAt(0.25);
    // Children at the origin of B, itself at the origin of A: their world x is A's animated x.
    auto attach = [&](Transform& parent, const char* name) -> GameObject& {
        GameObject& go = scene().NewChild(parent, name);
        go.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
        return go;
    };
    // Reads A's x when called, so the comparisons below use the value of the latest frame.
    auto animatedX = [&] { return scene().a().GetLocalPosition().x; };

    // Attached after the first frame; its world matrix is read (and cached) before the next
    // frame moves A.
    Transform& quiet = *attach(scene().b(), "Quiet").QueryComponent<Transform>();
    const float before = animatedX();
    EXPECT_FLOAT_EQ(before, quiet.GetPosition().x);
    scene().UpdateAt(0.75);
    // Without a clear move of A the next check would also pass with the old, cached matrix.
    ASSERT_GT(animatedX(), before + 1.0f);
    EXPECT_FLOAT_EQ(animatedX(), quiet.GetPosition().x);

    // A game object in the subtree starts handling the message: it hears of every frame.
    GameObject& listening = attach(quiet, "Listening");
    TransformChangeCounter& counter =
        *static_cast<TransformChangeCounter*>(Object::Produce(TransformChangeCounter::kClassID));
    // The component is added after its game object has joined the animated subtree, so the change
    // has to be noticed without any change to the hierarchy.
    listening.AddComponentInternal(counter);
    scene().UpdateAt(0.5);
    // One update brings exactly one message, and the next update one more.
    EXPECT_EQ(1, counter.changes);
    // Tests the position bit alone; other bits may be set in the mask.
    EXPECT_EQ(PositionChanged, counter.lastMask & PositionChanged);
    EXPECT_FLOAT_EQ(animatedX(), listening.QueryComponent<Transform>()->GetPosition().x);
    scene().UpdateAt(0.6);
    EXPECT_EQ(2, counter.changes);

    // Moved out of the subtree (below the root, which is not animated), it no longer does.
    listening.QueryComponent<Transform>()->SetParent(&scene().root());
    // Read after the move, so that a message sent by SetParent itself is not taken for one sent by
    // the animation.
    const int afterLeaving = counter.changes;
    scene().UpdateAt(0.7);
    EXPECT_EQ(afterLeaving, counter.changes);
    // Quiet stayed below B and has to go on following A.
    EXPECT_FLOAT_EQ(animatedX(), quiet.GetPosition().x);
}

// Renderers that answer with one real material; the material setters are the default ones.
class OneMaterialRenderers : public AnimationRenderingHooks
{
public:
    // Installs itself as the global hooks for as long as it lives, so only one such object can be
    // in effect at a time.
    OneMaterialRenderers() : material(Material::Produce()) { SetAnimationRenderingHooks(this); }
    ~OneMaterialRenderers() override
    {
        // The hooks go first, so that nothing can reach the material through them once it is
        // destroyed.
        SetAnimationRenderingHooks(nullptr);
        Object::DestroyAndDelete(material);
    }
    int GetMaterialCount(Component&) override { return 1; }
    // Hands out the same material for every component, and null for an index beyond the single
    // one.
    Object* GetAndAssignInstantiatedMaterial(Component&, int index) override { return index == 0 ? material : nullptr; }

    // Owned by this object; tests read the written values from it, so they must do that before it
    // goes out of scope.
    Material* material;
};

TEST_F(PoseBlending, MaterialCurvesSetTheBlendedValueOnTheMaterial)
{
    OneMaterialRenderers renderers;
    Component* renderer = static_cast<Component*>(Object::Produce(26));
    scene().a().GetGameObject().AddComponentInternal(*renderer);
    ClipBuilder high("High"), low("Low");
    // _Color.b drives a single channel of a colour property, while _Glow is a float property of
    // its own.
    high.Float("A", 21, "_Glow", {{0, 10}, {1, 10}}).Float("A", 21, "_Color.b", {{0, 1}, {1, 1}});
    low.Float("A", 21, "_Glow", {{0, 0}, {1, 0}}).Float("A", 21, "_Color.b", {{0, 0}, {1, 0}});
    scene().UseClips({&scene().Clip(high), &scene().Clip(low)});
    AnimationState& a = *scene().animation().GetState("High");
    AnimationState& b = *scene().animation().GetState("Low");
    // Low keeps its default layer, below High, so High takes its 0.3 first and Low the remaining
    // 0.7.
    a.SetLayer(2);
    for (AnimationState* state : {&a, &b})
        state->SetEnabled(true);
    a.SetWeightImmediate(0.3f, false);
    b.SetWeightImmediate(1.0f, false);
    scene().UpdateAt(0.5);
    // A 0.3 over B: 0.3 x 10 + 0.7 x 0.
    EXPECT_FLOAT_EQ(3.0f, renderers.material->GetProperties().GetFloat(FastPropertyName("_Glow")));
    // The blue channel blends like the float: 0.3 x 1 + 0.7 x 0.
    EXPECT_FLOAT_EQ(0.3f, renderers.material->GetColor(FastPropertyName("_Color")).b);
}

TEST_F(PoseBlending, MaterialCurvesWriteThroughTheRenderersMaterial)
{
    RecordingRenderingHooks hooks;
    Component* renderer = static_cast<Component*>(Object::Produce(26));
    scene().a().GetGameObject().AddComponentInternal(*renderer);
    ClipBuilder builder("Glow");
    // The value is 0.5 in all the curves, so the recorded writes differ by kind, property and
    // component alone.
    const std::vector<FloatKey> half = {{0, 0.5f}, {1, 0.5f}};
    builder.Float("A", 21, "_Glow", half)
        .Float("A", 21, "_Color.g", half)
        .Float("A", 21, "_MainTex.rotation", half)
        .Float("A", 21, "[0]._MainTex.offset.y", half)
        .Float("A", 21, "_MainTex.scale.x", half)
        .Float("A", 21, "[1]._Glow", half);
    scene().UseClips({&scene().Clip(builder)});
    scene().animation().Play("Glow", Animation::kStopSameLayer);
    scene().UpdateAt(0.5);
    // The indices of the property names are looked up here, so the expected texts do not depend on
    // the order in which names were registered.
    FastPropertyName glow("_Glow"), color("_Color"), texture("_MainTex");
    // Six curves lead to five writes, in the order the curves were added: the one for material [1]
    // leaves no entry. The g channel is written as component 1, offset.y as 3 and scale.x as 0,
    // and the prefix [0] gives the same kind of write as no prefix.
    EXPECT_EQ((std::vector<std::string>{FormatString("float %d 0.5", glow.index),
                                        FormatString("color %d 1 0.5", color.index),
                                        FormatString("rotation %d 0.5", texture.index),
                                        FormatString("scaleoffset %d 3 0.5", texture.index),
                                        FormatString("scaleoffset %d 0 0.5", texture.index)}),
              hooks.writes);
}
}  // namespace
