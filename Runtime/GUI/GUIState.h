#pragma once
// The native GUI state the managed GUI reads and writes: the control-ID records that give each
// control the same ID from pass to pass, the global ID counter, and the drawing state (tint colours,
// enabled flag) that style drawing consults.

#include "Runtime/Math/Color.h"

#include <cstdint>
#include <vector>

// One control-ID list: the (hint, ID) pairs in the order the IDs were first asked for, and the
// position where the next search starts.
class GUIControlIDRecord
{
public:
    // A record holding this many entries drops, before it grows further, the entries that no pass
    // has matched since the previous layout pass.
    static const std::size_t kPruneThreshold = 4096;

    struct Entry
    {
        int hint;
        int id;
        std::uint32_t lastLayout;  // layout generation of the last pass that matched the entry
    };

    void ResetIndex() { m_Index = 0; }
    int CalculateNextFromHintList(int hint);
    void SkipToControlID(int id);

    std::size_t GetIndex() const { return m_Index; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    void PruneStaleEntries();

    std::size_t m_Index = 0;
    std::vector<Entry> m_Entries;
};

struct GUIState
{
    int nextControlID = 1;
    GUIControlIDRecord windowsIDRecord;
    std::uint32_t windowsIDListHandle = 0;  // GC handle of the windows' managed ID list, 0 for none
};

GUIState& GetGUIState();
// A new control ID from the global counter; it wraps back to 1 rather than going negative.
int TakeNextControlID();
// Called at the start of every layout pass; entries remember the generation that last matched them.
void BeginGUILayoutGeneration();
std::uint32_t GetGUILayoutGeneration();

// Drawing state set by the managed GUI before it draws.
struct GUIDrawingState
{
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf backgroundColor = ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf contentColor = ColorRGBAf(1, 1, 1, 1);
    bool enabled = true;
};

GUIDrawingState& GetGUIDrawingState();
