/*
 * Turns weighted animation states into one value per bound target and stores it at the target's
 * address. BuildBlendList picks the normal-mode states, notes which of them drive each target and
 * sorts the targets into a plan. BlendMasked evaluates that plan, so both need the same list and
 * curves. BlendAllStates works without list or plan by testing the states again for each target.
 * BlendAdditive must follow the normal pass, as it offsets the values found there. Throughout,
 * entry k of a state's curve array belongs to entry k of the bound curves.
 */
#include "Runtime/Animation/AnimationBlending.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
const float kWeightThreshold = 0.0001f;

// The identity below a length of 1e-5, else q over its length (the math library's rule, inline).
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    // A weighted sum of differing unit rotations comes out too short: two at right angles in four
    // dimensions, half each, have length 0.707, which the division restores to 1.
    const float magnitude = std::sqrt(Dot(q, q));
    if (magnitude < 1e-5f)
        return Quaternionf::identity;
    return q / magnitude;
}

// Per-call scratch storage: on the stack while it takes fewer than 2000 bytes, else on the heap;
// sized by the element type.
template <class T>
class ScratchArray
{
public:
    explicit ScratchArray(size_t count)
    {
        // The comparison is strict: 499 floats (1996 bytes) stay inline, 500 go to the heap.
        // Elements of the plain types used here start uninitialised, so callers write an entry
        // before reading it.
        if (count * sizeof(T) < sizeof(m_Inline))
            m_Data = reinterpret_cast<T*>(m_Inline);
        else
        {
            m_Heap.reset(new T[count]);
            m_Data = m_Heap.get();
        }
    }
    T& operator[](size_t i) { return m_Data[i]; }
    T* data() { return m_Data; }

private:
    alignas(T) unsigned char m_Inline[2000];
    std::unique_ptr<T[]> m_Heap;
    // Points into this object while the inline buffer is in use, so an instance must stay where it
    // was built.
    T* m_Data;
};

bool QualifiesForBlend(const AnimationState& state, int blendMode)
{
    // Strictly greater, so zero and negative weights are out and layer sums of qualifying states
    // stay positive.
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kWeightThreshold &&
           state.GetBlendMode() == blendMode;
}

// Accumulates the weighted curve values of one target and writes them.
class TargetBlend
{
public:
    // The rotation starts at zero, not at the identity, which would count as an extra source of
    // weight 1.
    explicit TargetBlend(BoundCurve& curve) : m_Curve(curve), m_Rotation(0, 0, 0, 0), m_Vector(), m_Value(0.0f) {}

    void Add(const BoundStateCurve& source, float time, float weight)
    {
        switch (m_Curve.kind)
        {
        case kBindLocalRotation:
        {
            // The dot product with the zero start is 0, so the first source is taken as it is and
            // sets the hemisphere for the later ones. Without the flip, q and -q at 0.5 each would
            // cancel out.
            Quaternionf v = source.rotation->EvaluateClamp(time);
            // Rotations on the other hemisphere are the same rotation: blend the near one.
            if (Dot(m_Rotation, v) < 0.0f)
                v = -v;
            m_Rotation = m_Rotation + v * weight;
            break;
        }
        case kBindLocalPosition:
        case kBindLocalScale:
            m_Vector += source.vector->EvaluateClamp(time) * weight;
            break;
        default:
            // Bools are summed as floats too: 1 at weight 0.25 and 0 at weight 0.75 give 0.25,
            // which is written as true.
            m_Value += source.value->EvaluateClamp(time) * weight;
            break;
        }
    }

