/*
 * Registers the class and hands serialization straight to the base, having no fields to add.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void EditorExtension::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(EditorExtension)
IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)
