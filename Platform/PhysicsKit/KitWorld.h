#pragma once
// The kit's hooks into Bullet's pipeline: a world that holds speeds to the kit's limits before it
// integrates positions, a dispatcher and a broadphase filter that ask the scene which collision
// objects may meet, and the process-wide callbacks that filter compound parts pair by pair and
// give each contact point its shapes' combined material.

#include "Platform/PhysicsKit/KitCommon.h"

namespace PhysicsKit
{
class SceneImpl;

// Collision-object user indices: what the user pointer points at.
enum CollisionObjectTag
{
    kActorObject = 1,    // an ActorImpl
    kTriggerObject = 2,  // the ShapeImpl of a trigger shape
};

class KitDynamicsWorld : public btDiscreteDynamicsWorld
{
public:
    KitDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
    {
    }

protected:
    void integrateTransforms(btScalar timeStep) override;
};

// Bullet's tree of bounds grows by insertion; bounds that the kit adds or moves between steps in
// bulk (a scene being loaded, objects made at the origin and then placed) leave it deep and lopsided,
// and every query walks it. Stepping tidies only a little per step, so the tree is rebuilt once,
// before the next query, when such changes reach half the proxies (at least kRebuildChanges). Bounds
// moved a little (a body turned or nudged between steps) are not such changes: Bullet updates those
// in place, and counting them would rebuild the tree again and again in a busy frame.
class KitBroadphase : public btDbvtBroadphase
{
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Changes made by a step (Bullet moving its bodies) are Bullet's own to tidy.
    void SetStepping(bool stepping) { m_Stepping = stepping; }
    // Rebuilds the tree if enough has changed since the last rebuild.
    void PrepareForQuery();

private:
    // Saturating: a scene moved by the kit for hours without a query must not overflow.
    void CountChange()
    {
        if (!m_Stepping && m_Changes < kMostChanges)
            ++m_Changes;
    }

    static const int kRebuildChanges = 64;
    static const int kMostChanges = 1 << 30;
    // Leaves per branch that a rebuild merges bottom-up rather than splits.
    static const int kBottomUpLeaves = 8;
    bool m_Stepping = false;
    int m_Changes = 0;
};

class KitDispatcher : public btCollisionDispatcher
{
public:
    KitDispatcher(btCollisionConfiguration* configuration, SceneImpl& scene)
        : btCollisionDispatcher(configuration), m_Scene(scene)
    {
    }
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    SceneImpl& m_Scene;
};

class KitBroadphaseFilter : public btOverlapFilterCallback
{
public:
    explicit KitBroadphaseFilter(SceneImpl& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    SceneImpl& m_Scene;
};

// Installs the process-wide compound-part filter and material callback (once).
void InstallKitCallbacks();
} // namespace PhysicsKit
