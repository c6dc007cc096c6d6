#pragma once
// GUIManager: the native owner of the immediate-mode GUI's frame. It keeps the behaviours that
// implement OnGUI, queues the input events, and sends every event to those behaviours and to the
// in-game windows: a layout pass that collects each behaviour's depth, then input front to back
// (stopping at the first user) or repaint back to front. The windows sit between the behaviours
// of depth 0 or less and those above 0.

#include "Runtime/Input/EventRecord.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <deque>
#include <vector>

class MonoBehaviour;

struct GUIDepthEntry
{
    int depth;
    MonoBehaviour* behaviour;
    bool hasKeyboardControl;
};

// Test support: sees what the manager does outside the behaviours' OnGUI.
class GUIManagerObserver
{
public:
    virtual ~GUIManagerObserver() {}
    virtual void WindowsRan(int eventType) {}
    virtual void WindowsFlagGiven(MonoBehaviour& behaviour, int eventType) {}
    virtual void TabSearchEnded(int direction) {}
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();

    void AddGUIBehaviour(ListNode<MonoBehaviour>& node);
    void QueueEvent(const EventRecord& event);
    void ProcessInputEvents();
    void Repaint();
    void DoGUIEvent(EventRecord& event, bool isInputEvent);
    bool DoWindows(EventRecord& event);

    // State the managed GUI reads and writes.
    int GetCurrentDepth() const { return m_CurrentDepth; }
    void SetCurrentDepth(int depth) { m_CurrentDepth = depth; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    // Recorded only while the repaint pass runs.
    void SetMouseUsed(bool used);
    void SetDidGUIWindowsEatLastEvent(bool value) { m_WindowsAteLastEvent = value; }
    bool GetDidGUIWindowsEatLastEvent() const { return m_WindowsAteLastEvent; }
    void SetHasKeyboardControl() { m_HasKeyboardControl = true; }
    bool GetHasKeyboardControl() const { return m_HasKeyboardControl; }
    int GetKeyboardDirection() const { return m_KeyboardDirection; }
    void SetKeyboardDirection(int direction) { m_KeyboardDirection = direction; }
    float GetLastInputTime() const { return m_LastInputTime; }
    int GetKeyboardControlScript() const { return m_KeyboardControlScript; }
    void SetKeyboardControlScript(int instanceID) { m_KeyboardControlScript = instanceID; }
    MonoBehaviour* GetCurrentBehaviour() const { return m_CurrentBehaviour; }
    const EventRecord& GetLastEvent() const { return m_LastEvent; }
    const std::vector<GUIDepthEntry>& GetDepthList() const { return m_DepthList; }
    std::size_t GetQueuedEventCount() const { return m_Queue.size(); }
    // Null removes it; not owned.
    void SetObserver(GUIManagerObserver* observer) { m_Observer = observer; }

private:
    bool DoGUIForEntry(const GUIDepthEntry& entry, EventRecord& event, bool windowsFlag);
    void CollectBehaviourIDs(std::vector<int>& ids);
    void LayoutPass(EventRecord& event, const std::vector<int>& ids);
    void ChooseKeyboardOwner();
    bool InputPass(EventRecord& event);
    void RepaintPass(EventRecord& event);

    IntrusiveList m_Behaviours;
    std::deque<EventRecord> m_Queue;
    int m_CurrentDepth = 1;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    bool m_InRepaintPass = false;
    std::vector<GUIDepthEntry> m_DepthList;
    bool m_HasKeyboardControl = false;
    int m_KeyboardDirection = 0;
    float m_LastInputTime = 0.0f;
    EventRecord m_LastEvent;
    int m_KeyboardControlScript = 0;
    MonoBehaviour* m_CurrentBehaviour = nullptr;
    GUIManagerObserver* m_Observer = nullptr;
};

typedef struct _MonoObject MonoObject;
// The in-game windows' managed control-ID list, made around the GUI state's record on first use
// (and again after it was lost); null without the engine assembly.
MonoObject* GetGUIWindowsIDList();

void CreateGUIManager();
void DestroyGUIManager();
GUIManager& GetGUIManager();
GUIManager* GetGUIManagerPtr();
