#include "Runtime/Serialize/Remapper.h"

Remapper::Remapper()
    : m_HighestInstanceID(0),
      m_PreallocatedFirst(0),
      m_PreallocatedLast(0),
      m_PreallocatedFileIndex(-1)
{
}

int Remapper::GetOrCreateInstanceID(int fileIndex, int localID)
{
    // Indices of files are never negative; no object lives in such a "file".
    if (fileIndex < 0)
        return 0;
    const std::uint64_t key = PackKey(fileIndex, localID);
    if (fileIndex == m_PreallocatedFileIndex)
    {
        // A pair mapped before the range was set (an object of the file that is also loaded
        // persistently) keeps its ID; anything outside the range names no object, so a damaged
        // reference cannot reach an ID that is later handed to another object.
        ForwardMap::const_iterator found = m_Forward.find(key);
        if (found != m_Forward.end())
            return found->second;
        const std::int64_t id = static_cast<std::int64_t>(m_PreallocatedFirst) + 2 * static_cast<std::int64_t>(localID);
        if (localID <= 0 || id > m_PreallocatedLast)
            return 0;
        return static_cast<int>(id);
    }

    std::pair<ForwardMap::iterator, bool> inserted = m_Forward.insert(ForwardMap::value_type(key, 0));
    if (!inserted.second)
        return inserted.first->second;
    const int id = m_HighestInstanceID + 2;
    m_HighestInstanceID = id;
    inserted.first->second = id;
    m_Reverse.insert(ReverseMap::value_type(id, FileAndLocal(fileIndex, localID)));
    return id;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        identifier.fileIndex = m_PreallocatedFileIndex;
        identifier.localIdentifierInFile = (instanceID - m_PreallocatedFirst) / 2;
        return true;
    }
    ReverseMap::const_iterator found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
    {
        identifier.fileIndex = -1;
        identifier.localIdentifierInFile = 0;
        return false;
    }
    identifier.fileIndex = found->second.first;
    identifier.localIdentifierInFile = found->second.second;
    return true;
}

void Remapper::RemoveInstanceID(int instanceID)
{
    ReverseMap::iterator found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
        return;
    m_Forward.erase(PackKey(found->second.first, found->second.second));
    m_Reverse.erase(found);
}

void Remapper::SetPreallocatedRange(int fileIndex, int first, int last)
{
    m_PreallocatedFileIndex = fileIndex;
    m_PreallocatedFirst = first;
    m_PreallocatedLast = last;
}

void Remapper::ClearPreallocatedRange()
{
    m_PreallocatedFileIndex = -1;
    m_PreallocatedFirst = 0;
    m_PreallocatedLast = 0;
}

bool Remapper::IsInPreallocatedRange(int instanceID) const
{
    return m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast &&
           m_PreallocatedFirst != 0;
}
