// The immediate-mode GUI's calls into a script behaviour: one OnGUI pass per event, framed by the
// managed GUI's BeginGUI and EndGUI, and the behaviour's own control-ID list.

#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ManagedGUIEvent.h"
#include "Runtime/Input/EventRecord.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoGCHandle.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// GUIUtility.EndGUIFromException: closes the pass the exception cut short; true when the exception was
// the GUI's own exit.
bool EndGUIFromException(MonoObject* exception)
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* method = manager != nullptr ? manager->FindEngineMethod("GUIUtility", "EndGUIFromException", true)
                                            : nullptr;
    // Without the method the exception counts as an ordinary one, so DoGUI logs it.
    if (method == nullptr)
        return false;
    void* arguments[] = {exception};
    MonoObject* result = CallStaticMethod(method, arguments);
    // A bool comes back boxed. A null result has no value to unbox and counts as false.
    return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}
} // namespace

MonoObject* MonoBehaviour::GetGUIIDList()
{
    if (m_GUIIDListHandle != 0)
    {
        // A handle whose target is gone is freed and zeroed before falling through, so the new
        // list gets a handle of its own and the old one does not leak.
        if (MonoObject* list = GetGCHandleTarget(m_GUIIDListHandle))
            return list;
        FreeGCHandle(m_GUIIDListHandle);
        m_GUIIDListHandle = 0;
        ErrorString(FormatString("GUI ID List is invalid. Recreating GUI ID List: %s class: %s", GetName(),
                                 GetScriptClassName().c_str()));
    }
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().idList : nullptr;
    if (klass == nullptr)
        return nullptr;
    // The native record is made once and kept when just the managed list is lost, so the recreated
    // list is built on the same record.
    if (m_GUIIDRecord == nullptr)
        m_GUIIDRecord = new GUIControlIDRecord();
    m_GUIIDListHandle = CreateObjectWithPointerConstructor(m_GUIIDRecord, klass);
    return m_GUIIDListHandle != 0 ? GetGCHandleTarget(m_GUIIDListHandle) : nullptr;
}

void MonoBehaviour::ReleaseGUIIDList()
{
    if (m_GUIIDListHandle != 0)
    {
        // The managed list may outlive the behaviour: it must not reach the freed record.
        if (MonoObject* list = GetGCHandleTarget(m_GUIIDListHandle))
            SetScriptingNativeHandle(list, nullptr);
        FreeGCHandle(m_GUIIDListHandle);
        m_GUIIDListHandle = 0;
    }
    // Deleted after the list has been cut off from it. Both members end as zero or null, so a
    // second call does nothing and GetGUIIDList can start afresh.
    delete m_GUIIDRecord;
    m_GUIIDRecord = nullptr;
}

bool MonoBehaviour::DoGUI(EventRecord& event, bool layoutAtBegin, bool layoutAtEnd, bool doWindows, int skinMode)
{
    MonoObject* instance = GetInstance();
    MonoMethod* onGUI = GetMethod(kGUI);
    MonoManager* manager = GetMonoManagerOrNull();
    if (instance == nullptr || onGUI == nullptr || manager == nullptr)
        return false;
    const CommonScriptingClasses& classes = manager->GetCommonClasses();
    if (classes.beginGUI == nullptr || classes.endGUI == nullptr)
        return false;

    // Checked before the pass opens, so that a refused call leaves no pass open.
    if (mono_signature_get_param_count(mono_method_signature(onGUI)) != 0)
    {
        ErrorString("Trying to call input method with no parameters but method requires parameters");
        return false;
    }
    // Start has to run before the first OnGUI. It is script code and may end the instance, which
    // is why the instance is asked for again below.
    if (!m_DidStart)
        CallStart();
    if (GetInstance() == nullptr)
        return false;

    MonoObject* idList = GetGUIIDList();
    MonoObject* managedEvent = CreateManagedEvent(event);
    if (managedEvent == nullptr)
        return false;

    int instanceID = GetInstanceID();
    MonoBoolean beginLayout = layoutAtBegin ? 1 : 0;
    // The runtime's invoke convention takes value types by address and references as they are, so
    // the numbers and the bool go in as pointers to locals, the event and ID list directly.
    void* beginArguments[] = {managedEvent, &skinMode, &instanceID, &beginLayout, idList};
    CallStaticMethod(classes.beginGUI, beginArguments);

    MonoObject* exception = nullptr;
    mono_runtime_invoke(onGUI, instance, nullptr, &exception);
    if (exception != nullptr)
    {
        // EndGUI is skipped after an exception, because EndGUIFromException closes the pass in its
        // place. The GUI's own exit is a normal end and goes on to the event check; another
        // exception is logged and the event reported as unused.
        if (!EndGUIFromException(exception))
        {
            LogException(reinterpret_cast<MonoException*>(exception), instanceID);
            return false;
        }
    }
    else
    {
        MonoBoolean computeLayout = layoutAtEnd ? 1 : 0, windows = doWindows ? 1 : 0;
        void* endArguments[] = {&computeLayout, &windows, idList};
        CallStaticMethod(classes.endGUI, endArguments);
    }
    // The script works on the managed event, so the type stored there tells whether OnGUI used it.
    return GetManagedEventType(managedEvent) == EventRecord::kUsed;
}
