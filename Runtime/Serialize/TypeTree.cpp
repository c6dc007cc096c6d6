/*
 * Maintains a tree whose nodes own their children by value and point back to their father, so
 * copying has to repair those pointers at each level.
 */
#include "Runtime/Serialize/TypeTree.h"

TypeTree::TypeTree()
    : m_Father(nullptr), m_ByteSize(-1), m_Index(-1), m_IsArray(0), m_Version(1), m_MetaFlag(kNoTransferFlags),
      m_BytePosition(-1), m_DirectPtr(nullptr)
{
}

TypeTree::TypeTree(const TypeTree& other) : TypeTree()
{
    m_Father = other.m_Father;
    CopyFieldsAndChildren(other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    // The father is left alone: an assigned node keeps its place in its own tree.
    if (this != &other)
        CopyFieldsAndChildren(other);
    return *this;
}

TypeTree::~TypeTree()
{
}

TypeTree& TypeTree::AddChild()
{
    m_Children.emplace_back();
    TypeTree& child = m_Children.back();
    child.m_Father = this;
    return child;
}

void TypeTree::CopyFieldsAndChildren(const TypeTree& other)
{
    // Copy the source's children first: other may be one of our own descendants.
    TypeTreeList children(other.m_Children);
    // The old children now sit in the local list and live until the function returns, so other
    // stays readable below even if it was one of them.
    m_Children.swap(children);
    for (TypeTree& child : m_Children)
        child.m_Father = this;

    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_BytePosition = other.m_BytePosition;
    m_DirectPtr = other.m_DirectPtr;
}
