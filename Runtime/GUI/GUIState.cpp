/*
 * Hands out control IDs that stay the same from pass to pass. A record replays its hints from a
 * moving position; a hint not found there takes a fresh ID from the global counter and is
 * appended. Entries carry the layout generation that last matched them, and pruning goes by it.
 */
#include "Runtime/GUI/GUIState.h"

#include <algorithm>
#include <climits>

namespace
{
GUIState gGUIState;
GUIDrawingState gDrawingState;
std::uint32_t gLayoutGeneration = 0;
}

GUIState& GetGUIState()
{
    return gGUIState;
}

int TakeNextControlID()
{
    const int id = gGUIState.nextControlID;
    gGUIState.nextControlID = id == INT_MAX ? 1 : id + 1;
    return id;
}

void BeginGUILayoutGeneration()
{
    ++gLayoutGeneration;
}

std::uint32_t GetGUILayoutGeneration()
{
    return gLayoutGeneration;
}

GUIDrawingState& GetGUIDrawingState()
{
    return gDrawingState;
}

int GUIControlIDRecord::CalculateNextFromHintList(int hint)
{
    // Starting at m_Index gives repeated hints separate IDs: with (5,1), (7,2), (5,3), asking
    // twice for 5 yields 1, then 3.
    for (std::size_t i = m_Index; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.hint != hint)
            continue;
        m_Index = i + 1;
        if (entry.id == 0)
            break;
        entry.lastLayout = gLayoutGeneration;
        return entry.id;
    }
    if (m_Entries.size() >= kPruneThreshold)
        PruneStaleEntries();
    const int id = TakeNextControlID();
    m_Entries.push_back(Entry{hint, id, gLayoutGeneration});
    m_Index = m_Entries.size();
    return id;
}

void GUIControlIDRecord::SkipToControlID(int id)
{
    for (std::size_t i = m_Index; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].id == id)
        {
            m_Index = i;
            return;
        }
    }
}

void GUIControlIDRecord::PruneStaleEntries()
{
    // Kept: entries matched in the current layout generation or the one before it.
    const std::uint32_t oldestKept = gLayoutGeneration - 1;
    auto stale = [&](const Entry& entry) {
        // The signed difference survives counter wrap-around: at generation 10, stamp 8 gives -1
        // and goes, 9 gives 0 and stays.
        return static_cast<std::int32_t>(entry.lastLayout - oldestKept) < 0;
    };
    // Counted before the erase, so that m_Index can move back by the entries lost ahead of it.
    std::size_t removedBeforeIndex = 0;
    for (std::size_t i = 0; i < m_Index && i < m_Entries.size(); ++i)
        removedBeforeIndex += stale(m_Entries[i]) ? 1 : 0;
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), stale), m_Entries.end());
    m_Index -= removedBeforeIndex;
}