    // Writes the result; answers the object whose fields were written directly, if any.
    Object* Write(std::vector<BoundMaterial>& materials)
    {
        switch (m_Curve.kind)
        {
        case kBindLocalRotation:
            *static_cast<Quaternionf*>(m_Curve.value) = NormalizeSafe(m_Rotation);
            return nullptr;
        case kBindLocalPosition:
            *static_cast<Vector3f*>(m_Curve.value) = m_Vector;
            return nullptr;
        case kBindLocalScale:
            *static_cast<Vector3f*>(m_Curve.value) = m_Vector;
            static_cast<Transform*>(m_Curve.target)->RecalculateTransformType();
            return nullptr;
        case kBindFloat:
        case kBindBool:
            WriteBoundFloat(m_Curve, m_Value);
            // Only field writes report their object; null for transforms and materials means that
            // no Awake call follows.
            return m_Curve.target;
        default:
            if (m_Curve.materialIndex >= 0 && m_Curve.materialIndex < static_cast<int>(materials.size()))
            {
                if (Object* material = GetBoundMaterial(materials[m_Curve.materialIndex]))
                    ApplyMaterialCurve(m_Curve, *material, m_Value);
            }
            return nullptr;
        }
    }

private:
    BoundCurve& m_Curve;
    Quaternionf m_Rotation;
    Vector3f m_Vector;
    float m_Value;
};

// Components whose fields were written are re-validated once per run of their targets.
class AwakeAfterWrites
{
public:
    // Finishes the last run, which no later object ends. The instance is declared before the
    // blending loop, so this happens after the final write.
    ~AwakeAfterWrites()
    {
        if (m_Last != nullptr)
            m_Last->Awake(0);
    }
    // Awake waits until a different object is written: targets A, A, B, A give calls on A, B and
    // A. Null does not end a run, so a material written between two fields of A causes no extra
    // call.
    void Written(Object* object)
    {
        if (object == nullptr || object == m_Last)
            return;
        if (m_Last != nullptr)
            m_Last->Awake(0);
        m_Last = object;
    }

private:
    Object* m_Last = nullptr;
};

// The result is not unit length, so the caller normalises the finished product. Negating the
// target on a negative dot product takes the shorter way to the same rotation.
Quaternionf LerpTowards(const Quaternionf& from, const Quaternionf& to, float t)
{
    const Quaternionf target = Dot(from, to) < 0.0f ? -to : to;
    return Quaternionf(from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t,
                       from.z + (target.z - from.z) * t, from.w + (target.w - from.w) * t);
}
}  // namespace

// Computes the share of each contributing state for one target. Earlier layers in the list take
// their part first and later ones divide what remains, so states of one layer must be adjacent and
// the dominant layer must come first.
void CalculateLayerWeights(const AnimationState* const* states, const bool* contributes, int count, float* out)
{
    // Layer groups are found between adjacent list entries, contributing or not.
    ScratchArray<float> sums(static_cast<size_t>(count) + 1);
    ScratchArray<int> groups(static_cast<size_t>(count));
    int group = 0;
    // The extra element keeps this write valid for an empty list.
    sums[0] = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!contributes[i])
        {
            out[i] = 0.0f;
            continue;
        }
        const int previousLayer = i > 0 ? states[i - 1]->GetLayer() : states[i]->GetLayer();
        if (states[i]->GetLayer() != previousLayer)
        {
            ++group;
            sums[group] = 0.0f;
        }
        sums[group] += states[i]->GetWeight();
        groups[i] = group;
    }

    ScratchArray<float> factors(static_cast<size_t>(group) + 1);
    float remaining = 1.0f;
    for (int g = 0; g <= group; ++g)
    {
        // A layer summing above 1 is scaled down; one below 1 passes on the rest. Weight 0.3
        // followed by a layer of weight 1 gives 0.3 and 0.7. Weights 1.5 and 0.5 in the first
        // layer give 0.75 and 0.25 and leave nothing, the clamp below preventing a negative
        // remainder.
        factors[g] = remaining / std::max(sums[g], 1.0f);
        remaining = std::max(remaining - remaining * sums[g], 0.0f);
    }

    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        if (!contributes[i])
            continue;
        out[i] = states[i]->GetWeight() * factors[groups[i]];
        sum += out[i];
    }
    // Brings the total to 1, so weights count only relative to each other: two states at 0.25 on
    // one layer get 0.5 each, and a lone state at 0.25 gets 1 and replaces the value entirely.
    const float reciprocal = sum > kWeightThreshold ? 1.0f / sum : 0.0f;
    for (int i = 0; i < count; ++i)
        out[i] *= reciprocal;
}

