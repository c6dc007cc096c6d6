/*
 * Assigns instance IDs to (file index, local ID) pairs and translates in both directions. A new ID
 * is written to its reverse page and to the file's direct table, or to the hash map when that
 * table may not grow far enough. While a preallocated range is set, new pairs of its file get
 * computed IDs that leave no entries, so these IDs stop resolving once the range is cleared.
 * Nothing here takes a lock; the persistent manager's loading code calls it while holding its own
 * mutex.
 */
#include "Runtime/Serialize/Remapper.h"

#include <algorithm>

Remapper::Remapper()
    : m_HighestInstanceID(0),
      m_PreallocatedFirst(0),
      m_PreallocatedLast(0),
      m_PreallocatedFileIndex(-1)
{
}

namespace
{
// A file's table grows only while it stays at least a quarter full (after a small start), so its
// size follows the number of IDs stored in it, however the file numbers its objects.
const size_t kDirectTableSlack = 64;
const size_t kDirectTableSpread = 4;
} // namespace

// The returned pointer is good only until the next growing call, which may reallocate the table.
int* Remapper::FindDirectSlot(int fileIndex, int localID, bool grow)
{
    if (localID <= 0)
        return nullptr;
    const size_t file = static_cast<size_t>(fileIndex);
    const size_t local = static_cast<size_t>(localID);
    if (file < m_Direct.size() && local < m_Direct[file].ids.size())
        return &m_Direct[file].ids[local];
    if (!grow)
        return nullptr;
    if (file >= m_Direct.size())
        m_Direct.resize(file + 1);
    DirectTable& table = m_Direct[file];
    // With no IDs stored the limit is 4 * (0 + 64) = 256, so local ID 255 fits and 256 is refused;
    // each stored ID raises the limit by 4.
    const size_t limit = kDirectTableSpread * (table.count + kDirectTableSlack);
    if (local >= limit)
        return nullptr;
    table.ids.resize(std::max(local + 1, std::min(2 * table.ids.size(), limit)), 0);
    return &table.ids[local];
}

Remapper::FileAndLocal* Remapper::FindReverseSlot(int instanceID, bool grow)
{
    if (instanceID <= 0)
        return nullptr;
    // ID 5000 lies on page 5000 >> 12 = 1, at entry 5000 & 4095 = 904.
    const size_t page = static_cast<size_t>(instanceID) >> kReversePageBits;
    if (page >= m_Reverse.size())
    {
        if (!grow)
            return nullptr;
        m_Reverse.resize(page + 1);
    }
    std::unique_ptr<ReversePage>& entries = m_Reverse[page];
    if (entries == nullptr)
    {
        if (!grow)
            return nullptr;
        entries.reset(new ReversePage);
        // A zeroed entry would read as file 0, so free entries carry file index -1.
        std::fill(entries->entries, entries->entries + kReversePageSize, FileAndLocal(-1, 0));
    }
    return &entries->entries[instanceID & (kReversePageSize - 1)];
}

int Remapper::FindInstanceID(int fileIndex, int localID) const
{
    if (localID > 0 && static_cast<size_t>(fileIndex) < m_Direct.size())
    {
        const std::vector<int>& ids = m_Direct[fileIndex].ids;
        if (static_cast<size_t>(localID) < ids.size())
            return ids[localID];
    }
    ForwardMap::const_iterator found = m_Forward.find(PackKey(fileIndex, localID));
    return found != m_Forward.end() ? found->second : 0;
}

int Remapper::GetOrCreateInstanceID(int fileIndex, int localID)
{
    // Indices of files are never negative; no object lives in such a "file".
    if (fileIndex < 0)
        return 0;
    if (const int mapped = FindInstanceID(fileIndex, localID))
        return mapped;
    if (fileIndex == m_PreallocatedFileIndex)
    {
        // Outside the range a local ID names no object, so a damaged reference cannot reach an
        // ID that is later handed to another object.
        const std::int64_t id = static_cast<std::int64_t>(m_PreallocatedFirst) + 2 * static_cast<std::int64_t>(localID);
        // With first 102 and last 122, local ID 3 gives 108, while 11 gives 124 and is refused.
        if (localID <= 0 || id > m_PreallocatedLast)
            return 0;
        return static_cast<int>(id);
    }

    const int id = m_HighestInstanceID + 2;
    FileAndLocal* reverse = FindReverseSlot(id, true);
    if (reverse == nullptr)
        return 0;
    // Raised only after the reverse slot exists, so a refused ID uses up no number.
    m_HighestInstanceID = id;
    *reverse = FileAndLocal(fileIndex, localID);
    if (int* slot = FindDirectSlot(fileIndex, localID, true))
    {
        *slot = id;
        ++m_Direct[fileIndex].count;
    }
    else
    {
        m_Forward.insert(ForwardMap::value_type(PackKey(fileIndex, localID), id));
    }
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
    // Without grow the lookup changes nothing, so casting away const leaves the map as it was.
    const FileAndLocal* found = const_cast<Remapper*>(this)->FindReverseSlot(instanceID, false);
    if (found == nullptr || found->first < 0)
    {
        identifier.fileIndex = -1;
        identifier.localIdentifierInFile = 0;
        return false;
    }
    identifier.fileIndex = found->first;
    identifier.localIdentifierInFile = found->second;
    return true;
}

void Remapper::RemoveInstanceID(int instanceID)
{
    FileAndLocal* found = FindReverseSlot(instanceID, false);
    if (found == nullptr || found->first < 0)
        return;
    // The reverse entry supplies the pair for both removals, so it is cleared last.
    int* slot = FindDirectSlot(found->first, found->second, false);
    if (slot != nullptr && *slot == instanceID)
    {
        *slot = 0;
        --m_Direct[found->first].count;
    }
    else
    {
        m_Forward.erase(PackKey(found->first, found->second));
    }
    *found = FileAndLocal(-1, 0);
}

// Both bounds are inclusive. The highest ID is not moved here, so the caller must raise it to
// last, or IDs created for other files would overlap the range.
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
