#pragma once
// An origin and a unit direction, as rays are cast into the physics scene.

#include "Runtime/Math/Vector3.h"

class Ray
{
public:
    Ray() : m_Origin(0, 0, 0), m_Direction(0, 0, 1) {}
    // The direction must be of unit length.
    Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    const Vector3f& GetOrigin() const { return m_Origin; }
    const Vector3f& GetDirection() const { return m_Direction; }
    Vector3f GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

private:
    Vector3f m_Origin;
    Vector3f m_Direction;
};