// Masks and plan are rebuilt only when the chosen states differ in membership, order or number.
// New curves behind the same states go unnoticed, so code that rebinds has to change
// blendListCount, for example to 0. After a false result, masks and plan must not be used.
bool BuildBlendList(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    AnimationState** blendList, int& blendListCount, BlendPlan& plan)
{
    int count = 0;
    bool changed = false;
    for (size_t i = 0; i < states.size(); ++i)
    {
        AnimationState* state = states[i];
        // Tested before the state itself, so once 32 are taken a further entry ends the build even
        // if it is disabled. The limit equals the bits in a state mask.
        if (count == Animation::kMaxBlendedStates)
        {
            // The slots no longer describe the masks: the next masked build recomputes them.
            blendListCount = 0;
            return false;
        }
        if (!QualifiesForBlend(*state, kBlendNormal))
            continue;
        // Compared before the slot is overwritten, which lets the old list be updated in place.
        if (count >= blendListCount || blendList[count] != state)
            changed = true;
        blendList[count++] = state;
    }
    if (changed || count != blendListCount)
    {
        blendListCount = count;
        plan.rotations.clear();
        plan.positions.clear();
        plan.others.clear();
        plan.singleSources = 0;
        BoundStateCurve* stateCurves[Animation::kMaxBlendedStates];
        for (int i = 0; i < count; ++i)
            stateCurves[i] = blendList[i]->GetCurves();
        for (size_t k = 0; k < curves.size(); ++k)
        {
            std::uint32_t mask = 0;
            for (int i = 0; i < count; ++i)
            {
                if (stateCurves[i] != nullptr && stateCurves[i][k].any != nullptr)
                    mask |= 1u << i;
            }
            BoundCurve& curve = curves[k];
            curve.stateMask = mask;
            if (mask == 0)
                continue;
            // Clearing the lowest bit leaves zero if it was the only one: mask 4 gives 4 & 3 = 0
            // and state 2, while mask 6 gives 6 & 5 = 4 and therefore -1.
            const int single = (mask & (mask - 1)) == 0 ? __builtin_ctz(mask) : -1;
            if (single >= 0 && curve.kind == kBindLocalRotation)
                plan.rotations.push_back(
                    {static_cast<Quaternionf*>(curve.value), stateCurves[single][k].rotation, single});
            else if (single >= 0 && curve.kind == kBindLocalPosition)
                plan.positions.push_back({static_cast<Vector3f*>(curve.value), stateCurves[single][k].vector, single});
            else
            {
                // Scales, fields and materials land here even with a single source, because their
                // writes need further calls that the two direct lists do not make.
                plan.others.push_back(static_cast<std::int32_t>(k));
                continue;
            }
            plan.singleSources |= mask;
        }
    }
    return true;
}

