/*
 * Stores an object's name in memory from its allocator and serializes it after the base class's
 * data.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

NamedObject::NamedObject(BaseAllocator* allocator)
    : EditorExtension(allocator), m_Name(ObjectAllocator<char>(allocator))
{
}

void NamedObject::SetName(const char* name)
{
    // The comparison and the assignment below both need a real string, so null becomes an empty
    // name.
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) != 0)
        m_Name.assign(name);
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
}

IMPLEMENT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
