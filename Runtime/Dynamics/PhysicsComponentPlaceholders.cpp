#include "Runtime/Dynamics/PhysicsComponentPlaceholders.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
}

IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
IMPLEMENT_CLASS(Joint)
IMPLEMENT_CLASS(HingeJoint)
