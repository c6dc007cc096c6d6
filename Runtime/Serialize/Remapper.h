#pragma once
// The two-way map between the instance IDs of objects stored in files and their (file index,
// local ID) pairs; IDs are positive, even and handed out upward, never reused.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Runtime/Utilities/MemoryPoolAllocator.h"

struct SerializedObjectIdentifier
{
    int fileIndex;
    int localIdentifierInFile;
};

class Remapper
{
public:
    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    int GetOrCreateInstanceID(int fileIndex, int localID);
    // False (and (-1, 0)) when no file holds the ID.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const;
    void RemoveInstanceID(int instanceID);

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int instanceID) { m_HighestInstanceID = instanceID; }

    // While set, the local IDs 1 .. (last - first) / 2 of the file have the IDs first + 2 * local
    // without map entries (a file read as a whole). Pairs already in the map keep their IDs, and
    // local IDs outside the range name no object.
    void SetPreallocatedRange(int fileIndex, int first, int last);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const;

private:
    typedef std::pair<int, int> FileAndLocal;
    typedef std::map<FileAndLocal, int, std::less<FileAndLocal>,
                     MemoryPoolAllocator<std::pair<const FileAndLocal, int>>>
        ForwardMap;
    typedef std::map<int, FileAndLocal, std::less<int>, MemoryPoolAllocator<std::pair<const int, FileAndLocal>>>
        ReverseMap;

    NodePool m_NodePool;
    ForwardMap m_Forward;
    ReverseMap m_Reverse;
    int m_HighestInstanceID;
    int m_PreallocatedFirst;
    int m_PreallocatedLast;
    int m_PreallocatedFileIndex;
};
