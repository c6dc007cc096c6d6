// The scene's queries over Bullet: rays and capsule sweeps through the world's own tests with a
// filter per shape (a body's solid shapes are parts of one collision object, so its layer and
// raycast flags are checked per part), and overlaps found by bounds in the broadphase and then
// tested exactly, shape by shape, by the distance between the two convex shapes.

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Platform/PhysicsKit/KitWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PhysicsKit
{
namespace
{
// A trigger, or the only solid shape of a body, is placed by its collision object.
btTransform ShapeTransform(const ShapeImpl& shape)
{
    // A trigger has a collision object of its own, so its world transform is already the shape's.
    // The local transform must not be applied on top of it.
    if (const btCollisionObject* trigger = shape.GetTriggerObject())
        return trigger->getWorldTransform();
    const ActorImpl& actor = shape.GetActorImpl();
    // For a bare shape the body's transform is used as it stands. The product with the local
    // transform below is only for parts that share a body with others.
    if (actor.GetBareShape() == &shape)
        return actor.GetBody()->getWorldTransform();
    return actor.GetActorTransform() * shape.GetLocalTransform();
}

// A mesh triangle in world space.
bool WorldTriangle(const ShapeImpl& shape, std::uint32_t index, btVector3 corners[3])
{
    Vec3 local[3];
    // Returns false for a shape that is not a mesh and for an index the mesh does not hold, and
    // leaves corners unset. MeshPartNear relies on this to skip parts that cannot own the
    // triangle.
    if (shape.GetTriangleMesh() == nullptr || !shape.GetTriangleMesh()->GetTriangle(index, local))
        return false;
    const btTransform transform = ShapeTransform(shape);
    for (int i = 0; i < 3; ++i)
        corners[i] = transform * ToBullet(local[i]);
    return true;
}

btScalar PointSegmentDistance(const btVector3& p, const btVector3& a, const btVector3& b)
{
    const btVector3 ab = b - a;
    const btScalar length2 = ab.length2();
    // The projection is clamped to the segment, and a segment of no length gives t = 0, so the
    // distance is to its single point. With a = (0,0,0), b = (4,0,0) and p = (6,0,0), t is 24 / 16
    // = 1.5, clamped to 1, and the distance is 2.
    const btScalar t = length2 > 0.0f ? btClamped((p - a).dot(ab) / length2, btScalar(0), btScalar(1)) : 0.0f;
    return (p - (a + ab * t)).length();
}

// Distance from a point to a triangle (its face when the point lies over it, else its edges).
btScalar PointTriangleDistance(const btVector3& p, const btVector3 c[3])
{
    const btVector3 normal = (c[1] - c[0]).cross(c[2] - c[0]);
    // A triangle with no area has no normal to divide by, so it goes straight to the edge
    // distances.
    if (normal.length2() > 0.0f)
    {
        bool inside = true;
        // The point lies over the face when it is on the inner side of all three edges, taken in
        // corner order. Zero counts as inside, so a point over an edge still gets the plane
        // distance.
        for (int i = 0; i < 3 && inside; ++i)
            inside = normal.dot((c[(i + 1) % 3] - c[i]).cross(p - c[i])) >= 0.0f;
        if (inside)
            return btFabs(normal.normalized().dot(p - c[0]));
    }
    return std::min(PointSegmentDistance(p, c[0], c[1]),
                    std::min(PointSegmentDistance(p, c[1], c[2]), PointSegmentDistance(p, c[2], c[0])));
}

// Of a body's mesh parts, the one whose triangle of that index lies nearest the point: a
// compound reports a mesh part's triangle, not which part it was.
ShapeImpl* MeshPartNear(const ActorImpl& actor, std::uint32_t triangle, const btVector3& point)
{
    ShapeImpl* best = nullptr;
    btScalar bestDistance = BT_LARGE_FLOAT;
    for (std::uint32_t i = 0; i < actor.GetNbShapes(); ++i)
    {
        ShapeImpl* shape = static_cast<ShapeImpl*>(actor.GetShapes()[i]);
        btVector3 c[3];
        if (shape->IsTrigger() || !WorldTriangle(*shape, triangle, c))
            continue;
        const btScalar distance = PointTriangleDistance(point, c);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = shape;
        }
    }
    return best;
}

// The shape behind a part of a collision object found by a query: a compound names its convex
// child by index (part -1); a mesh's hit names its triangle (part 0 or more).
ShapeImpl* ShapeOfPart(const btCollisionObject& object, const btCollisionWorld::LocalShapeInfo* info,
                       const btVector3& point)
{
    // The tag must be read before the user pointer is cast: a trigger's pointer is its shape, a
    // body's is its actor.
    if (object.getUserIndex() == kTriggerObject)
        return static_cast<ShapeImpl*>(object.getUserPointer());
    if (object.getUserIndex() != kActorObject)
        return nullptr;
    const ActorImpl& actor = *static_cast<const ActorImpl*>(object.getUserPointer());
    // With a bare shape, or with no part information, there is no part to look up, so the first
    // solid shape is the answer. For a bare mesh the index in info is a triangle and must not be
    // taken for a child.
    if (info == nullptr || actor.GetBareShape() != nullptr)
        return actor.GetSolidShape(0);
    // Here the triangle index holds the number of the compound's child, which is used as the index
    // among the actor's solid shapes. The two orders must therefore agree.
    if (info->m_shapePart < 0)
        return actor.GetSolidShape(info->m_triangleIndex);
    return MeshPartNear(actor, std::uint32_t(info->m_triangleIndex), point);
}

bool InGroups(const ShapeImpl& shape, std::uint32_t activeGroups)
{
    // The mask has one bit per group: with activeGroups 10 (binary 1010), groups 1 and 3 pass. The
    // group must be below 32, since a shift by the full width or more is undefined.
    return (activeGroups & (1u << shape.GetGroup())) != 0;
}

bool IsKitObject(const btBroadphaseProxy* proxy)
{
    const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object->getUserIndex() == kActorObject || object->getUserIndex() == kTriggerObject;
}

// A capsule of Bullet's (along its own y) placed between the two ends; a sphere when they meet.
struct PosedCapsule
{
    // The members are initialised in the order they are declared, so axis must stay before height
    // and height before cylinder. For p0 = (0,0,0) and p1 = (4,0,0), height is 4 and the centre is
    // (2,0,0), and the capsule's y axis is turned onto x.
    explicit PosedCapsule(const Capsule& capsule)
        : axis(ToBullet(capsule.p1) - ToBullet(capsule.p0)),
          height(axis.length()),
          sphere(capsule.radius),
          cylinder(capsule.radius, height)
    {
        transform.setIdentity();
        transform.setOrigin((ToBullet(capsule.p0) + ToBullet(capsule.p1)) * 0.5f);
        shape = &sphere;
        // Below this height the axis has no usable direction and the division would blow up, so
        // the sphere stays selected and the rotation stays identity.
        if (height > 1e-6f)
        {
            transform.setRotation(shortestArcQuat(btVector3(0, 1, 0), axis / height));
            shape = &cylinder;
        }
    }
    btVector3 axis;
    btScalar height;
    btSphereShape sphere;
    btCapsuleShape cylinder;
    // Points at the sphere or cylinder member of this same object, so a copied PosedCapsule would
    // still point into the one it was copied from.
    btConvexShape* shape;
    btTransform transform;
};

// Whether two convex shapes overlap (touching counts).
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb)
{
    btVoronoiSimplexSolver simplex;
    // The simplex search alone measures only the gap between shapes that are apart. Once they sink
    // into each other this solver supplies the depth, which comes back as a negative distance.
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(&a, &b, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    // Without a result the distance means nothing, so the flag is checked first. Zero is a touch
    // and below zero a penetration.
    return result.m_hasResult && result.m_distance <= 0.0f;
}

// Whether a convex query touches any triangle of a mesh shape near it.
class TriangleOverlapCallback : public btTriangleCallback
{
public:
    // Only references to the query and the two transforms are kept, so they must outlive the
    // callback. ShapeOverlaps holds them for the whole walk over the triangles.
    TriangleOverlapCallback(const btConvexShape& query, const btTransform& queryTransform, const btTransform& meshTransform)
        : m_Query(query), m_QueryTransform(queryTransform), m_MeshTransform(meshTransform)
    {
    }

    void processTriangle(btVector3* corners, int, int) override
    {
        // The walk over the triangles cannot be stopped from here, so once one overlaps the rest
        // are passed over without the costly test.
        if (overlaps)
            return;
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        // A new triangle shape carries Bullet's default margin, which would thicken it and report
        // an overlap while there is still a gap.
        triangle.setMargin(0.0f);
        // The corners arrive in the mesh's own frame, so the mesh transform places the triangle
        // and the query keeps its world transform.
        overlaps = ConvexShapesOverlap(m_Query, m_QueryTransform, triangle, m_MeshTransform);
    }

    bool overlaps = false;

private:
    const btConvexShape& m_Query;
    const btTransform& m_QueryTransform;
    const btTransform& m_MeshTransform;
};

bool ShapeOverlaps(const ShapeImpl& shape, const btConvexShape& query, const btTransform& queryTransform)
{
    const btCollisionShape* own = shape.GetCollisionShape();
    if (own == nullptr)
        return false;
    // Convex shapes are tested whole. A concave one has no single convex distance, so below it is
    // broken into the triangles near the query, and a shape that is neither never overlaps.
    if (own->isConvex())
        return ConvexShapesOverlap(query, queryTransform, *static_cast<const btConvexShape*>(own), ShapeTransform(shape));
    if (!own->isConcave())
        return false;
    const btTransform meshTransform = ShapeTransform(shape);
    btVector3 min, max;
    // processAllTriangles takes its box in the mesh's frame, so the query is first carried there.
    // A world box would pick the wrong triangles as soon as the mesh is moved or turned.
    query.getAabb(meshTransform.inverse() * queryTransform, min, max);
    TriangleOverlapCallback callback(query, queryTransform, meshTransform);
    static_cast<const btConcaveShape*>(own)->processAllTriangles(&callback, min, max);
    return callback.overlaps;
}

// The shapes of the scene, in the groups, whose world bounds touch the box.
class BoundsCandidates : public btBroadphaseAabbCallback
{
public:
    BoundsCandidates(const btVector3& min, const btVector3& max, std::uint32_t activeGroups)
        : m_Min(min), m_Max(max), m_Groups(activeGroups)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (!IsKitObject(proxy))
            return true;
        const btCollisionObject& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object.getUserIndex() == kTriggerObject)
        {
            Consider(static_cast<ShapeImpl*>(object.getUserPointer()));
            return true;
        }
        const ActorImpl& actor = *static_cast<const ActorImpl*>(object.getUserPointer());
        // A body stands in the broadphase as one object around all its solid parts, so its box can
        // touch the query while some parts are far off. Each part is therefore checked again by
        // its own bounds and group.
        for (std::uint32_t i = 0; i < actor.GetNbShapes(); ++i)
        {
            ShapeImpl* shape = static_cast<ShapeImpl*>(actor.GetShapes()[i]);
            // The actor's list holds its triggers too. They are found through their own collision
            // objects above, and taking them here would judge them by the body's box and could
            // list them twice.
            if (!shape->IsTrigger())
                Consider(shape);
        }
        return true;
    }

    std::vector<Shape*> shapes;

