// Internal calls of VemtaEngine.Transform: position, rotation and scale (structures by address),
// matrices, point and direction conversion, rotation, look-at and the hierarchy.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <mono/metadata/object.h>

#include <cmath>

// Compared with a squared length, so axes up to about 0.0032 long count as zero. The look
// direction limit below is compared with a plain length and is far smaller in effect.
static const float kMinAxisSqrMagnitude = 0.00001f;
static const float kMinLookDirectionLength = 0.00001f;

// The result can be null, so each binding tests it before use. Setters then do nothing, and
// getters that write by address leave the caller's value as it was.
static Transform* TransformFromScripting(MonoObject* wrapper)
{
    return ObjectFromScriptingAs<Transform>(wrapper);
}

// The structure is written through the caller's address and nothing is returned, so a script side
// that reads the value after a failed lookup sees what it put there before the call.
static void Transform_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetPosition();
}

static void Transform_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetPosition(*value);
}

static void Transform_CUSTOM_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLocalPosition();
}

static void Transform_CUSTOM_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetLocalPosition(*value);
}

static void Transform_CUSTOM_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetRotation();
}

static void Transform_CUSTOM_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetRotation(*value);
}

static void Transform_CUSTOM_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLocalRotation();
}

// Normalizes before storing, so a script may pass a quaternion that is not of unit length: (0, 0,
// 0, 2) is stored as (0, 0, 0, 1).
static void Transform_CUSTOM_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetLocalRotation(NormalizeQuaternionSafe(*value));
}

static void Transform_CUSTOM_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLocalEulerAngles();
}

static void Transform_CUSTOM_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetLocalEulerAngles(*value);
}

static void Transform_CUSTOM_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLocalScale();
}

static void Transform_CUSTOM_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        transform->SetLocalScale(*value);
}

// Read only: the registration below has no setter for this value, and scripts change the scale
// through the local one.
static void Transform_CUSTOM_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLossyScale();
}

static void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetLocalToWorldMatrix();
}

static void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    if (Transform* transform = TransformFromScripting(self))
        *value = transform->GetWorldToLocalMatrix();
}

// The four conversion calls return the structure by value instead of writing to an address.
// Without a transform they return the zero vector, which is also a possible real result, so the
// value alone does not show that the lookup failed.
static Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f* position)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? transform->TransformPoint(*position) : Vector3f(0.0f, 0.0f, 0.0f);
}

static Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(MonoObject* self, const Vector3f* position)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? transform->InverseTransformPoint(*position) : Vector3f(0.0f, 0.0f, 0.0f);
}

static Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? transform->TransformDirection(*direction) : Vector3f(0.0f, 0.0f, 0.0f);
}

static Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? transform->InverseTransformDirection(*direction) : Vector3f(0.0f, 0.0f, 0.0f);
}

// Turns the local rotation on the right about an axis given in local space.
static void RotateAboutLocalAxis(Transform& transform, const Vector3f& localAxis, float radians)
{
    const float sqrLength = SqrMagnitude(localAxis);
    // An axis this short has no usable direction, and dividing by its length could divide by zero,
    // so the rotation stays as it is. For example (0.003, 0, 0) has the square 0.000009 and is
    // ignored, while (0.004, 0, 0) has 0.000016 and turns the object.
    if (sqrLength <= kMinAxisSqrMagnitude)
        return;
    // The square root is taken only after the check. An axis (0, 2, 0) has the square 4 and is
    // divided by 2, so its length does not change the angle.
    const Quaternionf turn = AxisAngleToQuaternion(localAxis / std::sqrt(sqrLength), radians);
    // Normalizing after each product keeps rounding errors from building up when a script turns an
    // object every frame.
    transform.SetLocalRotation(NormalizeQuaternion(transform.GetLocalRotation() * turn));
}

// Takes a world-space axis. The conjugate of the world rotation, its inverse for a unit
// quaternion, brings the axis into the object's own frame, and a turn about that on the right
// equals a turn about the world axis on the left. For an object turned 90 degrees about y, the
// world axis (1, 0, 0) becomes (0, 0, 1).
static void Transform_CUSTOM_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* axis, float radians)
{
    if (Transform* transform = TransformFromScripting(self))
        RotateAboutLocalAxis(*transform, RotateVectorByQuaternion(Conjugate(transform->GetRotation()), *axis), radians);
}

