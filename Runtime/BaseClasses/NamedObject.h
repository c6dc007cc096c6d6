#pragma once
// NamedObject: the base of named assets (text assets, textures, meshes, ...); it keeps the name
// in a string whose storage comes from the object's allocator.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectAllocator.h"

#include <string>

class NamedObject : public EditorExtension
{
    REGISTER_DERIVED_ABSTRACT_CLASS(NamedObject, EditorExtension, 130)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::basic_string<char, std::char_traits<char>, ObjectAllocator<char>> NameString;

    explicit NamedObject(BaseAllocator* allocator);

    const char* GetName() const override { return m_Name.c_str(); }
    // Assigns only when the text differs from the current name.
    void SetName(const char* name) override;

protected:
    NameString m_Name;
};

DECLARE_REGISTER_CLASS(NamedObject);
