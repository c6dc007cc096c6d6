#pragma once
// Placeholders for the physics components that are not built yet (joints), registered under
// their real names, class IDs and bases so that data files and the component requirement rules see
// them. They make no kit objects. The built physics components are included too, for the code
// that names them all through this header.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"

class Joint : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint, Component, 57)
public:
    explicit Joint(BaseAllocator* allocator) : Component(allocator) {}
};

class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint, 59)
public:
    explicit HingeJoint(BaseAllocator* allocator) : Joint(allocator) {}
};

DECLARE_REGISTER_CLASS(Rigidbody);
DECLARE_REGISTER_CLASS(Collider);
DECLARE_REGISTER_CLASS(BoxCollider);
DECLARE_REGISTER_CLASS(SphereCollider);
DECLARE_REGISTER_CLASS(CapsuleCollider);
DECLARE_REGISTER_CLASS(MeshCollider);
DECLARE_REGISTER_CLASS(Joint);
DECLARE_REGISTER_CLASS(HingeJoint);
DECLARE_REGISTER_CLASS(ConstantForce);