// The axis is already in the object's own frame, so it goes to the shared helper unconverted; the
// angle is in radians here as well.
static void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float radians)
{
    if (Transform* transform = TransformFromScripting(self))
        RotateAboutLocalAxis(*transform, *axis, radians);
}

// Turns the object so that its z axis points at a world position. The rotation is first sought
// with the given up vector, then from the direction alone, and if the target is too close the
// object keeps its rotation.
static void Transform_CUSTOM_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition,
                                                  const Vector3f* worldUp)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return;
    const Vector3f direction = *worldPosition - transform->GetPosition();
    Quaternionf rotation = Quaternionf::identity;
    // False means that direction and up together gave no rotation. The branch then drops the up
    // vector and works from the direction alone.
    if (!LookRotationToQuaternion(direction, *worldUp, rotation))
    {
        const float length = Magnitude(direction);
        // Written as a negated "greater than" so that a NaN length also returns here; a plain
        // "less or equal" would be false for NaN and let it through to the division.
        if (!(length > kMinLookDirectionLength))
            return;
        Matrix3x3f fromTo;
        // Needs unit vectors, hence the division: a direction (0, 5, 0) becomes (0, 1, 0), and the
        // matrix takes +z onto +y. The roll about the direction is whatever this turn gives, as no
        // up vector takes part.
        fromTo.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
        rotation = MatrixToQuaternion(fromTo);
    }
    // The direction was taken between world positions, so the result is set as the world rotation
    // and not the local one.
    transform->SetRotation(rotation);
}

static MonoObject* Transform_Get_Custom_PropParent(MonoObject* self)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? ObjectToScripting(transform->GetParent()) : nullptr;
}

// A destroyed or null parent makes the transform a root; a parent below the transform is refused
// silently by the engine.
static void Transform_Set_Custom_PropParent(MonoObject* self, MonoObject* parent)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return;
    // A null parent is a legal argument here, so this uses the optional lookup rather than the one
    // used for self. The static_cast relies on the class ID passed along with it.
    Transform* newParent = static_cast<Transform*>(OptionalObjectFromScripting(parent, Transform::GetClassIDStatic()));
    transform->SetParent(newParent);
}

static MonoObject* Transform_Get_Custom_PropRoot(MonoObject* self)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? ObjectToScripting(transform->GetRoot()) : nullptr;
}

// Registered below under two managed names, so a change here affects both the property and the
// method. Without a transform the count is 0, and a script loop over the children does not run.
static int Transform_Get_Custom_PropChildCount(MonoObject* self)
{
    Transform* transform = TransformFromScripting(self);
    return transform != nullptr ? transform->GetChildrenCount() : 0;
}

static MonoObject* Transform_CUSTOM_GetChild(MonoObject* self, int index)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return nullptr;
    // The index is checked before the engine's child list is touched. With three children 0 to 2
    // are valid, while -1 and 3 raise the managed exception.
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        RaiseVemtaException("Transform child out of bounds");
        return nullptr;
    }
    return ObjectToScripting(transform->GetChild(index));
}

static void Transform_CUSTOM_DetachChildren(MonoObject* self)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return;
    // Each detached child leaves the list and the next one moves to index 0, so the loop keeps
    // taking the first: A, B, C becomes B, C, then C, then empty. A rising index would skip every
    // second child.
    while (transform->GetChildrenCount() > 0)
    {
        Transform* child = transform->GetChild(0);
        // If the child cannot be detached the count does not fall, and without this break the loop
        // would not end. The remaining children then stay attached.
        if (child == nullptr || !child->SetParent(nullptr))
            break;
    }
}

static MonoObject* Transform_CUSTOM_Find(MonoObject* self, MonoString* name)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return nullptr;
    // The temporary string lives until the end of this statement, so the pointer from c_str() is
    // valid for the whole search. It must not be kept beyond it.
    return ObjectToScripting(transform->FindByPath(StringFromScripting(name).c_str()));
}

