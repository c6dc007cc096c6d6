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
