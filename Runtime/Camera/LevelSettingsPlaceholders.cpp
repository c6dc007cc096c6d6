/*
 * Saves and loads the scene manager, which adds no fields to its base class's.
 */
#include "Runtime/Camera/LevelSettingsPlaceholders.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(Scene)
IMPLEMENT_OBJECT_SERIALIZE(Scene)