private:
    void Consider(ShapeImpl* shape)
    {
        if (!InGroups(*shape, m_Groups))
            return;
        Bounds3 bounds;
        shape->GetWorldBounds(bounds);
        // Boxes that only share a face or an edge still pass, so a query that just touches a shape
        // is not lost before the exact test.
        if (TestAabbAgainstAabb2(ToBullet(bounds.min), ToBullet(bounds.max), m_Min, m_Max))
            shapes.push_back(shape);
    }

    btVector3 m_Min, m_Max;
    std::uint32_t m_Groups;
};

// Collects the hits of a ray for one of the three ray queries. A hit is kept as Bullet reports it
// and made into the kit's hit once it is known to count: the closest query sees many hits that
// later ones replace.
class KitRayCallback : public btCollisionWorld::RayResultCallback
{
public:
    enum Mode
    {
        kClosest,
        kAny,
        kAll,
    };

    KitRayCallback(Mode mode, const btVector3& from, const btVector3& to, std::uint32_t activeGroups)
        : m_Mode(mode), m_From(from), m_To(to), m_Groups(activeGroups)
    {
    }

    // Kit objects only. An object of one shape (a trigger, or a body with a single solid shape) is
    // filtered here, before its test; a body of several shapes is filtered part by part as hit.
    bool Wants(const btCollisionObject& object) const
    {
        const int tag = object.getUserIndex();
        if (tag != kActorObject && tag != kTriggerObject)
            return false;
        // An object whose collision shape belongs to one kit shape can be decided now, by group
        // and raycast flag. A compound gives null here; it is let through if it is a body, and
        // addSingleResult judges the part that was hit.
        if (const ShapeImpl* single = ShapeImpl::FromCollisionShape(object.getCollisionShape()))
            return Accepts(*single);
        return tag == kActorObject;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return Wants(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        ShapeImpl* shape = ShapeImpl::FromCollisionShape(result.m_collisionObject->getCollisionShape());
        if (shape == nullptr)
        {
            // The world point of the hit is passed along because, for a mesh part of a compound,
            // only its position tells which part the triangle belongs to.
            shape = ShapeOfPart(*result.m_collisionObject, result.m_localShapeInfo,
                                m_From.lerp(m_To, result.m_hitFraction));
            // Returning the fraction unchanged leaves the ray at its present length, so a refused
            // part does not hide what lies behind it.
            if (shape == nullptr || !Accepts(*shape))
                return m_closestHitFraction;
        }
        Found found;
        found.shape = shape;
        found.fraction = result.m_hitFraction;
        // Bullet's flag tells which space the normal is in, whatever the field's name says. Only a
        // local normal is turned, and by the rotation alone, as a direction has no position.
        found.normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // The index is a triangle only for meshes. For a convex part of a compound the same field
        // holds the child's number, which must not be given out as a face.
        if (shape->GetType() == kShapeMesh && result.m_localShapeInfo != nullptr)
            found.faceID = std::uint32_t(result.m_localShapeInfo->m_triangleIndex);
        // The base class's hasHit() looks at this pointer, so without it a ray that struck
        // something would still read as a miss.
        m_collisionObject = result.m_collisionObject;
        switch (m_Mode)
        {
        case kAny:
            // A fraction of zero ends the search: no later hit can be nearer, and
            // KitRayWalk::process skips the remaining objects when it sees it.
            m_closestHitFraction = 0.0f;
            m_Closest = found;
            break;
        case kClosest:
            // Shortening the ray to this hit makes Bullet report only nearer ones from now on, so
            // the last hit stored is the closest.
            m_closestHitFraction = result.m_hitFraction;
            m_Closest = found;
            break;
        case kAll:
            // The fraction is left at its start value here, so nothing is cut off behind a hit.
            // One mesh can add several hits, one for each triangle the ray crosses.
            all.push_back(MakeHit(found));
            break;
        }
        return m_closestHitFraction;
    }

    // Meaningful only when hasHit() is true; before that the stored hit has a null shape and a
    // zero normal.
    RaycastHit Closest() const { return MakeHit(m_Closest); }

    std::vector<RaycastHit> all;

private:
    struct Found
    {
        ShapeImpl* shape = nullptr;
        btScalar fraction = 0.0f;
        btVector3 normal{0, 0, 0};
        std::uint32_t faceID = 0;
    };

    bool Accepts(const ShapeImpl& shape) const
    {
        return InGroups(shape, m_Groups) && !shape.GetFlag(kShapeDisableRaycasting);
    }

    RaycastHit MakeHit(const Found& found) const
    {
        RaycastHit hit;
        hit.shape = found.shape;
        hit.faceID = found.faceID;
        // The fraction is of the whole ray from m_From to m_To, not of a unit: 0.25 on a ray 40
        // long is a distance of 10.
        hit.distance = found.fraction * (m_To - m_From).length();
        hit.worldImpact = FromBullet(m_From.lerp(m_To, found.fraction));
        hit.worldNormal = FromBullet(found.normal.normalized());
        return hit;
    }

    Mode m_Mode;
    btVector3 m_From, m_To;
    std::uint32_t m_Groups;
    Found m_Closest;
};

// The world's ray walk over the broadphase, as Bullet's own, with the kit's filter asked directly.
class KitRayWalk : public btBroadphaseRayCallback
{
public:
    KitRayWalk(const btVector3& from, const btVector3& to, KitRayCallback& result)
        : m_From(btQuaternion::getIdentity(), from), m_To(btQuaternion::getIdentity(), to), m_Result(result)
    {
        // The inverse direction, the signs and the length below are the fields Bullet's broadphase
        // reads to test the ray against its boxes, so they must be set before rayTest is called
        // with this object.
        const btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
        {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero. For the direction (0.6, 0, -0.8) the inverses are about 1.67, BT_LARGE_FLOAT
            // and -1.25, and only the third sign is set.
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The unit direction dotted with the whole ray is the ray's length, which bounds how far
        // along it boxes are looked for.
        m_lambda_max = direction.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // Reached after an any-hit, or after a closest hit at the very start of the ray; neither
        // can be improved on, so the object is not tested.
        if (m_Result.m_closestHitFraction == 0.0f)
            return false;
        btCollisionObject* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // rayTestSingle goes straight to the shape test, so the filter has to be asked here first.
        if (m_Result.Wants(*object))
            btCollisionWorld::rayTestSingle(m_From, m_To, object, object->getCollisionShape(),
                                            object->getWorldTransform(), m_Result);
        return true;
    }

private:
    btTransform m_From, m_To;
    KitRayCallback& m_Result;
};

class KitSweepCallback : public btCollisionWorld::ConvexResultCallback
{
public:
    explicit KitSweepCallback(std::uint32_t activeGroups) : m_Groups(activeGroups) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!IsKitObject(proxy))
            return false;
        const btCollisionObject& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers only detect: a swept shape passes through them.
        return object.getUserIndex() == kActorObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Despite its name, Bullet gives a sweep's hit point in world space, so it can be compared
        // with world triangles here and stored below without a transform.
        ShapeImpl* shape = ShapeOfPart(*result.m_hitCollisionObject, result.m_localShapeInfo, result.m_hitPointLocal);
        // Groups belong to shapes, so they can only be checked once the part is known. A part
        // outside the groups, or a hit no nearer than the one held, leaves the sweep's length as
        // it was.
        if (shape == nullptr || !InGroups(*shape, m_Groups) || result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // This shortens the sweep for the objects still to come, and it is also what makes
        // hasHit() true, since the base class compares this fraction with 1.
        m_closestHitFraction = result.m_hitFraction;
        // The result is a share of the motion, not a distance: 0.4 on a motion 5 long means
        // contact after 2.
        hit.t = result.m_hitFraction;
        hit.hitShape = shape;
        hit.point = FromBullet(result.m_hitPointLocal);
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.normalized());
        hit.faceID = shape->GetType() == kShapeMesh && result.m_localShapeInfo != nullptr
                         ? std::uint32_t(result.m_localShapeInfo->m_triangleIndex)
                         : 0;
        return m_closestHitFraction;
    }