static MonoBoolean Transform_CUSTOM_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform* transform = TransformFromScripting(self);
    if (transform == nullptr)
        return false;
    // A parent that resolves to no transform gives false, so IsChildOf is called only with two
    // existing transforms.
    Transform* other = TransformFromScripting(parent);
    if (other == nullptr)
        return false;
    return transform->IsChildOf(other);
}

// Ties each function above to the managed method that calls it. The strings name the managed class
// and method and must match the script side exactly; a new binding needs a line here before
// scripts can call it.
void RegisterBindings_Transform()
{
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_position>("VemtaEngine.Transform::INTERNAL_get_position");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_position>("VemtaEngine.Transform::INTERNAL_set_position");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_localPosition>("VemtaEngine.Transform::INTERNAL_get_localPosition");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_localPosition>("VemtaEngine.Transform::INTERNAL_set_localPosition");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_rotation>("VemtaEngine.Transform::INTERNAL_get_rotation");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_rotation>("VemtaEngine.Transform::INTERNAL_set_rotation");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_localRotation>("VemtaEngine.Transform::INTERNAL_get_localRotation");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_localRotation>("VemtaEngine.Transform::INTERNAL_set_localRotation");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_localEulerAngles>("VemtaEngine.Transform::INTERNAL_get_localEulerAngles");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_localEulerAngles>("VemtaEngine.Transform::INTERNAL_set_localEulerAngles");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_localScale>("VemtaEngine.Transform::INTERNAL_get_localScale");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_set_localScale>("VemtaEngine.Transform::INTERNAL_set_localScale");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_lossyScale>("VemtaEngine.Transform::INTERNAL_get_lossyScale");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_localToWorldMatrix>("VemtaEngine.Transform::INTERNAL_get_localToWorldMatrix");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix>("VemtaEngine.Transform::INTERNAL_get_worldToLocalMatrix");
    // From here to the other conversion calls the managed declarations must return a structure,
    // while the accessors above take its address. Changing a signature on one side only would
    // break the call.
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_TransformPoint>("VemtaEngine.Transform::INTERNAL_CALL_TransformPoint");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint>("VemtaEngine.Transform::INTERNAL_CALL_InverseTransformPoint");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_TransformDirection>("VemtaEngine.Transform::INTERNAL_CALL_TransformDirection");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection>("VemtaEngine.Transform::INTERNAL_CALL_InverseTransformDirection");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_RotateAround>("VemtaEngine.Transform::INTERNAL_CALL_RotateAround");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal>("VemtaEngine.Transform::INTERNAL_CALL_RotateAroundLocal");
    RegisterInternalCall<&Transform_CUSTOM_INTERNAL_CALL_LookAt>("VemtaEngine.Transform::INTERNAL_CALL_LookAt");
    RegisterInternalCall<&Transform_Get_Custom_PropParent>("VemtaEngine.Transform::get_parent");
    RegisterInternalCall<&Transform_Set_Custom_PropParent>("VemtaEngine.Transform::set_parent");
    RegisterInternalCall<&Transform_Get_Custom_PropRoot>("VemtaEngine.Transform::get_root");
    RegisterInternalCall<&Transform_Get_Custom_PropChildCount>("VemtaEngine.Transform::get_childCount");
    // The same function as the line above, under the method form of the name.
    RegisterInternalCall<&Transform_Get_Custom_PropChildCount>("VemtaEngine.Transform::GetChildCount");
    RegisterInternalCall<&Transform_CUSTOM_GetChild>("VemtaEngine.Transform::GetChild");
    RegisterInternalCall<&Transform_CUSTOM_DetachChildren>("VemtaEngine.Transform::DetachChildren");
    RegisterInternalCall<&Transform_CUSTOM_Find>("VemtaEngine.Transform::Find");
    RegisterInternalCall<&Transform_CUSTOM_IsChildOf>("VemtaEngine.Transform::IsChildOf");
}