// Expects the list, curves and plan of a BuildBlendList call that returned true. Targets without a
// source are in none of the plan's lists and keep their value.
void BlendMasked(AnimationState* const* blendList, int blendListCount, std::vector<BoundCurve>& curves,
                 std::vector<BoundMaterial>& materials, const BlendPlan& plan)
{
    float weights[Animation::kMaxBlendedStates];
    bool contributes[Animation::kMaxBlendedStates];
    // What every target reads of the states, looked up once.
    BoundStateCurve* stateCurves[Animation::kMaxBlendedStates];
    float times[Animation::kMaxBlendedStates];
    for (int i = 0; i < blendListCount; ++i)
    {
        stateCurves[i] = blendList[i]->GetCurves();
        times[i] = blendList[i]->GetWrappedTime();
    }

    // A state that is a target's only source contributes the weight it has when alone.
    float singleWeights[Animation::kMaxBlendedStates];
    // Visits the set bits from the lowest up: binary 1010 yields states 1 and 3. The other
    // singleWeights entries stay unset, and no direct target refers to them.
    for (std::uint32_t bits = plan.singleSources; bits != 0; bits &= bits - 1)
    {
        const int i = __builtin_ctz(bits);
        for (int j = 0; j < blendListCount; ++j)
            contributes[j] = j == i;
        CalculateLayerWeights(blendList, contributes, blendListCount, weights);
        singleWeights[i] = weights[i];
    }
    // At weight 1 (a state alone on its targets, the usual case) the weighted sum is the value.
    for (const SingleSourceTarget<Quaternionf>& target : plan.rotations)
    {
        const float weight = singleWeights[target.state];
        const Quaternionf v = target.curve->EvaluateClamp(times[target.state]);
        *target.value = NormalizeSafe(weight == 1.0f ? v : Quaternionf(0, 0, 0, 0) + v * weight);
    }
    for (const SingleSourceTarget<Vector3f>& target : plan.positions)
    {
        const float weight = singleWeights[target.state];
        const Vector3f v = target.curve->EvaluateClamp(times[target.state]);
        *target.value = weight == 1.0f ? v : Vector3f() + v * weight;
    }

    std::uint32_t weightsMask = 0;
    bool haveWeights = false;
    AwakeAfterWrites awake;
    BoundCurve* const curveData = curves.data();
    for (const std::int32_t k : plan.others)
    {
        BoundCurve& curve = curveData[k];
        const std::uint32_t mask = curve.stateMask;
        // Weights depend on which states contribute, so consecutive targets with equal masks share
        // one calculation.
        if (!haveWeights || mask != weightsMask)
        {
            for (int i = 0; i < blendListCount; ++i)
                contributes[i] = (mask & (1u << i)) != 0;
            CalculateLayerWeights(blendList, contributes, blendListCount, weights);
            weightsMask = mask;
            haveWeights = true;
        }
        switch (curve.kind)
        {
        case kBindLocalRotation:
        {
            Quaternionf q(0, 0, 0, 0);
            // Has to give the same sum as TargetBlend::Add, or poses would differ between this
            // path and BlendAllStates.
            for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1)
            {
                const int i = __builtin_ctz(bits);
                Quaternionf v = stateCurves[i][k].rotation->EvaluateClamp(times[i]);
                // Rotations on the other hemisphere are the same rotation: blend the near one.
                if (Dot(q, v) < 0.0f)
                    v = -v;
                q = q + v * weights[i];
            }
            *static_cast<Quaternionf*>(curve.value) = NormalizeSafe(q);
            break;
        }
        case kBindLocalPosition:
        case kBindLocalScale:
        {
            Vector3f v;
            for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1)
            {
                const int i = __builtin_ctz(bits);
                v += stateCurves[i][k].vector->EvaluateClamp(times[i]) * weights[i];
            }
            *static_cast<Vector3f*>(curve.value) = v;
            if (curve.kind == kBindLocalScale)
                static_cast<Transform*>(curve.target)->RecalculateTransformType();
            break;
        }
        default:
        {
            TargetBlend blend(curve);
            for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1)
            {
                const int i = __builtin_ctz(bits);
                blend.Add(stateCurves[i][k], times[i], weights[i]);
            }
            awake.Written(blend.Write(materials));
            break;
        }
        }
    }
}

