#pragma once
// PreloadData: the list of objects of a shared asset file that a level needs; the level's load
// reads them ahead of the level's own objects.

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class PreloadData : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadData, NamedObject, 150)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PreloadData(BaseAllocator* allocator) : NamedObject(allocator) {}

    std::vector<PPtr<Object>> m_Assets;
};

DECLARE_REGISTER_CLASS(PreloadData);
