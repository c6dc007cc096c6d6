/*
 * Moves the state of transforms, rigid bodies and animations between live components and a
 * StatePacker. Each component function copies the current state into plain values and runs them
 * through one fixed sequence of Serialize calls. Writing and reading share that sequence, so its
 * order is the wire format, and changing it on one end alone would misread everything after it.
 * Received values go back to the component only after the whole sequence has run. Rigid bodies are
 * reached through function pointers installed at run time, while scripts are handed whole to a
 * bridge.
 */
#include "Runtime/Network/ObservedState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkScriptBridge.h"
#include "Runtime/Network/StatePacker.h"

#include <cmath>

namespace
{
ObservedComponentAccess gAccess;

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}

void SetObservedComponentAccess(const ObservedComponentAccess& access)
{
    gAccess = access;
}

bool SerializeTransformValues(TransformStateValues& values, StatePacker& packer)
{
    packer.Serialize(values.localPosition, kPositionPrecision);
    packer.Serialize(values.localRotation, kRotationPrecision);
    packer.Serialize(values.localScale, kPositionPrecision);
    return packer.HasChanged();
}

bool SerializeRigidbodyValues(RigidbodyStateValues& values, StatePacker& packer)
{
    packer.Serialize(values.position, kPositionPrecision);
    packer.Serialize(values.rotation, kRotationPrecision);
    packer.Serialize(values.velocity, kPositionPrecision);
    packer.Serialize(values.angularVelocity, kPositionPrecision);
    return packer.HasChanged();
}

bool SerializeAnimationValues(std::vector<AnimationStateValues>& states, StatePacker& packer)
{
    for (AnimationStateValues& state : states)
    {
        packer.Serialize(state.enabled);
        packer.Serialize(state.weight, kAnimationPrecision);
        packer.Serialize(state.time, kAnimationPrecision);
    }
    return packer.HasChanged();
}

bool AreFinite(const TransformStateValues& values)
{
    return IsFinite(values.localPosition) && IsFinite(values.localRotation) && IsFinite(values.localScale);
}

bool AreFinite(const RigidbodyStateValues& values)
{
    return IsFinite(values.position) && IsFinite(values.rotation) && IsFinite(values.velocity) &&
           IsFinite(values.angularVelocity);
}

bool AreFinite(const std::vector<AnimationStateValues>& states)
{
    for (const AnimationStateValues& state : states)
        if (!std::isfinite(state.weight) || !std::isfinite(state.time))
            return false;
    return true;
}

bool SerializeTransformState(Transform& transform, StatePacker& packer)
{
    // The values are a local copy, so a reading packer would leave the transform untouched here;
    // DeserializeTransformState is the half that applies them.
    TransformStateValues values{transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()};
    return SerializeTransformValues(values, packer);
}

void DeserializeTransformState(Transform& transform, StatePacker& packer)
{
    TransformStateValues values{transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()};
    SerializeTransformValues(values, packer);
    // All or nothing: a stream that ends early, or a single NaN, leaves the transform as it was
    // instead of half moved.
    if (packer.ReadOk() && AreFinite(values))
        transform.SetLocalTRS(values.localPosition, values.localRotation, values.localScale);
}

bool SerializeRigidbodyState(Component& rigidbody, StatePacker& packer)
{
    RigidbodyStateValues values;
    // Without a getter the struct still goes through the packer below, so the same fields are
    // written or consumed and whatever follows in the stream stays aligned.
    if (gAccess.getRigidbody != nullptr)
        gAccess.getRigidbody(rigidbody, values);
    const bool changed = SerializeRigidbodyValues(values, packer);
    if (packer.IsReading() && packer.ReadOk() && AreFinite(values) && gAccess.setRigidbody != nullptr)
        gAccess.setRigidbody(rigidbody, values);
    return changed;
}

bool SerializeAnimationState(Component& component, StatePacker& packer)
{
    // Both sides hold the same states (built when the list is empty); their number is not sent.
    Animation& animation = static_cast<Animation&>(component);
    // The count fixes how much is read, so it must match the sender's. Each state takes 1 + 4 + 4
    // = 9 baseline bytes: three states use 27, and a fourth on one end alone would shift all later
    // values.
    const int count = animation.GetStateCount();
    std::vector<AnimationStateValues> states(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *animation.GetStateAtIndex(i);
        states[static_cast<std::size_t>(i)] = {state.IsEnabled(), state.GetWeight(), static_cast<float>(state.GetTime())};
    }
    const bool changed = SerializeAnimationValues(states, packer);
    // Writing ends here; a failed or non-finite read also leaves all the states alone, since
    // nothing has been set yet.
    if (!packer.IsReading() || !packer.ReadOk() || !AreFinite(states))
        return changed;
    for (int i = 0; i < count; ++i)
    {
        AnimationState& state = *animation.GetStateAtIndex(i);
        const AnimationStateValues& values = states[static_cast<std::size_t>(i)];
        state.SetEnabled(values.enabled);
        state.SetWeight(values.weight);
        state.SetTime(values.time);
    }
    return changed;
}

bool SerializeScriptState(Component& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    // With no bridge nothing is packed, and the answer is whatever the packer's flag already was.
    if (NetworkScriptBridge* bridge = GetNetworkScriptBridge())
        bridge->SerializeNetworkView(script, packer, info);
    return packer.HasChanged();
}
