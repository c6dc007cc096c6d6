#pragma once
// The state of each kind of component a network view can observe, in its fixed order and with its
// precisions, packed and applied through a StatePacker. Received values are applied only when the
// whole state was read and every value is finite.

#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Component;
class StatePacker;
class Transform;
struct NetworkMessageInfo;

struct TransformStateValues
{
    Vector3f localPosition;
    Quaternionf localRotation;
    Vector3f localScale;
};

struct RigidbodyStateValues
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

struct AnimationStateValues
{
    bool enabled = false;
    float weight = 0.0f;
    float time = 0.0f;
};

// The values alone; each answers the packer's changed flag and, when reading, whether every value
// read is finite.
bool SerializeTransformValues(TransformStateValues& values, StatePacker& packer);
bool SerializeRigidbodyValues(RigidbodyStateValues& values, StatePacker& packer);
bool SerializeAnimationValues(std::vector<AnimationStateValues>& states, StatePacker& packer);
bool AreFinite(const TransformStateValues& values);
bool AreFinite(const RigidbodyStateValues& values);
bool AreFinite(const std::vector<AnimationStateValues>& states);

// The components: writing packs their state and answers whether it changed; reading applies it.
bool SerializeTransformState(Transform& transform, StatePacker& packer);
void DeserializeTransformState(Transform& transform, StatePacker& packer);
bool SerializeRigidbodyState(Component& rigidbody, StatePacker& packer);
bool SerializeAnimationState(Component& animation, StatePacker& packer);
bool SerializeScriptState(Component& script, StatePacker& packer, const NetworkMessageInfo& info);

// How a rigid body's state is read and set; the physics subsystem provides it (until it does,
// rigid bodies carry no state).
struct ObservedComponentAccess
{
    void (*getRigidbody)(Component& rigidbody, RigidbodyStateValues& values) = nullptr;
    void (*setRigidbody)(Component& rigidbody, const RigidbodyStateValues& values) = nullptr;
};
void SetObservedComponentAccess(const ObservedComponentAccess& access);
