// The physics manager's queries of the main scene: rays, overlaps, capsule casts and ignored
// collider pairs, with the kit's hits turned into the engine's.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitConversion.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cfloat>
#include <cmath>

namespace
{
// Replaces an infinite distance in CapsuleCast. There the distance is multiplied into the
// direction, and infinity times a zero component would give NaN.
const float kLongestCapsuleCast = 1000000.0f;

PhysicsKit::Ray ToKit(const Ray& ray)
{
    return PhysicsKit::Ray{::ToKit(ray.GetOrigin()), ::ToKit(ray.GetDirection())};
}

// Positive infinity becomes the largest finite float; other values, negative ones included, reach
// the kit unchanged.
float RayDistance(float maxDistance)
{
    return std::isinf(maxDistance) && maxDistance > 0.0f ? FLT_MAX : maxDistance;
}

// The shape's userData carries the Collider. A hit without a shape gives a null collider, so
// callers have to test it.
RaycastHit FromKit(const PhysicsKit::RaycastHit& hit)
{
    RaycastHit out;
    out.point = ::FromKit(hit.worldImpact);
    out.normal = ::FromKit(hit.worldNormal);
    out.faceIndex = hit.faceID;
    out.distance = hit.distance;
    out.uv = Vector2f(hit.u, hit.v);
    out.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    return out;
}

class RaycastCollector : public PhysicsKit::RaycastReport
{
public:
    // Keeps a reference to the caller's vector, which must outlive the collector. Hits are
    // appended in the order the kit reports them; nothing here sorts them by distance.
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool OnHit(const PhysicsKit::RaycastHit& hit) override
    {
        m_Hits.push_back(FromKit(hit));
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};

// Keeps the candidates whose shapes truly overlap the sphere.
class CollideShapesReport : public PhysicsKit::ShapeReport
{
public:
    CollideShapesReport(const PhysicsKit::Sphere& sphere, std::vector<Collider*>& results)
        : m_Sphere(sphere), m_Results(results)
    {
    }
    bool OnEvent(std::uint32_t count, PhysicsKit::Shape* const* shapes) override
    {
        // Makes room for the whole batch, an upper bound: if 8 candidates come in and 3 pass the
        // test below, the list grows by 3.
        m_Results.reserve(m_Results.size() + count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (shapes[i]->CheckOverlapSphere(m_Sphere))
                m_Results.push_back(static_cast<Collider*>(shapes[i]->userData));
        }
        return true;
    }

private:
    PhysicsKit::Sphere m_Sphere;
    std::vector<Collider*>& m_Results;
};
} // namespace

// Writes hit only when it returns true; on a miss or without a scene the caller's value stays as
// it was. The mask is reinterpreted as unsigned, so -1 sets all 32 bits.
bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    if (scene->RaycastClosestShape(ToKit(ray), PhysicsKit::kAllShapes, kitHit, static_cast<std::uint32_t>(layerMask),
                                   RayDistance(maxDistance)) == nullptr)
        return false;
    hit = FromKit(kitHit);
    return true;
}

// Answers only whether something is hit, so no hit data is converted. A missing scene counts as no
// hit.
bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, int layerMask)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    return scene != nullptr && scene->RaycastAnyShape(ToKit(ray), PhysicsKit::kAllShapes,
                                                      static_cast<std::uint32_t>(layerMask), RayDistance(maxDistance));
}

// The result is a reference to a member that the next call clears and refills, so a caller who
// needs the hits for longer must copy them. Clearing comes before the scene test: without a scene
// the list is empty, not left over from the last query.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance, int layerMask)
{
    m_RaycastAllResults.clear();
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        RaycastCollector collector(m_RaycastAllResults);
        scene->RaycastAllShapes(ToKit(ray), collector, PhysicsKit::kAllShapes, static_cast<std::uint32_t>(layerMask),
                                RayDistance(maxDistance));
    }
    return m_RaycastAllResults;
}

bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, int layerMask)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    return scene != nullptr && scene->CheckOverlapSphere(PhysicsKit::Sphere{::ToKit(center), radius},
                                                         PhysicsKit::kAllShapes, static_cast<std::uint32_t>(layerMask));
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, int layerMask)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    return scene != nullptr &&
           scene->CheckOverlapCapsule(PhysicsKit::Capsule{::ToKit(start), ::ToKit(end), radius}, PhysicsKit::kAllShapes,
                                      static_cast<std::uint32_t>(layerMask));
}

// Works in two stages: the kit proposes shapes near the sphere, and the report tests each against
// the same sphere before keeping its collider. The returned list is shared between calls, as in
// RaycastAll.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, int layerMask)
{
    m_OverlapResults.clear();
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        const PhysicsKit::Sphere sphere{::ToKit(center), radius};
        CollideShapesReport report(sphere, m_OverlapResults);
        scene->OverlapSphereShapes(sphere, PhysicsKit::kAllShapes, report, static_cast<std::uint32_t>(layerMask));
    }
    return m_OverlapResults;
}

bool PhysicsManager::CapsuleCast(const Vector3f& start, const Vector3f& end, float radius, const Vector3f& direction,
                                 float maxDistance, RaycastHit& hit, int layerMask)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    // Must come before the product with direction below and the scaling of the hit distance, since
    // both use the replaced value.
    if (std::isinf(maxDistance) && maxDistance > 0.0f)
        maxDistance = kLongestCapsuleCast;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!(maxDistance > 0.0f))
    {
        ErrorString("Capsule cast distance must be above 0");
        return false;
    }
    PhysicsKit::SweepHit sweep;
    if (scene->LinearCapsuleSweep(PhysicsKit::Capsule{::ToKit(start), ::ToKit(end), radius},
                                  ::ToKit(direction * maxDistance), 3, sweep, static_cast<std::uint32_t>(layerMask)) == 0)
        return false;
    hit.point = ::FromKit(sweep.point);
    hit.normal = ::FromKit(sweep.normal);
    hit.faceIndex = sweep.faceID;
    // The sweep answers with a fraction of the motion: with maxDistance 20 and t 0.25 the distance
    // is 5. The motion is direction times maxDistance, so this is a world distance only for a
    // direction of unit length.
    hit.distance = sweep.t * maxDistance;
    // A sweep supplies no surface coordinates; zeros replace whatever a reused hit still held.
    hit.uv = Vector2f(0.0f, 0.0f);
    hit.collider = static_cast<Collider*>(sweep.hitShape->userData);
    return true;
}

// The pair is registered between kit shapes, not components, so both colliders must have a shape
// at the time of the call. With ignore false, zero is passed as the pair's flags.
void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    PhysicsKit::Shape* shapeA = a.GetShape();
    PhysicsKit::Shape* shapeB = b.GetShape();
    if (scene == nullptr || shapeA == nullptr || shapeB == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    scene->SetShapePairFlags(*shapeA, *shapeB, ignore ? std::uint32_t(PhysicsKit::kIgnorePair) : 0u);
}
