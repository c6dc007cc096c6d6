/*
 * Turns queued input events and repaint requests into managed GUI calls. Both routes meet in
 * DoGUIEvent, which first runs a layout pass to learn the behaviours' depths, sorts the entries,
 * picks a keyboard owner and only then delivers the event itself. Behaviours report back through
 * shared members such as the current depth, which is why those are reset before each layout call
 * and read right after it. One global manager stands behind the hooks, and these work only between
 * CreateGUIManager and DestroyGUIManager.
 */
#include "Runtime/GUI/GUIManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ManagedGUIEvent.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <algorithm>

namespace
{
const char kTabCharacter = 9;
const char kBackTabCharacter = 25;

GUIManager* gManager = nullptr;

// Installed while the GUI manager exists.
class GUIManagerHooks : public GUIPlayerLoopHooks, public GUIEventQueue
{
public:
    void GarbageCollectTextMeshes() override { TextMeshGenerator2::GarbageCollect(); }
    void ProcessInputEvents() override { GetGUIManager().ProcessInputEvents(); }
    void Repaint() override { GetGUIManager().Repaint(); }
    void QueueEvent(const EventRecord& event) override { GetGUIManager().QueueEvent(event); }
};

// Lives for the whole program, but its methods dereference the global manager, so it may be
// installed only while that exists.
GUIManagerHooks gHooks;

const CommonScriptingClasses* GetCommonClasses()
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void InvokeKeyboardControlReset();
} // namespace

MonoObject* GetGUIWindowsIDList()
{
    GUIState& state = GetGUIState();
    // A nonzero handle may have lost its target, so the target is checked before the list is
    // reused.
    MonoObject* list = state.windowsIDListHandle != 0 ? GetGCHandleTarget(state.windowsIDListHandle) : nullptr;
    if (list != nullptr)
        return list;
    const CommonScriptingClasses* classes = GetCommonClasses();
    if (classes == nullptr || classes->idList == nullptr)
        return nullptr;
    // The old handle is released before its slot is overwritten, otherwise it would leak.
    if (state.windowsIDListHandle != 0)
        FreeGCHandle(state.windowsIDListHandle);
    // The managed list is built around the address of a record in the global state, so that record
    // must not move while the list is in use.
    state.windowsIDListHandle = CreateObjectWithPointerConstructor(&state.windowsIDRecord, classes->idList);
    return state.windowsIDListHandle != 0 ? GetGCHandleTarget(state.windowsIDListHandle) : nullptr;
}

namespace
{
void InvokeKeyboardControlReset()
{
    const CommonScriptingClasses* classes = GetCommonClasses();
    if (classes == nullptr || classes->setKeyboardControl == nullptr)
        return;
    int zero = 0;
    void* arguments[] = {&zero};
    CallStaticMethod(classes->setKeyboardControl, arguments);
}
} // namespace

GUIManager::GUIManager() = default;

GUIManager::~GUIManager()
{
    m_Behaviours.Clear();
}

void GUIManager::AddGUIBehaviour(ListNode<MonoBehaviour>& node)
{
    // Insertion order matters: it is the order of the layout calls and, through the stable sort,
    // the order among equal depths.
    m_Behaviours.PushBack(node);
}

void GUIManager::SetMouseUsed(bool used)
{
    if (m_InRepaintPass)
        m_MouseUsed = used;
}

