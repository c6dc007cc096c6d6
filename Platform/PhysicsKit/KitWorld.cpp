#include "Platform/PhysicsKit/KitWorld.h"

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

namespace PhysicsKit
{
namespace
{
float Combine(float a, float b, int mode)
{
    switch (mode)
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    default:
        return 0.5f * (a + b);
    }
}

// Parts of compounds (and anything they meet) are filtered here, pair by pair.
bool ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const ShapeImpl* a = ShapeImpl::FromCollisionShape(shape0);
    const ShapeImpl* b = ShapeImpl::FromCollisionShape(shape1);
    if (a == nullptr || b == nullptr)
        return true;
    return a->GetActorImpl().GetScene().ShapesMayCollide(*a, *b);
}

// The kit shape a contact's side belongs to: a mesh's triangle is wrapped inside its mesh.
const ShapeImpl* ShapeOfWrapper(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper != nullptr; wrapper = wrapper->m_parent)
    {
        if (const ShapeImpl* shape = ShapeImpl::FromCollisionShape(wrapper->getCollisionShape()))
            return shape;
    }
    return nullptr;
}

// A mesh part of a compound names its triangle in the point's index; the reports read the index
// as the part, so it is set to the part's.
void KeepPartIndex(const ShapeImpl& shape, int& index)
{
    if (shape.GetType() != kShapeMesh)
        return;
    const int child = shape.GetActorImpl().ChildIndexOf(shape);
    if (child >= 0)
        index = child;
}

bool CombineContactMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int)
{
    const ShapeImpl* a = ShapeOfWrapper(wrapper0);
    const ShapeImpl* b = ShapeOfWrapper(wrapper1);
    if (a == nullptr || b == nullptr)
        return false;
    KeepPartIndex(*a, point.m_index0);
    KeepPartIndex(*b, point.m_index1);
    const SceneImpl& scene = a->GetActorImpl().GetScene();
    const MaterialDesc& m0 = scene.MaterialForIndex(a->GetMaterial());
    const MaterialDesc& m1 = scene.MaterialForIndex(b->GetMaterial());
    point.m_combinedFriction =
        Combine(m0.dynamicFriction, m1.dynamicFriction, std::max(m0.frictionCombineMode, m1.frictionCombineMode));
    point.m_combinedRestitution =
        Combine(m0.restitution, m1.restitution, std::max(m0.restitutionCombineMode, m1.restitutionCombineMode));
    return true;
}
} // namespace

void KitDynamicsWorld::integrateTransforms(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getUserIndex() == kActorObject)
            static_cast<ActorImpl*>(body->getUserPointer())->ClampVelocities();
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

btBroadphaseProxy* KitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                              void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                              btDispatcher* dispatcher)
{
    CountChange();
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void KitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                            btDispatcher* dispatcher)
{
    // Bounds that still meet their leaf move the way every step moves them (Bullet keeps the tree
    // in shape for those); only a leaf carried off to somewhere else, or taken out of the resting
    // set, is a change that may leave the tree lopsided.
    const btDbvtProxy* leafProxy = static_cast<const btDbvtProxy*>(proxy);
    if (!m_Stepping && (leafProxy->stage == STAGECOUNT ||
                        !Intersect(leafProxy->leaf->volume, btDbvtVolume::FromMM(aabbMin, aabbMax))))
        CountChange();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void KitBroadphase::PrepareForQuery()
{
    if (m_Changes < kRebuildChanges || m_Changes < (m_sets[0].m_leaves + m_sets[1].m_leaves) / 2)
        return;
    // A moved proxy keeps a leaf grown by Bullet's margin for further moves; rebuilt, each leaf is
    // its proxy's own bounds again, so that rays passing near it do not test it.
    for (int stage = 0; stage <= STAGECOUNT; ++stage)
    {
        for (btDbvtProxy* proxy = m_stageRoots[stage]; proxy != nullptr; proxy = proxy->links[1])
            proxy->leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    // Bullet's own rebuild merges the last 128 leaves of each branch bottom-up, which takes time
    // cubic in that count: a scene of a few thousand objects would stall its first query.
    m_sets[0].optimizeTopDown(kBottomUpLeaves);
    m_sets[1].optimizeTopDown(kBottomUpLeaves);
    m_Changes = 0;
}

bool KitDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1)
{
    return btCollisionDispatcher::needsCollision(body0, body1) && m_Scene.ObjectsMayCollide(*body0, *body1, true);
}

bool KitBroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const btCollisionObject* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const btCollisionObject* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return m_Scene.ObjectsMayCollide(*object0, *object1, false);
}

void InstallKitCallbacks()
{
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gContactAddedCallback = &CombineContactMaterials;
}
} // namespace PhysicsKit
