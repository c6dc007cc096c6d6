/*
 * Implements and registers the placeholder material class, whose transfer passes on the base
 * class's data alone.
 */
#include "Runtime/Dynamics/PhysicMaterialPlaceholder.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