    SweepHit hit;

private:
    std::uint32_t m_Groups;
};

// A controller's sweep: its own actor is passed, and so is any shape the motion leaves or only
// grazes (the floor under a sideways move), so that a controller resting on something moves on.
class ControllerSweepCallback : public KitSweepCallback
{
public:
    ControllerSweepCallback(std::uint32_t activeGroups, const btCollisionObject* ignore, const btVector3& motion)
        : KitSweepCallback(activeGroups), m_Ignore(ignore), m_Motion(motion)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Leaving out the controller's own body before the test matters because the sweep starts
        // inside or against it, and it would be found at once.
        return proxy->m_clientObject != m_Ignore && KitSweepCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal;
        // A hit counts only if its normal points against the motion. Moving along (1,0,0), a floor
        // with normal (0,1,0) gives 0 and is passed, while a wall with normal (-1,0,0) gives -1
        // and is kept. Scaling the tolerance by the motion's length makes it a limit on the angle,
        // the same for short and long moves. The fraction is returned unchanged, so obstacles
        // farther on are still found.
        if (normal.dot(m_Motion) >= -1e-6f * m_Motion.length())
            return m_closestHitFraction;
        return KitSweepCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject* m_Ignore;
    btVector3 m_Motion;
};

class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback
{
public:
    SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to), m_Ignore(ignore)
    {
    }

    // Takes any solid body except the ignored one. Neither groups nor a shape's raycast flag is
    // consulted, and triggers are passed.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != m_Ignore && object->getUserIndex() == kActorObject;
    }

