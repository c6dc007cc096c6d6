/*
 * Keeps names in a vector where the position is the index. Removed entries are blanked instead of
 * erased, so the remaining names keep their indexes and AddIdentifierWithFunction can reuse the
 * gap.
 */
#include "Runtime/Network/Kit/RPCMap.h"

void RPCMap::AddIdentifierWithFunction(const std::string& name, RPCFunction function, bool isPointerToMember)
{
    if (GetIndexFromFunctionName(name) != kNoIndex)
        return;
    for (Entry& entry : m_Entries)
    {
        if (!entry.used)
        {
            entry = Entry{name, function, isPointerToMember, true};
            return;
        }
    }
    // Index 255 means "not found", so the map holds at most 255 entries, 0 to 254.
    if (m_Entries.size() < kNoIndex)
        m_Entries.push_back(Entry{name, function, isPointerToMember, true});
}

void RPCMap::AddIdentifierAtIndex(const std::string& name, std::uint8_t index)
{
    if (index == kNoIndex)
        return;
    if (index < m_Entries.size() && m_Entries[index].used && m_Entries[index].name == name)
        return;
    // The old slot is blanked first; otherwise a lookup could still return the name's former
    // index.
    for (Entry& entry : m_Entries)
        if (entry.used && entry.name == name)
            entry = Entry();
    // Index 4 in an empty map makes five entries, of which 0 to 3 stay unused.
    if (index >= m_Entries.size())
        m_Entries.resize(static_cast<std::size_t>(index) + 1);
    m_Entries[index] = Entry{name, nullptr, false, true};
}

std::uint8_t RPCMap::GetIndexFromFunctionName(const std::string& name) const
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].used && m_Entries[i].name == name)
            return static_cast<std::uint8_t>(i);
    return kNoIndex;
}

const RPCMap::Entry* RPCMap::GetNodeFromIndex(std::uint8_t index) const
{
    if (index >= m_Entries.size() || !m_Entries[index].used)
        return nullptr;
    return &m_Entries[index];
}

void RPCMap::RemoveNode(const std::string& name)
{
    for (Entry& entry : m_Entries)
        if (entry.used && entry.name == name)
            entry = Entry();
}