void GUIManager::QueueEvent(const EventRecord& event)
{
    // Moves are only remembered, so the next repaint carries the newest pointer state; no input
    // pass runs for them.
    if (event.type == EventRecord::kMouseMove)
    {
        m_LastEvent = event;
        return;
    }
    // Leaving before m_LastEvent is written keeps ignored events out of the state that Repaint
    // copies.
    if (event.type == EventRecord::kIgnore)
        return;
    if (event.type == EventRecord::kMouseDown || event.type == EventRecord::kMouseUp ||
        event.type == EventRecord::kKeyDown)
    {
        if (TimeManager* time = GetTimeManagerPtr())
            m_LastInputTime = static_cast<float>(time->GetRealtimeSinceStartup());
    }
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GUIManager::ProcessInputEvents()
{
    // Events that scripts queue during delivery are handled in this same call, since the loop runs
    // until the queue is empty.
    while (!m_Queue.empty())
    {
        // The front stays queued while it is delivered; scripts may queue more behind it.
        EventRecord event = m_Queue.front();
        m_Queue.pop_front();
        DoGUIEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // The copy supplies everything but the type and can be altered during delivery without
    // touching m_LastEvent.
    EventRecord event = m_LastEvent;
    event.type = EventRecord::kRepaint;
    DoGUIEvent(event, false);
}

// Gathers IDs instead of pointers, so a behaviour destroyed by a script during the layout pass
// resolves to null there and is skipped.
void GUIManager::CollectBehaviourIDs(std::vector<int>& ids)
{
    for (IntrusiveListNode* node = m_Behaviours.Begin(); node != m_Behaviours.End(); node = node->GetNext())
        ids.push_back(static_cast<ListNode<MonoBehaviour>*>(node)->GetOwner()->GetInstanceID());
}

void GUIManager::DoGUIEvent(EventRecord& event, bool isInputEvent)
{
    // With no behaviours the windows are not run either, and a mouse flag left from an earlier
    // event is cleared.
    if (m_Behaviours.IsEmpty())
    {
        m_MouseUsed = false;
        return;
    }

    // Saved because the layout pass overwrites the type in the caller's event; it is put back
    // before the real delivery.
    const int type = event.type;
    int tabDirection = 0;
    if (type == EventRecord::kKeyDown && (event.character == kTabCharacter || event.character == kBackTabCharacter))
    {
        // The direction follows the Shift modifier, not the character: -1 with Shift, 1 without.
        // Zero means this event starts no tab search.
        tabDirection = (event.modifiers & EventRecord::kShift) != 0 ? -1 : 1;
        if (const CommonScriptingClasses* classes = GetCommonClasses())
            if (classes->beginTabControlSearch != nullptr)
                CallStaticMethod(classes->beginTabControlSearch, nullptr);
    }

    std::vector<int> ids;
    CollectBehaviourIDs(ids);
    if (ids.empty())
        return;

    LayoutPass(event, ids);
    // Ascending order puts the front-most entry first: depths 2, -1, 1 become -1, 1, 2.
    // ChooseKeyboardOwner and both delivery passes rely on this.
    std::stable_sort(m_DepthList.begin(), m_DepthList.end(),
                     [](const GUIDepthEntry& a, const GUIDepthEntry& b) { return a.depth < b.depth; });
    ChooseKeyboardOwner();
    event.type = type;

    bool used = false;
    if (isInputEvent)
        used = InputPass(event);
    else
        RepaintPass(event);

    // The search is completed only if nobody used the key.
    if (tabDirection != 0 && !used)
    {
        if (m_Observer != nullptr)
            m_Observer->TabSearchEnded(tabDirection);
        if (const CommonScriptingClasses* classes = GetCommonClasses())
            if (classes->endTabControlSearch != nullptr)
            {
                void* arguments[] = {&tabDirection};
                CallStaticMethod(classes->endTabControlSearch, arguments);
            }
    }
}

void GUIManager::LayoutPass(EventRecord& event, const std::vector<int>& ids)
{
    // Must come before any control asks for its ID, because ID records stamp matched entries with
    // the generation and prune by it.
    BeginGUILayoutGeneration();
    event.type = EventRecord::kLayout;
    DoWindows(event);
    m_DepthList.clear();
    std::size_t called = 0;
    for (int id : ids)
    {
        MonoBehaviour* behaviour = PPtr<MonoBehaviour>::FromInstanceID(id).Resolve();
        if (behaviour == nullptr)
            continue;
        ++called;
        // Both fields serve as results of the DoGUI call below. A script that sets no depth stays
        // at 1, and one behaviour's keyboard claim does not carry over to the next.
        m_CurrentDepth = 1;
        m_HasKeyboardControl = false;
        const bool isLast = called == ids.size();
        behaviour->DoGUI(event, true, true, isLast, 0);
        m_DepthList.push_back(GUIDepthEntry{m_CurrentDepth, behaviour, m_HasKeyboardControl});
    }
}

void GUIManager::ChooseKeyboardOwner()
{
    MonoBehaviour* owner = PPtr<MonoBehaviour>::FromInstanceID(m_KeyboardControlScript).Resolve();
    const bool listed = owner != nullptr &&
                        std::any_of(m_DepthList.begin(), m_DepthList.end(),
                                    [&](const GUIDepthEntry& entry) { return entry.behaviour == owner; });
    // The present owner stays as long as it took part in this layout. Otherwise the first entry of
    // the sorted list takes over, or 0 if the list is empty.
    if (listed)
        return;
    m_KeyboardControlScript = !m_DepthList.empty() && m_DepthList.front().behaviour != nullptr
                                  ? m_DepthList.front().behaviour->GetInstanceID()
                                  : 0;
}

bool GUIManager::InputPass(EventRecord& event)
{
    // The windows run before the first entry above depth 0, or before the last entry if none is.
    std::size_t windowsAt = m_DepthList.size() - 1;
    // With depths -1, 0, 1, 2 the windows go in at index 2, so the behaviours at -1 and 0 see the
    // event before them. With only -1, 0 they go in at index 1.
    for (std::size_t i = 0; i < m_DepthList.size(); ++i)
    {
        if (m_DepthList[i].depth > 0)
        {
            windowsAt = i;
            break;
        }
    }

    bool used = false;
    // Entries can be destroyed by the scripts the pass runs: walk a copy, skipping the dead.
    const std::vector<GUIDepthEntry> entries = m_DepthList;
    for (std::size_t i = 0; i < entries.size() && !used; ++i)
    {
        const bool windowsHere = i == windowsAt;
        // The windows go ahead of the entry that carries them; if they use the event, that
        // behaviour and those behind it are not called.
        if (windowsHere && DoWindows(event))
        {
            used = true;
            break;
        }
        const int id = entries[i].behaviour != nullptr ? entries[i].behaviour->GetInstanceID() : 0;
        if (PPtr<MonoBehaviour>::FromInstanceID(id).Resolve() == nullptr)
            continue;
        used = DoGUIForEntry(entries[i], event, windowsHere);
    }

    // A press that nobody uses takes the keyboard focus away by setting control 0.
    if (event.type == EventRecord::kMouseDown && !used)
        InvokeKeyboardControlReset();
    // Written directly, because SetMouseUsed ignores calls outside the repaint pass. Other event
    // types leave the flag as it was.
    if ((event.type == EventRecord::kMouseDown || event.type == EventRecord::kMouseUp) && used)
        m_MouseUsed = true;
    return used;
}

void GUIManager::RepaintPass(EventRecord& event)
{
    m_InRepaintPass = true;
    // Cleared so that scripts can set the flag afresh during this pass.
    m_MouseUsed = false;
    DoWindows(event);
    const std::vector<GUIDepthEntry> entries = m_DepthList;
    bool windowsGiven = false;
    for (std::size_t k = entries.size(); k-- > 0;)
    {
        // The first visited entry whose front neighbour has depth 0 or less, else the front-most.
        bool windowsFlag = false;
        // For depths -1, 0, 1, 2 the walk passes index 3, whose neighbour has depth 1, and gives
        // the flag to index 2, whose neighbour has depth 0. InputPass picks the same entry.
        if (!windowsGiven && (k == 0 || entries[k - 1].depth <= 0))
        {
            windowsFlag = true;
            windowsGiven = true;
        }
        const int id = entries[k].behaviour != nullptr ? entries[k].behaviour->GetInstanceID() : 0;
        if (PPtr<MonoBehaviour>::FromInstanceID(id).Resolve() == nullptr)
            continue;
        DoGUIForEntry(entries[k], event, windowsFlag);
    }
    m_InRepaintPass = false;
}

bool GUIManager::DoGUIForEntry(const GUIDepthEntry& entry, EventRecord& event, bool windowsFlag)
{
    // Set only around this call, so GetCurrentBehaviour returns null elsewhere, including the
    // layout pass, which calls DoGUI itself.
    m_CurrentBehaviour = entry.behaviour;
    if (windowsFlag && m_Observer != nullptr)
        m_Observer->WindowsFlagGiven(*entry.behaviour, event.type);
    const bool used = entry.behaviour->DoGUI(event, true, true, windowsFlag, 0);
    m_CurrentBehaviour = nullptr;
    return used;
}

bool GUIManager::DoWindows(EventRecord& event)
{
    m_WindowsAteLastEvent = false;
    if (m_Observer != nullptr)
        m_Observer->WindowsRan(event.type);
    const CommonScriptingClasses* classes = GetCommonClasses();
    if (classes == nullptr || classes->beginGUI == nullptr || classes->endGUI == nullptr)
        return false;
    MonoObject* managedEvent = CreateManagedEvent(event);
    if (managedEvent == nullptr)
        return false;
    MonoObject* idList = GetGUIWindowsIDList();
    int skinMode = 0, owner = 0;
    MonoBoolean layoutAtBegin = 1;
    // Plain values go by address and objects directly; the order has to match the managed method's
    // parameters.
    void* beginArguments[] = {managedEvent, &skinMode, &owner, &layoutAtBegin, idList};
    CallStaticMethod(classes->beginGUI, beginArguments);
    if (classes->beginWindows != nullptr)
    {
        void* windowArguments[] = {managedEvent, &skinMode, idList, &owner};
        CallStaticMethod(classes->beginWindows, windowArguments);
    }
    // The pass opened for the windows is closed again: no layout, no window processing.
    MonoBoolean no = 0;
    void* endArguments[] = {&no, &no, idList};
    CallStaticMethod(classes->endGUI, endArguments);
    // Use is reported through the event's type, so it is read back from the managed object after
    // the calls.
    return GetManagedEventType(managedEvent) == EventRecord::kUsed;
}

void CreateGUIManager()
{
    if (gManager != nullptr)
        return;
    gManager = new GUIManager();
    SetGUIPlayerLoopHooks(&gHooks);
    SetGUIEventQueue(&gHooks);
}

void DestroyGUIManager()
{
    if (gManager == nullptr)
        return;
    // Hooks are removed before the delete because they dereference gManager. A set installed by
    // someone else is left in place.
    if (&GetGUIPlayerLoopHooks() == &gHooks)
        SetGUIPlayerLoopHooks(nullptr);
    if (&GetGUIEventQueue() == &gHooks)
        SetGUIEventQueue(nullptr);
    delete gManager;
    gManager = nullptr;
    // The cached layouts hold meshes and font references that must not outlive the engine.
    TextMeshGenerator2::Flush();
}

GUIManager& GetGUIManager()
{
    // The manager must exist; callers that cannot be sure use GetGUIManagerPtr.
    return *gManager;
}

GUIManager* GetGUIManagerPtr()
{
    return gManager;
}