private:
    const btCollisionObject* m_Ignore;
};

// Doubles for the exact hits below: far along a ray, float products of the origin lose the
// shape's size.
struct Exact
{
    double x, y, z;

    // An origin 10000 away and a radius of 0.5 show the need: the square is 100000000, where
    // neighbouring floats lie 8 apart, so subtracting 0.25 would change nothing. In doubles the
    // difference survives.
    Exact(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit Exact(const btVector3& v) : x(v.x()), y(v.y()), z(v.z()) {}
    Exact operator-(const Exact& o) const { return Exact(x - o.x, y - o.y, z - o.z); }
    double Dot(const Exact& o) const { return x * o.x + y * o.y + z * o.z; }
    Exact Cross(const Exact& o) const { return Exact(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

// A ray in a shape's own frame.
struct LocalRay
{
    LocalRay(const btTransform& shapeTransform, const btVector3& from, const btVector3& direction)
        : origin(0, 0, 0), direction(0, 0, 0)
    {
        // The columns of the basis are the shape's axes in world space, so dotting with them
        // undoes the rotation. This holds for a pure rotation without scale, and it keeps lengths,
        // so a distance found in this frame is also the distance along the world ray.
        const btMatrix3x3& basis = shapeTransform.getBasis();
        // The subtraction is done in doubles before anything is rotated, so a distant origin does
        // not lose the small offset.
        const Exact offset = Exact(from) - Exact(shapeTransform.getOrigin());
        const Exact axes[3] = {Exact(basis.getColumn(0)), Exact(basis.getColumn(1)), Exact(basis.getColumn(2))};
        origin = Exact(offset.Dot(axes[0]), offset.Dot(axes[1]), offset.Dot(axes[2]));
        const Exact d(direction);
        this->direction = Exact(d.Dot(axes[0]), d.Dot(axes[1]), d.Dot(axes[2]));
    }
    Exact origin, direction;
};

// The first distance at which a ray from outside meets a sphere about `center`.
bool SphereEntry(const Exact& origin, const Exact& direction, const Exact& center, double radius, double& distance)
{
    const Exact offset = origin - center;
    // The direction must be of unit length, which drops the leading factor from the quadratic.
    // From (0,0,-20) along +z at a radius of 2, b = -20, c = 396 and the discriminant is 4, so the
    // distance is 20 - 2 = 18.
    const double b = offset.Dot(direction), c = offset.Dot(offset) - radius * radius;
    const double discriminant = b * b - c;
    // A negative c means the ray starts inside the sphere, which is not an entry; a negative
    // discriminant means its line misses.
    if (c < 0.0 || discriminant < 0.0)
        return false;
    distance = -b - std::sqrt(discriminant);
    // A negative root lies behind the origin. The distance has been written even then, so callers
    // may use it only when the result is true.
    return distance >= 0.0;
}

bool BoxEntry(const LocalRay& ray, const btVector3& halfExtents, double& distance)
{
    // The ray is inside the box while it is between all three pairs of faces, so the latest entry
    // and the earliest exit are kept. From x = -20 along +x with a half extent of 1, the x faces
    // give 19 and 21, and the distance is 19.
    double nearest = 0.0, farthest = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i)
    {
        const double o = ray.origin[i], d = ray.direction[i], h = halfExtents[i];
        // A ray running along a pair of faces never crosses them: it either starts between them,
        // and they set no limit, or misses the box altogether.
        if (std::fabs(d) < 1e-12)
        {
            if (std::fabs(o) > h)
                return false;
            continue;
        }
        double t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        // Since nearest starts at 0, this also rejects a box wholly behind the origin, whose
        // earliest exit is negative.
        if (nearest > farthest)
            return false;
    }
    distance = nearest;
    // If nearest is still 0 the ray began inside the box or on its surface, and there is no entry
    // ahead to report.
    return nearest > 0.0;
}

// A capsule is its side and its two end spheres: the ray enters at the first of them it meets.
bool CapsuleEntry(const LocalRay& ray, const btCapsuleShape& capsule, double& distance)
{
    const int up = capsule.getUpAxis();
    const double radius = capsule.getRadius(), halfHeight = capsule.getHalfHeight();
    // The quadratic leaves out the capsule's axis, so it describes an endless cylinder around it.
    // The sums work for whichever axis is up.
    double a = 0.0, b = 0.0, c = -radius * radius;
    for (int i = 0; i < 3; ++i)
    {
        if (i == up)
            continue;
        a += ray.direction[i] * ray.direction[i];
        b += ray.origin[i] * ray.direction[i];
        c += ray.origin[i] * ray.origin[i];
    }
    bool hit = false;
    distance = BT_LARGE_FLOAT;
    const double discriminant = b * b - a * c;
    // A ray parallel to the axis has a near 0 and can enter only through an end sphere. One
    // starting within the endless cylinder has c of 0 or less and likewise cannot enter through
    // the side.
    if (a > 1e-12 && c > 0.0 && discriminant >= 0.0)
    {
        const double t = (-b - std::sqrt(discriminant)) / a;
        // The side exists only between the two end centres. With radius 1 and half height 2, a ray
        // along +x from (-20, 2.6, 0) meets the endless cylinder at 19 but at height 2.6, so this
        // is refused; the upper sphere then gives 20 - 0.8 = 19.2.
        if (t >= 0.0 && std::fabs(ray.origin[up] + t * ray.direction[up]) <= halfHeight)
        {
            distance = t;
            hit = true;
        }
    }
    for (double end : {-halfHeight, halfHeight})
    {
        const Exact center(up == 0 ? end : 0.0, up == 1 ? end : 0.0, up == 2 ? end : 0.0);
        double t = 0.0;
        // Parts of the end spheres lie inside the side's cylinder, but a ray entering through the
        // side gets there first, so keeping the smaller distance never picks an inner surface.
        if (SphereEntry(ray.origin, ray.direction, center, radius, t) && t < distance)
        {
            distance = t;
            hit = true;
        }
    }
    return hit;
}

// Where the ray meets the plane of a triangle.
bool PlaneEntry(const btVector3 corners[3], const btVector3& from, const btVector3& direction, double& distance)
{
    const Exact c0(corners[0]);
    // The normal is left at its natural length, because that length cancels in the division below.
    const Exact normal = (Exact(corners[1]) - c0).Cross(Exact(corners[2]) - c0);
    const double along = normal.Dot(Exact(direction));
    // Covers a ray running in the plane as well as a triangle without area, both of which would
    // divide by almost nothing.
    if (std::fabs(along) < 1e-12)
        return false;
    // Only the plane is solved; whether the point is within the edges is not checked, since the
    // ray test has already named this triangle as hit. For corners (0,0,0), (2,0,0), (0,2,0) and a
    // ray from (0.5,0.5,20) along -z, this is -80 / -4 = 20.
    distance = normal.Dot(c0 - Exact(from)) / along;
    return distance >= 0.0;
}

// The hit's place in its triangle: impact = (1 - u - v) * corner 0 + u * corner 1 + v * corner 2.
void SetTriangleCoordinates(RaycastHit& hit, const btVector3 c[3])
{
    const btVector3 e1 = c[1] - c[0], e2 = c[2] - c[0], p = ToBullet(hit.worldImpact) - c[0];
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
    // Zero means the corners lie on one line; written this way round, the test also catches a
    // value that is not a number. The hit's u and v are then left as they were.
    if (!(btFabs(denominator) > 0.0f))
        return;
    const btScalar p1 = p.dot(e1), p2 = p.dot(e2);
    // With edges (2,0,0) and (0,2,0) and p = (0.5,1,0), the denominator is 16, p1 is 1 and p2 is
    // 2, so u = 0.25 and v = 0.5, and corner 0 keeps the remaining 0.25.
    hit.u = (d22 * p1 - d12 * p2) / denominator;
    hit.v = (d11 * p2 - d12 * p1) / denominator;
}

// Bullet's convex ray test again over a short piece of the ray around the hit.
bool ConvexEntry(const ShapeImpl& shape, const btVector3& from, const btVector3& direction, double around,
                 double& distance)
{
    const btCollisionObject* object = shape.IsTrigger() ? shape.GetTriggerObject() : shape.GetActorImpl().GetBody();
    // The piece reaches one unit to each side of the earlier hit. FinishHit calls this only for
    // hits beyond kFar, so the start is still ahead of the ray's origin.
    const double start = around - 1.0;
    const btVector3 a = from + direction * btScalar(start), b = from + direction * btScalar(around + 1.0);
    btCollisionWorld::ClosestRayResultCallback local(a, b);
    // The shape and its own transform are passed instead of the body's, so a part of a compound is
    // tested alone and its neighbours cannot answer for it.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), a),
                                    btTransform(btQuaternion::getIdentity(), b), const_cast<btCollisionObject*>(object),
                                    shape.GetCollisionShape(), ShapeTransform(shape), local);
    if (!local.hasHit())
        return false;
    // The fraction is of a piece 2 long: with the earlier hit at 40 the start is 39, and a
    // fraction of 0.45 gives 39.9.
    distance = start + local.m_closestHitFraction * 2.0;
    return true;
}

// Completes a hit of the world's ray test. A hit far along a long ray carries the float rounding
// of its fraction of the whole length and the convex cast's tolerance: its distance and point are
// worked out again, exactly for boxes, spheres, capsules and triangles, by Bullet's test over a
// short piece of the ray for convex meshes. A mesh hit also gets its place in its triangle.
void FinishHit(RaycastHit& hit, const btVector3& from, const btVector3& direction)
{
    const btScalar kFar = 16.0f;
    const ShapeImpl& shape = *static_cast<ShapeImpl*>(hit.shape);
    const bool far = hit.distance > kFar;
    double distance = 0.0;
    bool refined = false;
    btVector3 corners[3];
    // The corners are fetched for near hits too, as every mesh hit needs them for u and v, while
    // the plane test below needs them only when the hit is far.
    const bool triangle = shape.GetType() == kShapeMesh && WorldTriangle(shape, hit.faceID, corners);
    if (far)
    {
        const btCollisionShape* own = shape.GetCollisionShape();
        const LocalRay local(ShapeTransform(shape), from, direction);
        switch (shape.GetType())
        {
        case kShapeSphere:
            refined = SphereEntry(local.origin, local.direction, Exact(0, 0, 0),
                                  static_cast<const btSphereShape*>(own)->getRadius(), distance);
            break;
        case kShapeBox:
            refined = BoxEntry(local, static_cast<const btBoxShape*>(own)->getHalfExtentsWithMargin(), distance);
            break;
        case kShapeCapsule:
            refined = CapsuleEntry(local, *static_cast<const btCapsuleShape*>(own), distance);
            break;
        case kShapeMesh:
            refined = triangle && PlaneEntry(corners, from, direction, distance);
            break;
        default:
            refined = ConvexEntry(shape, from, direction, hit.distance, distance);
            break;
        }
    }
    // If the second calculation finds no entry, the hit keeps the distance and point of the first
    // test, so a hit is never dropped here.
    if (refined)
    {
        hit.distance = static_cast<float>(distance);
        const Exact origin(from), unit(direction);
        hit.worldImpact = Vec3{static_cast<float>(origin.x + unit.x * distance),
                               static_cast<float>(origin.y + unit.y * distance),
                               static_cast<float>(origin.z + unit.z * distance)};
    }
    // Must come after the refinement, because u and v are worked out from the hit's impact point.
    if (triangle)
        SetTriangleCoordinates(hit, corners);
}

bool IsValidRay(const Ray& ray)
{
    // The direction need not be of unit length, but it is normalised later, so it must be longer
    // than about 1e-6.
    return IsWithin(ray.origin, kMaxPosition) && IsFinite(ray.direction) &&
           btVector3(ToBullet(ray.direction)).length2() > 1e-12f;
}

bool IsValidCapsule(const Capsule& capsule)
{
    return IsWithin(capsule.p0, kMaxPosition) && IsWithin(capsule.p1, kMaxPosition) &&
           IsFinite(capsule.radius) && capsule.radius > 0.0f && capsule.radius <= kMaxShapeSize;
}
} // namespace

bool ShapeImpl::CheckOverlapSphere(const Sphere& sphere) const
{
    if (!IsWithin(sphere.center, kMaxPosition) || !IsFinite(sphere.radius) || sphere.radius <= 0.0f)
    {
        ReportRefusal(Output(), "Shape::CheckOverlapSphere", "sphere is not finite or its radius not above 0");
        return false;
    }
    btSphereShape query(sphere.radius);
    return ShapeOverlaps(*this, query, btTransform(btQuaternion::getIdentity(), ToBullet(sphere.center)));
}

// Shared start of the three ray queries. On refusal it reports under the caller's name, returns
// false and leaves from and to unset; on success the ray runs from one to the other, and hit
// fractions refer to that possibly shortened length.
bool SceneImpl::PrepareRay(const char* call, const Ray& ray, float maxDistance, btVector3& from, btVector3& to) const
{
    if (!IsValidRay(ray))
    {
        ReportRefusal(Output(), call, "ray origin or direction is not finite, or the direction is zero");
        return false;
    }
    // Written as a negation so that a distance that is not a number is refused too. An infinite
    // one passes and is cut to the scene below.
    if (!(maxDistance > 0.0f))
    {
        ReportRefusal(Output(), call, "maximum distance must be above 0");
        return false;
    }
    // Has to come before the bounds are read below, as well as before the ray test itself.
    m_Broadphase->PrepareForQuery();
    from = ToBullet(ray.origin);
    const btVector3 direction = ToBullet(ray.direction).normalized();
    // Past the scene's bounds a ray meets nothing; cut there, so that the end point stays finite
    // and precise.
    btVector3 min, max;
    m_Broadphase->getBroadphaseAabb(min, max);
    // Half the diagonal is the radius of a sphere that encloses the scene's bounds.
    const btScalar size = (max - min).length() * 0.5f;
    btScalar length = maxDistance;
    // The farthest the scene can reach is the origin's distance to its centre plus that radius,
    // with one unit to spare. With a radius of 50, an origin 100 from the centre and a maximum of
    // 1000000, the ray is cut to 151. A ray no longer than the radius plus one is left alone.
    if (maxDistance > size + 1.0f)
        length = std::min<btScalar>(maxDistance, (from - (min + max) * 0.5f).length() + size + 1.0f);
    to = from + direction * length;
    return true;
}

Shape* SceneImpl::RaycastClosestShape(const Ray& ray, std::uint32_t, RaycastHit& hit, std::uint32_t activeGroups,
                                      float maxDistance)
{
    btVector3 from, to;
    if (!PrepareRay("Scene::RaycastClosestShape", ray, maxDistance, from, to))
        return nullptr;
    KitRayCallback callback(KitRayCallback::kClosest, from, to, activeGroups);
    KitRayWalk walk(from, to, callback);
    m_Broadphase->rayTest(from, to, walk);
    // On a miss the caller's hit is left untouched.
    if (!callback.hasHit())
        return nullptr;
    hit = callback.Closest();
    // Only the winner is refined, so the cost of the exact calculation is paid once, however many
    // hits were replaced on the way.
    FinishHit(hit, from, (to - from).normalized());
    return hit.shape;
}

bool SceneImpl::RaycastAnyShape(const Ray& ray, std::uint32_t, std::uint32_t activeGroups, float maxDistance)
{
    btVector3 from, to;
    if (!PrepareRay("Scene::RaycastAnyShape", ray, maxDistance, from, to))
        return false;
    KitRayCallback callback(KitRayCallback::kAny, from, to, activeGroups);
    KitRayWalk walk(from, to, callback);
    m_Broadphase->rayTest(from, to, walk);
    // Nothing but the yes or no is given out, so the stored hit is neither built nor refined.
    return callback.hasHit();
}

std::uint32_t SceneImpl::RaycastAllShapes(const Ray& ray, RaycastReport& report, std::uint32_t,
                                          std::uint32_t activeGroups, float maxDistance)
{
    btVector3 from, to;
    if (!PrepareRay("Scene::RaycastAllShapes", ray, maxDistance, from, to))
        return 0;
    KitRayCallback callback(KitRayCallback::kAll, from, to, activeGroups);
    KitRayWalk walk(from, to, callback);
    m_Broadphase->rayTest(from, to, walk);
    for (RaycastHit& hit : callback.all)
    {
        FinishHit(hit, from, (to - from).normalized());
    }
    // Hits arrive in the order the broadphase visits objects, not by distance. Sorting has to
    // follow FinishHit, which can change the distances; hits at equal distance keep the order they
    // were found in.
    std::stable_sort(callback.all.begin(), callback.all.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    std::uint32_t reported = 0;
    for (const RaycastHit& hit : callback.all)
    {
        // Counted before the report is asked, so the hit at which it stops is included: if OnHit
        // refuses the second of five, the result is 2.
        ++reported;
        if (!report.OnHit(hit))
            break;
    }
    return reported;
}

std::vector<Shape*> SceneImpl::ShapesTouchingBounds(const btVector3& min, const btVector3& max,
                                                    std::uint32_t activeGroups) const
{
    m_Broadphase->PrepareForQuery();
    BoundsCandidates candidates(min, max, activeGroups);
    m_World->getBroadphase()->aabbTest(min, max, candidates);
    // The vector is a member of a local, which the language would copy on return without the
    // explicit move.
    return std::move(candidates.shapes);
}

bool SceneImpl::CheckOverlapSphere(const Sphere& sphere, std::uint32_t, std::uint32_t activeGroups)
{
    if (!IsWithin(sphere.center, kMaxPosition) || !IsFinite(sphere.radius) || sphere.radius <= 0.0f)
    {
        ReportRefusal(Output(), "Scene::CheckOverlapSphere", "sphere is not finite or its radius not above 0");
        return false;
    }
    const btVector3 center = ToBullet(sphere.center), extent(sphere.radius, sphere.radius, sphere.radius);
    btSphereShape query(sphere.radius);
    const btTransform transform(btQuaternion::getIdentity(), center);
    // The cube around the sphere finds the candidates, solid shapes and triggers alike, and the
    // exact test settles each. The first overlap ends the search.
    for (Shape* shape : ShapesTouchingBounds(center - extent, center + extent, activeGroups))
        if (ShapeOverlaps(*static_cast<ShapeImpl*>(shape), query, transform))
            return true;
    return false;
}

bool SceneImpl::CheckOverlapCapsule(const Capsule& capsule, std::uint32_t, std::uint32_t activeGroups)
{
    if (!IsValidCapsule(capsule))
    {
        ReportRefusal(Output(), "Scene::CheckOverlapCapsule", "capsule is not finite or its radius not above 0");
        return false;
    }
    const PosedCapsule query(capsule);
    btVector3 min, max;
    // The bounds come from whichever shape was selected, already turned and placed, so a slanted
    // capsule gets a box that covers it fully.
    query.shape->getAabb(query.transform, min, max);
    for (Shape* shape : ShapesTouchingBounds(min, max, activeGroups))
        if (ShapeOverlaps(*static_cast<ShapeImpl*>(shape), *query.shape, query.transform))
            return true;
    return false;
}

std::uint32_t SceneImpl::OverlapSphereShapes(const Sphere& sphere, std::uint32_t, ShapeReport& report,
                                             std::uint32_t activeGroups)
{
    if (!IsWithin(sphere.center, kMaxPosition) || !IsFinite(sphere.radius) || sphere.radius <= 0.0f)
    {
        ReportRefusal(Output(), "Scene::OverlapSphereShapes", "sphere is not finite or its radius not above 0");
        return 0;
    }
    const btVector3 center = ToBullet(sphere.center), extent(sphere.radius, sphere.radius, sphere.radius);
    const std::vector<Shape*> shapes = ShapesTouchingBounds(center - extent, center + extent, activeGroups);
    // The shapes are handed over in one call, and no call is made when there are none. The array
    // belongs to this function's vector, so the report may use it only during the call.
    if (!shapes.empty())
        report.OnEvent(static_cast<std::uint32_t>(shapes.size()), shapes.data());
    return static_cast<std::uint32_t>(shapes.size());
}

std::uint32_t SceneImpl::LinearCapsuleSweep(const Capsule& capsule, const Vec3& motion, std::uint32_t, SweepHit& hit,
                                            std::uint32_t activeGroups)
{
    if (!IsValidCapsule(capsule) || !IsWithin(motion, kMaxPosition))
    {
        ReportRefusal(Output(), "Scene::LinearCapsuleSweep", "capsule or motion is not finite, or the radius not above 0");
        return 0;
    }
    const btVector3 move = ToBullet(motion);
    // A sweep that goes nowhere is no error: it returns 0 without a report.
    if (move.length2() <= 0.0f)
        return 0;
    const PosedCapsule query(capsule);
    // Start and end share one rotation, so the capsule slides without turning.
    btTransform end = query.transform;
    end.setOrigin(query.transform.getOrigin() + move);
    KitSweepCallback callback(activeGroups);
    m_Broadphase->PrepareForQuery();
    m_World->convexSweepTest(query.shape, query.transform, end, callback);
    if (!callback.hasHit())
        return 0;
    // Written only on a hit; the return value is a count of 0 or 1.
    hit = callback.hit;
    return 1;
}

bool SceneImpl::SweepConvex(const btConvexShape& shape, const btTransform& from, const btVector3& motion,
                            const btCollisionObject* ignore, std::uint32_t activeGroups, SweepHit& hit) const
{
    if (motion.length2() <= 0.0f)
        return false;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    // The motion is passed so that the callback can drop surfaces the shape leaves or slides
    // along, and ignore is the body to be passed through, compared by address.
    ControllerSweepCallback callback(activeGroups, ignore, motion);
    m_Broadphase->PrepareForQuery();
    m_World->convexSweepTest(&shape, from, to, callback);
    if (!callback.hasHit())
        return false;
    hit = callback.hit;
    return true;
}

bool SceneImpl::FaceNormalAlong(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                                btVector3& normal) const
{
    SolidRayCallback callback(from, to, ignore);
    m_Broadphase->PrepareForQuery();
    m_World->rayTest(from, to, callback);
    if (!callback.hasHit())
        return false;
    // The unit normal, in world space, of the nearest solid body between the two points. On a miss
    // the caller's normal is not written.
    normal = callback.m_hitNormalWorld.normalized();
    return true;
}
} // namespace PhysicsKit
