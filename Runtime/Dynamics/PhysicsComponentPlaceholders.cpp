#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"

IMPLEMENT_CLASS(Rigidbody)
IMPLEMENT_CLASS(Collider)
IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_CLASS(MeshCollider)
IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_CLASS(Joint)
IMPLEMENT_CLASS(HingeJoint)
IMPLEMENT_CLASS(ConstantForce)