// Has no limit on the number of states, since it uses no masks; in exchange, qualification and
// weights are worked out anew for each target.
void BlendAllStates(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves,
                    std::vector<BoundMaterial>& materials)
{
    const int count = static_cast<int>(states.size());
    ScratchArray<float> weights(static_cast<size_t>(count));
    ScratchArray<bool> contributes(static_cast<size_t>(count));
    AwakeAfterWrites awake;
    for (size_t k = 0; k < curves.size(); ++k)
    {
        BoundCurve& curve = curves[k];
        if (curve.kind == kUnbound)
            continue;
        bool any = false;
        for (int i = 0; i < count; ++i)
        {
            BoundStateCurve* stateCurves = states[i]->GetCurves();
            contributes[i] = QualifiesForBlend(*states[i], kBlendNormal) && stateCurves != nullptr &&
                             stateCurves[k].any != nullptr;
            any = any || contributes[i];
        }
        if (!any)
            continue;
        CalculateLayerWeights(states.data(), contributes.data(), count, weights.data());
        TargetBlend blend(curve);
        bool added = false;
        for (int i = 0; i < count; ++i)
        {
            // Saves evaluating curves of states that earlier layers left no share. If nothing is
            // added, the target keeps its value instead of receiving an empty sum.
            if (contributes[i] && weights[i] > kWeightThreshold)
            {
                blend.Add(states[i]->GetCurves()[k], states[i]->GetWrappedTime(), weights[i]);
                added = true;
            }
        }
        if (added)
            awake.Written(blend.Write(materials));
    }
}

// Adds how far each curve has moved from its first key, scaled by weight. Only rotations,
// positions and scales are offset; additive states leave fields and materials alone.
void BlendAdditive(const std::vector<AnimationState*>& states, std::vector<BoundCurve>& curves)
{
    ScratchArray<AnimationState*> additive(states.size());
    int count = 0;
    for (AnimationState* state : states)
    {
        if (QualifiesForBlend(*state, kBlendAdditive))
            additive[count++] = state;
    }
    if (count == 0)
        return;

    for (size_t k = 0; k < curves.size(); ++k)
    {
        BoundCurve& curve = curves[k];
        if (curve.kind == kBindLocalRotation)
        {
            Quaternionf& target = *static_cast<Quaternionf*>(curve.value);
            Quaternionf result = target;
            bool any = false;
            for (int i = 0; i < count; ++i)
            {
                BoundStateCurve* stateCurves = additive[i]->GetCurves();
                AnimationCurveQuat* source = stateCurves != nullptr ? stateCurves[k].rotation : nullptr;
                if (source == nullptr || source->GetKeyCount() == 0)
                    continue;
                // Additive weights are not shared out between layers; each is capped by itself, so
                // 2.5 acts like 1.
                const float factor = std::min(std::max(additive[i]->GetWeight(), 0.0f), 1.0f);
                const Quaternionf first = source->GetKey(0).value;
                // The conjugate of a unit first key is its inverse, leaving the turn made since
                // that key. From 10 to 40 degrees about one axis this is 30, of which a factor of
                // 0.5 adds 15.
                const Quaternionf difference = Conjugate(first) * source->EvaluateClamp(additive[i]->GetWrappedTime());
                result = result * LerpTowards(Quaternionf::identity, difference, factor);
                any = true;
            }
            // One normalisation after all products is enough, and targets without an additive
            // source are not touched.
            if (any)
                target = NormalizeQuaternionSafe(result);
        }
        else if (curve.kind == kBindLocalPosition || curve.kind == kBindLocalScale)
        {
            Vector3f& target = *static_cast<Vector3f*>(curve.value);
            Vector3f result = target;
            bool any = false;
            for (int i = 0; i < count; ++i)
            {
                BoundStateCurve* stateCurves = additive[i]->GetCurves();
                AnimationCurveVec3* source = stateCurves != nullptr ? stateCurves[k].vector : nullptr;
                if (source == nullptr || source->GetKeyCount() == 0)
                    continue;
                const float factor = std::min(std::max(additive[i]->GetWeight(), 0.0f), 1.0f);
                // Scale is offset by addition too, not multiplied: first key 1, current value 1.2
                // and factor 0.5 add 0.1.
                result += (source->EvaluateClamp(additive[i]->GetWrappedTime()) - source->GetKey(0).value) * factor;
                any = true;
            }
            if (any)
            {
                target = result;
                if (curve.kind == kBindLocalScale)
                    static_cast<Transform*>(curve.target)->RecalculateTransformType();
            }
        }
    }
}
