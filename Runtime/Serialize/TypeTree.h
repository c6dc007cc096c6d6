#pragma once
// TypeTree: the serialized layout of one object as a tree of nodes, one per field its transfer
// routine visits, in visit order; it locates a named field's type and place in a live object.

#include <cstdint>
#include <list>
#include <string>

#include "Runtime/Serialize/SerializationMetaFlags.h"

class TypeTree
{
public:
    // std::list keeps node addresses stable, so fathers and the transfer's active node stay valid
    // while children are appended.
    typedef std::list<TypeTree> TypeTreeList;

    TypeTree();
    // Deep copies; every copied child names its new parent as father.
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree();

    // Appends a new node to the children and returns it (its father is this node).
    TypeTree& AddChild();

    TypeTreeList m_Children;
    TypeTree* m_Father;
    std::string m_Type;          // "int", "string", "vector", "Array", "PPtr<Foo>", a class name, ...
    std::string m_Name;          // the field name; "Base" for the root of an object
    std::int32_t m_ByteSize;     // -1 when variable
    std::int32_t m_Index;        // number in visit order, -1 when not numbered
    std::int32_t m_IsArray;
    std::int32_t m_Version;
    TransferMetaFlags m_MetaFlag;
    std::int32_t m_BytePosition; // offset inside the object, -1 when the field is not inside it
    // The value the routine transferred; for temporaries of the routine only valid during it.
    void* m_DirectPtr;

private:
    void CopyFieldsAndChildren(const TypeTree& other);
};
