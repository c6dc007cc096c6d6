/*
 * Applies a constant force and torque, each in a plain and a relative form, to the rigidbody on
 * the same game object at every FixedUpdate. AddToManager links the behaviour's node into the
 * fixed-update manager, and RemoveFromManager unlinks it.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
const int kForceMode = 0;
}

ConstantForce::ConstantForce(BaseAllocator* allocator)
    : Behaviour(allocator),
      m_Force(0.0f, 0.0f, 0.0f),
      m_RelativeForce(0.0f, 0.0f, 0.0f),
      m_Torque(0.0f, 0.0f, 0.0f),
      m_RelativeTorque(0.0f, 0.0f, 0.0f),
      m_FixedUpdateNode(this)
{
}

void ConstantForce::Reset()
{
    Behaviour::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::AddToManager()
{
    // Without a manager the behaviour is simply not linked.
    if (FixedBehaviourManager* manager = GetFixedBehaviourManagerPtr())
        manager->AddBehaviour(m_FixedUpdateNode, BaseBehaviourManager::kNativeComponentKey);
}

void ConstantForce::RemoveFromManager()
{
    // The node unlinks itself, so this needs no manager.
    m_FixedUpdateNode.RemoveFromList();
}

// The rigidbody is required when the component is added, but it can be destroyed afterwards.
void ConstantForce::FixedUpdate()
{
    // Looked up on each step instead of cached, so a destroyed body leaves no stale pointer
    // behind.
    Rigidbody* body = QueryComponent<Rigidbody>();
    if (body == nullptr)
        return;
    body->AddForce(m_Force, kForceMode);
    body->AddRelativeForce(m_RelativeForce, kForceMode);
    body->AddTorque(m_Torque, kForceMode);
    body->AddRelativeTorque(m_RelativeTorque, kForceMode);
}

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque");
}

IMPLEMENT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
