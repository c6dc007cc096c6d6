#pragma once
// The two-way map between the instance IDs of objects stored in files and their (file index,
// local ID) pairs; IDs are positive, even and handed out upward, never reused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Runtime/Utilities/RunHashMap.h"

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
    // (file index, local ID) packed as file index * 2^32 + local ID; file indices are never
    // negative, so a negative high half is free for the reserved keys.
    struct FileAndLocalKeyTraits
    {
        static std::uint64_t EmptyKey() { return ~static_cast<std::uint64_t>(0); }
        static std::uint64_t DeletedKey() { return ~static_cast<std::uint64_t>(1); }
        // Local IDs of one file run upward; each file's run starts somewhere else.
        static std::uint32_t RunBits(std::uint64_t key)
        {
            return static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(key >> 32) * 0x85EBCA6Bu;
        }
    };
    typedef RunHashMap<std::uint64_t, int, FileAndLocalKeyTraits> ForwardMap;

    // Files number their objects 1, 2, 3, ... and instance IDs are handed out upward, so both
    // directions are mostly plain array lookups: per file, a table indexed by local ID, and a
    // paged table indexed by instance ID. Local IDs far beyond a file's table (a sparse or damaged
    // numbering) go to the hash map instead, so no input can make a table huge.
    static const int kReversePageBits = 12;
    static const int kReversePageSize = 1 << kReversePageBits;
    struct ReversePage
    {
        FileAndLocal entries[kReversePageSize];
    };

    // The slot of a local ID in its file's table; null when the ID lies outside it and may not
    // grow it (grow: the caller is about to store an ID).
    int* FindDirectSlot(int fileIndex, int localID, bool grow);
    FileAndLocal* FindReverseSlot(int instanceID, bool grow);
    // 0 when the pair has no ID.
    int FindInstanceID(int fileIndex, int localID) const;

    static std::uint64_t PackKey(int fileIndex, int localID)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fileIndex)) << 32) |
               static_cast<std::uint32_t>(localID);
    }

    struct DirectTable
    {
        // Instance ID by local ID, 0 for none.
        std::vector<int> ids;
        // How many IDs the table holds.
        size_t count = 0;
    };
    // By file index.
    std::vector<DirectTable> m_Direct;
    ForwardMap m_Forward;
    // Instance ID >> kReversePageBits -> page of (file index, local ID); file index -1 for none.
    std::vector<std::unique_ptr<ReversePage>> m_Reverse;
    int m_HighestInstanceID;
    int m_PreallocatedFirst;
    int m_PreallocatedLast;
    int m_PreallocatedFileIndex;
};
