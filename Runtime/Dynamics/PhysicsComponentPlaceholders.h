#pragma once
// Placeholders for the physics components until the physics integration is built: rigidbodies,
// colliders, joints and constant forces, registered under their real names, class IDs and bases
// so that the component requirement rules see them. They hold no state and simulate nothing; the
// physics issues replace this file.

#include "Runtime/GameCode/Behaviour.h"

class Rigidbody : public Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Component, 54)
public:
    explicit Rigidbody(BaseAllocator* allocator) : Component(allocator) {}
};

class Collider : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Component, 56)
public:
    explicit Collider(BaseAllocator* allocator) : Component(allocator) {}
};

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider, 65)
public:
    explicit BoxCollider(BaseAllocator* allocator) : Collider(allocator) {}
};

class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider, 135)
public:
    explicit SphereCollider(BaseAllocator* allocator) : Collider(allocator) {}
};

class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider, 136)
public:
    explicit CapsuleCollider(BaseAllocator* allocator) : Collider(allocator) {}
};

class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider, 64)
public:
    explicit MeshCollider(BaseAllocator* allocator) : Collider(allocator) {}
};

class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider, 143)
public:
    explicit CharacterController(BaseAllocator* allocator) : Collider(allocator) {}
};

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

class ConstantForce : public Behaviour
{
    REGISTER_DERIVED_CLASS(ConstantForce, Behaviour, 75)
public:
    explicit ConstantForce(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

DECLARE_REGISTER_CLASS(Rigidbody);
DECLARE_REGISTER_CLASS(Collider);
DECLARE_REGISTER_CLASS(BoxCollider);
DECLARE_REGISTER_CLASS(SphereCollider);
DECLARE_REGISTER_CLASS(CapsuleCollider);
DECLARE_REGISTER_CLASS(MeshCollider);
DECLARE_REGISTER_CLASS(CharacterController);
DECLARE_REGISTER_CLASS(Joint);
DECLARE_REGISTER_CLASS(HingeJoint);
DECLARE_REGISTER_CLASS(ConstantForce);
