// Internal calls of the managed math value types: the members that need trigonometry on rotations
// or a matrix inverse forward to the engine's math. Structures travel by address; each call writes
// its result structure to the last argument.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

static const float kVectorEpsilon = 0.00001f;

static void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf* rotation, Quaternionf* result)
{
    *result = Conjugate(*rotation);
}

// A NaN t stays NaN.
static float ClampSlerpParameter(float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return t;
}

static void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to, float t,
                                                  Quaternionf* result)
{
    *result = Slerp(*from, *to, ClampSlerpParameter(t));
}

static void Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t,
                                                           Quaternionf* result)
{
    *result = Slerp(*from, *to, t);
}

// Forward parallel to the up vector still has a rotation (the one turning z onto forward); only a
// zero forward vector has none and gives the identity with a message.
static void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards,
                                                         Quaternionf* result)
{
    *result = Quaternionf::identity;
    if (LookRotationToQuaternion(*forward, *upwards, *result))
        return;
    const float length = Magnitude(*forward);
    if (length > kVectorEpsilon)
    {
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
        *result = MatrixToQuaternion(fromTo);
        return;
    }
    LogString("Look rotation viewing vector is zero");
}

static void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to,
                                                           Quaternionf* result)
{
    *result = FromToRotation(*from, *to);
}

static void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float degrees, const Vector3f* axis, Quaternionf* result)
{
    *result = AxisAngleToQuaternionSafe(*axis, Deg2Rad(degrees));
}

static void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler, Quaternionf* result)
{
    *result = EulerToQuaternion(*euler);
}

// EulerToQuaternion of (+0, +0, z), term by term with cos 0 = 1 and sin +0 = +0 written in: the
// products with 1 and +0 are exact, so every bit (the signs of the zero parts too) is the general
// formula's, for two of its six half-angle functions.
static void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRadZ(float z, Quaternionf* result)
{
    const float one = 1.0f, zero = 0.0f;
    const float cz = std::cos(z * 0.5f), sz = std::sin(z * 0.5f);
    *result = Quaternionf(zero * one * cz + one * zero * sz,
                          one * zero * cz - zero * one * sz,
                          one * one * sz - zero * zero * cz,
                          one * one * cz + zero * zero * sz);
}

static void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation, Vector3f* result)
{
    *result = QuaternionToEuler(NormalizeQuaternionSafe(*rotation));
}

static void Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target,
                                                       float maxRadiansDelta, float maxMagnitudeDelta, Vector3f* result)
{
    *result = RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

static void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                               const Vector3f* scale, Matrix4x4f* result)
{
    result->SetTRS(*position, *rotation, *scale);
}

// A singular matrix (an exactly zero pivot) leaves the all-zero matrix that the inversion writes.
static void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f* matrix, Matrix4x4f* result)
{
    *result = *matrix;
    InvertMatrix4x4Full(*result, *result);
}

void RegisterBindings_Math()
{
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_Inverse>("VemtaEngine.Quaternion::INTERNAL_CALL_Inverse");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_Slerp>("VemtaEngine.Quaternion::INTERNAL_CALL_Slerp");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_UnclampedSlerp>("VemtaEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_LookRotation>("VemtaEngine.Quaternion::INTERNAL_CALL_LookRotation");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation>("VemtaEngine.Quaternion::INTERNAL_CALL_FromToRotation");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis>("VemtaEngine.Quaternion::INTERNAL_CALL_AngleAxis");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad>("VemtaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRadZ>("VemtaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRadZ");
    RegisterThreadSafeInternalCall<&Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad>("VemtaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad");
    RegisterThreadSafeInternalCall<&Vector3_CUSTOM_INTERNAL_CALL_RotateTowards>("VemtaEngine.Vector3::INTERNAL_CALL_RotateTowards");
    RegisterThreadSafeInternalCall<&Matrix4x4_CUSTOM_INTERNAL_CALL_TRS>("VemtaEngine.Matrix4x4::INTERNAL_CALL_TRS");
    RegisterThreadSafeInternalCall<&Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse>("VemtaEngine.Matrix4x4::INTERNAL_CALL_Inverse");
}
