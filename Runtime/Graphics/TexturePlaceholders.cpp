/*
 * Registers Font and serializes it with its base class's fields alone, adding none.
 */
#include "Runtime/Graphics/TexturePlaceholders.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)
