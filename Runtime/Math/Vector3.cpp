/*
 * Moves values and vectors towards a target by a bounded step, and builds perpendicular unit
 * vectors. RotateTowards treats direction and length separately: it turns the direction with a
 * rotation matrix and steps the length with StepTowardsValue, falling back to the straight-line
 * StepTowards when a vector is too short or the directions nearly agree.
 */
#include "Runtime/Math/Vector3.h"

#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>

float StepTowardsValue(float current, float target, float maxDelta)
{
    float delta = target - current;
    // From 2 towards 10 with a maxDelta of 3 the result is 5; from 9 it is 10, because the step is
    // capped at the remaining distance.
    if (delta > 0.0f)
        return current + std::min(maxDelta, delta);
    return current - std::min(maxDelta, -delta);
}

Vector3f StepTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    float sqrDistance = SqrMagnitude(delta);
    if (sqrDistance > maxDistance * maxDistance)
    {
        float distance = std::sqrt(sqrDistance);
        if (distance > 1e-5f)
            return current + delta / distance * maxDistance;
        return current;
    }
    return target;
}

Vector3f PerpendicularUnitVector(const Vector3f& n)
{
    // n must have unit length. Then the pair of components used has a squared sum of at least
    // about 0.5, so the division is never by a value near zero.
    if (std::fabs(n.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthonormalizePair(Vector3f& normal, Vector3f& tangent)
{
    float normalLength = Magnitude(normal);
    if (normalLength > 1e-5f)
        normal = normal / normalLength;
    else
        normal = Vector3f(1.0f, 0.0f, 0.0f);

    // Needs the normal at unit length: (0, 0, 1) with the tangent (1, 0, 1) has a dot product of 1
    // and leaves (1, 0, 0).
    tangent = tangent - normal * Dot(normal, tangent);

    float tangentLength = Magnitude(tangent);
    if (tangentLength < 1e-5f)
        tangent = PerpendicularUnitVector(normal);
    else
        tangent = tangent / tangentLength;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    float currentLength = Magnitude(current);
    float targetLength = Magnitude(target);
    if (currentLength > 1e-5f && targetLength > 1e-5f)
    {
        Vector3f currentDirection = current / currentLength;
        Vector3f targetDirection = target / targetLength;
        float dot = Dot(currentDirection, targetDirection);

        if (dot > 0.99999f)
            return StepTowards(current, target, maxMagnitudeDelta);

        Vector3f axis;
        float angle;
        // Opposite directions have a cross product near zero, which gives no usable axis, so a
        // perpendicular one is taken instead.
        if (dot < -0.99999f)
        {
            axis = PerpendicularUnitVector(currentDirection);
            angle = maxRadiansDelta;
        }
        else
        {
            axis = Normalize(Cross(currentDirection, targetDirection));
            angle = std::min(std::acos(dot), maxRadiansDelta);
        }

        Matrix3x3f rotation;
        rotation.SetAxisAngle(axis, angle);
        Vector3f direction = rotation.MultiplyVector3(currentDirection);
        float length = StepTowardsValue(currentLength, targetLength, maxMagnitudeDelta);
        return direction * length;
    }
    return StepTowards(current, target, maxMagnitudeDelta);
}
