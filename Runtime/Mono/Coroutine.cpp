/*
 * Runs script coroutines: an enumerator is stepped once at the start, and the object it yields
 * decides which wait steps it again. A coroutine has a reference-counted record: the creator, a
 * running step and a pending wait hold references, and at zero the coroutine has ended, so a step
 * that sets up no new wait ends it. Starting by name, by enumerator or from an engine message
 * leads to the same first step. Stopping cancels waits, whose clean-up drops their references. A
 * managed Coroutine object can keep an ended record allocated until its finalizer lets go.
 */
#include "Runtime/Mono/Coroutine.h"

#include "PlatformDependent/iPhonePlayer/WWW.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/CollisionConversionHook.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptInvocation.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Next frame, after the Update pass.
const int kNextFrameMode = DelayedCallManager::kWaitForNextFrame | DelayedCallManager::kRunDynamicFrameRate;

// Both thunk types end in an exception slot that the managed signature does not have. They must
// match what GetMethodThunk returns for MoveNext and get_Current, because the code pointers are
// cast to them unchecked.
typedef MonoBoolean (*MoveNextThunk)(MonoObject* self, MonoException** exception);
typedef MonoObject* (*CurrentThunk)(MonoObject* self, MonoException** exception);

// The first field behind the object header of a handle object or a WaitForSeconds.
template <class T>
T ReadFirstField(MonoObject* object)
{
    T value;
    // Copies the bytes right behind the MonoObject header, so T must have the size and meaning of
    // the managed class's first field. Nothing here can check that; callers test the object's
    // class first.
    std::memcpy(&value, reinterpret_cast<char*>(object) + sizeof(MonoObject), sizeof(T));
    return value;
}

bool DerivesFrom(MonoClass* klass, MonoClass* base)
{
    // A null base gives false, so a scripting class that was not found simply matches no object.
    // Interfaces are not considered.
    return base != nullptr && klass != nullptr && mono_class_is_subclass_of(klass, base, false);
}

MonoType* FirstParameterType(MonoMethod* method)
{
    // A null iterator makes Mono start at the first parameter. Both callers have checked that the
    // method has exactly one.
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method), &iterator);
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

bool IsPrimitiveTypeCode(int code)
{
    // Relies on the order of Mono's type codes: boolean, char, the sized integers, then R4 and R8
    // lie next to each other. String, object, class and value types fall outside the range.
    return code >= MONO_TYPE_BOOLEAN && code <= MONO_TYPE_R8;
}

// Float to int the way a checked engine does it: truncation toward zero, saturated at the ends of
// the range, NaN as 0.
std::int32_t SaturatingToInt32(double value)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so only values that fit reach the cast. For example 3e9
    // gives 2147483647, while 2147483646.5 passes both tests and is truncated to 2147483646.
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// A new boxed value of the parameter's primitive type converted from the argument, or null when
// the pair has no conversion.
MonoObject* ConvertPrimitiveArgument(MonoObject* argument, int argumentCode, int parameterCode)
{
    const MonoScriptClasses& classes = GetMonoScriptClasses();
    // A double holds any int32 or float exactly, so it can carry all three source types without
    // loss before the target type is chosen.
    double value;
    if (argumentCode == MONO_TYPE_I4)
        value = *static_cast<std::int32_t*>(mono_object_unbox(argument));
    else if (argumentCode == MONO_TYPE_R4)
        value = *static_cast<float*>(mono_object_unbox(argument));
    else if (argumentCode == MONO_TYPE_R8)
        value = *static_cast<double*>(mono_object_unbox(argument));
    else
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    if (parameterCode == MONO_TYPE_I4 && (argumentCode == MONO_TYPE_R4 || argumentCode == MONO_TYPE_R8))
    {
        // The fraction is cut, not rounded: 2.9 becomes 2 and -2.9 becomes -2.
        std::int32_t converted = SaturatingToInt32(value);
        return mono_value_box(domain, classes.int32, &converted);
    }
    if (parameterCode == MONO_TYPE_R4 && (argumentCode == MONO_TYPE_I4 || argumentCode == MONO_TYPE_R8))
    {
        float converted = static_cast<float>(value);
        return mono_value_box(domain, classes.single, &converted);
    }
    if (parameterCode == MONO_TYPE_R8 && (argumentCode == MONO_TYPE_I4 || argumentCode == MONO_TYPE_R4))
        return mono_value_box(domain, classes.doubleClass, &value);
    return nullptr;
}

bool RecordHasMethodNamed(void* userData, void* name)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    // A coroutine started from a bare enumerator has no method, so it never matches a name.
    return record->m_CoroutineMethod != nullptr &&
           std::strcmp(mono_method_get_name(record->m_CoroutineMethod), static_cast<const char*>(name)) == 0;
}

void QueueContinuation(CoroutineRecord* record, float delay, int mode)
{
    // Without a manager no reference is taken either, so the coroutine ends once the references
    // already held are dropped.
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    // This reference belongs to the queued call. The manager gets Release as the clean-up, which
    // gives the reference back; the stored key lets a stop cancel exactly this call.
    ++record->m_RefCount;
    record->m_PendingContinuation = manager->CallDelayed(&MonoBehaviour::ContinueCoroutine,
                                                         PPtr<Object>(record->m_Behaviour), delay, record, 0.0f,
                                                         &CoroutineRecord::Release, mode);
}

void CleanupFromManagedOnMainThread(void* record)
{
    CoroutineRecord::CleanupFromManaged(static_cast<CoroutineRecord*>(record));
}

bool IsThisRecord(void* userData, void* record)
{
    // Narrows the cancel to one record, so that polls of other coroutines with the same owner keep
    // running.
    return userData == record;
}

// Polled at every after-Update pass while a coroutine waits for the on-screen keyboard: continues it in
// the first pass in which the keyboard is shown, then ends the poll (whose clean-up drops the wait's
// reference).
void ContinueWhenKeyboardShown(Object* owner, void* userData)
{
    if (!IsKeyboardActive())
        return;
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    // The poll ends before the step, which may wait for the keyboard again with a new poll of the same
    // record; the step's own reference keeps the record alive across the poll's clean-up.
    ++record->m_RefCount;
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(PPtr<Object>(owner), &ContinueWhenKeyboardShown, &IsThisRecord, record);
    MonoBehaviour::ContinueCoroutine(owner, record);
    // This may drop the last reference, so the record must not be used after it.
    CoroutineRecord::Release(record);
}

}

namespace
{
// Finished records kept for their managed Coroutine until its finalizer lets go (main thread).
// Never destroyed: records may still wait in it when the process ends.
IntrusiveList& AwaitingManagedRelease()
{
    static IntrusiveList* list = new IntrusiveList();
    return *list;
}

// An ended coroutine (finished, failed or stopped) is never stepped again: its enumerator, and
// what the enumerator reaches (its behaviour's script instance, the assets that one references),
// need no longer be held.
void LetGoOfEnumerator(CoroutineRecord& record)
{
    // Zero stands for no handle. Both fields are cleared after the free, so a second call does
    // nothing.
    if (record.m_CoroutineEnumeratorGCHandle != 0)
        mono_gchandle_free(record.m_CoroutineEnumeratorGCHandle);
    record.m_CoroutineEnumeratorGCHandle = 0;
    record.m_CoroutineEnumerator = nullptr;
}
}

// The count starts at 1 for the creator, which has to call Release after the first step. Both list
// nodes receive the record itself, so that code walking a list can get from a node back to its
// owner.
CoroutineRecord::CoroutineRecord()
    : m_Node(this),
      m_AwaitingManagedReleaseNode(this),
      m_CoroutineEnumerator(nullptr),
      m_CoroutineEnumeratorGCHandle(0),
      m_CoroutineMethod(nullptr),
      m_MoveNext(nullptr),
      m_Current(nullptr),
      m_MoveNextCode(nullptr),
      m_CurrentCode(nullptr),
      m_Behaviour(nullptr),
      m_RefCount(1),
      m_IsReferencedByMono(false),
      m_DoneRunning(false),
      m_ContinueWhenFinished(nullptr),
      m_WaitingFor(nullptr),
      m_AsyncOperation(nullptr),
      m_WaitsOnPoll(false)
{
}

// Drops one reference. The static form with a void pointer lets it serve as the clean-up callback
// of delayed calls, downloads and asynchronous operations. At zero the record is unhooked from
// what still points to it and then freed or parked, so a caller may use it afterwards only if it
// knows that another reference remains.
void CoroutineRecord::Release(void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    if (--record->m_RefCount > 0)
        return;
    record->m_DoneRunning = true;
    // A normal finish in ProcessCoroutine has already cleared this link, so a waiter found here
    // was waiting for a coroutine that ended without finishing, by an exception or a stop for
    // example. It is not stepped; only its wait reference is dropped, which can end it in the same
    // way.
    if (CoroutineRecord* waiting = record->m_ContinueWhenFinished)
    {
        record->m_ContinueWhenFinished = nullptr;
        waiting->m_WaitingFor = nullptr;
        Release(waiting);
    }
    // The other coroutine must forget this record, or it would step freed memory when it finishes.
    if (CoroutineRecord* waitedFor = record->m_WaitingFor)
    {
        waitedFor->m_ContinueWhenFinished = nullptr;
        record->m_WaitingFor = nullptr;
    }
    record->m_Node.RemoveFromList();
    // Undoes both halves of the wait: the callback that points to this record, and the reference
    // to the operation that ProcessCoroutine took with Retain.
    if (AsyncOperation* operation = record->m_AsyncOperation)
    {
        record->m_AsyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    LetGoOfEnumerator(*record);
    // The managed Coroutine may still be yielded or stopped: the record stays for it until its
    // finalizer lets go. When that happens depends on the finalizer thread, so nothing the record
    // holds may outlive the coroutine itself, or the unused-asset pass would keep it in one run and
    // not in the next.
    if (record->m_IsReferencedByMono)
    {
        // Ownership passes to the managed object here: the count is zero, and CleanupFromManaged
        // does the delete.
        AwaitingManagedRelease().PushBack(record->m_AwaitingManagedReleaseNode);
        return;
    }
    delete record;
}

// Second half of the shared ownership, called when the managed Coroutine goes away. Whichever side
// lets go last deletes the record: this function if the count is already zero, otherwise the final
// Release.
void CoroutineRecord::CleanupFromManaged(CoroutineRecord* record)
{
    if (!record->m_IsReferencedByMono)
        return;
    if (record->m_RefCount > 0)
    {
        // The coroutine still runs. With the flag cleared, its last Release deletes the record
        // instead of parking it.
        record->m_IsReferencedByMono = false;
        return;
    }
    // The last release let go of the enumerator already.
    record->m_AwaitingManagedReleaseNode.RemoveFromList();
    // The last Release has taken the record out of its behaviour's list, so still being linked
    // here means the bookkeeping went wrong. It is reported and unlinked, because deleting a
    // linked node would leave the list pointing at freed memory.
    if (record->m_Node.IsInList())
        ErrorString("coroutine->m_Node.is_attached()");
    record->m_Node.RemoveFromList();
    delete record;
}

void QueueCoroutineCleanupFromManaged(CoroutineRecord* record)
{
    // The list of parked records belongs to the main thread, so the calling thread only queues the
    // work.
    QueueForMainThread(&CleanupFromManagedOnMainThread, record);
}

CoroutineRecord* GetCoroutineRecordFromManaged(MonoObject* coroutine)
{
    // The result can be null for an existing object too, once TakeCoroutineRecordFromManaged has
    // cleared its field.
    return coroutine != nullptr ? ReadFirstField<CoroutineRecord*>(coroutine) : nullptr;
}

CoroutineRecord* TakeCoroutineRecordFromManaged(MonoObject* coroutine)
{
    CoroutineRecord* record = GetCoroutineRecordFromManaged(coroutine);
    // Clearing the field hands the pointer over once: later reads through this object give null
    // instead of a record that may be gone.
    std::memset(reinterpret_cast<char*>(coroutine) + sizeof(MonoObject), 0, sizeof(void*));
    return record;
}

// ---- calls with an argument -----------------------------------------------------------------

CoroutineRecord* MonoBehaviour::InvokeMethodOrCoroutineChecked(MonoMethod* method, void* code, MonoObject* argument)
{
    // Calls the method with no or one argument and, if it returns an enumerator, starts a
    // coroutine from it. Null therefore covers several outcomes: a failed call, an ordinary method
    // that ran to its end, and a coroutine that was over after its first step.
    MonoObject* instance = GetInstance();
    if (instance == nullptr || method == nullptr)
        return nullptr;
    const int parameterCount = ParameterCount(method);
    MonoObject* result = nullptr;
    MonoException* exception = nullptr;
    // A method without parameters is called even when an argument was given; the argument is
    // dropped.
    if (parameterCount == 0)
    {
        result = InvokeScriptMethodFast(method, code, instance, &exception);
    }
    else if (parameterCount == 1 && argument != nullptr)
    {
        MonoType* parameterType = FirstParameterType(method);
        MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
        const int parameterCode = mono_type_get_type(parameterType);
        MonoClass* argumentClass = mono_object_get_class(argument);
        const int argumentCode = mono_type_get_type(mono_class_get_type(argumentClass));
        // Stays null while the argument does not fit the parameter, which selects the managed
        // fallback below. Mono wants the address of the contents for value types and the object
        // itself for reference types, hence the unboxing in some cases only.
        void* passed = nullptr;
        if (IsPrimitiveTypeCode(parameterCode))
        {
            // With equal type codes the boxed contents are passed directly. Otherwise a conversion
            // between int, float and double is tried, so an int 3 reaches a float parameter as
            // 3.0, while an int for a bool parameter has no conversion and goes to the fallback.
            if (argumentCode == parameterCode)
                passed = mono_object_unbox(argument);
            else if (MonoObject* converted = ConvertPrimitiveArgument(argument, argumentCode, parameterCode))
                passed = mono_object_unbox(converted);
        }
        else if (parameterCode == MONO_TYPE_VALUETYPE)
        {
            // Structs and enums have to match exactly, since their bytes are handed over without
            // conversion.
            if (argumentClass == parameterClass)
                passed = mono_object_unbox(argument);
        }
        else if (parameterCode == MONO_TYPE_CLASS)
        {
            if (DerivesFrom(argumentClass, parameterClass))
                passed = argument;
        }
        else if (parameterCode == MONO_TYPE_STRING)
        {
            if (argumentClass == mono_get_string_class())
                passed = argument;
        }
        else if (parameterCode == MONO_TYPE_OBJECT)
        {
            passed = argument;
        }

        MonoObject* thrown = nullptr;
        if (passed != nullptr)
        {
            void* arguments[1] = {passed};
            result = mono_runtime_invoke(method, instance, arguments, &thrown);
        }
        else if (MonoMethod* invokeMember = GetMonoScriptClasses().setupCoroutineInvokeMember)
        {
            // The managed helper receives the instance, the method name and the original argument
            // and makes the call itself. It is static, so the instance travels as an argument and
            // the target is null.
            void* arguments[3] = {instance, mono_string_new(mono_domain_get(), mono_method_get_name(method)), argument};
            result = mono_runtime_invoke(invokeMember, nullptr, arguments, &thrown);
        }
        exception = reinterpret_cast<MonoException*>(thrown);
    }
    else
    {
        // Reached when the method needs an argument and none was given, or when it takes more than
        // one parameter.
        const char* name = mono_method_get_name(method);
        const std::string head =
            FormatString("Failed to call function %s of class %s\n", name, GetScriptClassName().c_str());
        const std::string tail =
            argument != nullptr
                ? FormatString("Calling function %s with 1 parameter but the function requires %d.", name, parameterCount)
                : FormatString("Calling function %s with no parameters but the function requires %d.", name,
                               parameterCount);
        ErrorStringObject(head + tail, GetInstanceID());
        return nullptr;
    }
    if (exception != nullptr)
    {
        LogException(exception, GetInstanceID());
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    return CreateCoroutine(method, result);
}

// ---- coroutines -----------------------------------------------------------------------------

CoroutineRecord* MonoBehaviour::StartCoroutineRecord(MonoMethod* method, MonoObject* enumerator, bool logMissing)
{
    MonoClass* klass = mono_object_get_class(enumerator);
    // Starts a coroutine on any enumerator object; the method is only kept for its name and may be
    // null. The record is returned with the creator's reference still held, so the caller must
    // release it.
    MonoMethod* moveNext = FindMethodInClassHierarchy(klass, "MoveNext", true);
    // An explicit interface implementation carries the interface name in front of get_Current, so
    // the getter is looked up by the end of its name.
    MonoMethod* current = FindInstanceMethodBySuffix(klass, "get_Current");
    if (moveNext == nullptr || current == nullptr)
    {
        if (logMissing)
            LogStringObject(method != nullptr
                                ? FormatString("Coroutine '%s' couldn't be started!", mono_method_get_name(method))
                                : std::string("Coroutine couldn't be started!"),
                            GetInstanceID());
        return nullptr;
    }
    CoroutineRecord* record = new CoroutineRecord();
    record->m_CoroutineEnumerator = enumerator;
    // The handle is pinned, which both keeps the enumerator alive and stops it from moving. The
    // raw pointer stored above stays valid only because of that.
    record->m_CoroutineEnumeratorGCHandle = mono_gchandle_new(enumerator, 1);
    record->m_CoroutineMethod = method;
    record->m_MoveNext = moveNext;
    record->m_Current = current;
    record->m_MoveNextCode = GetMethodThunk(moveNext);
    record->m_CurrentCode = GetMethodThunk(current);
    record->m_Behaviour = this;
    // The record is linked before the first step, so that script code calling StopAllCoroutines
    // within that step finds it. The step runs right here, up to the first yield.
    m_ActiveCoroutines.PushBack(record->m_Node);
    ProcessCoroutine(record);
    return record;
}

CoroutineRecord* MonoBehaviour::CreateCoroutine(MonoMethod* method, MonoObject* enumerator)
{
    MonoType* returnType = mono_signature_get_return_type(mono_method_signature(method));
    const MonoScriptClasses& classes = GetMonoScriptClasses();
    // The declared return type decides, not the class of the returned object: a method declared to
    // return object starts no coroutine even if it hands back an enumerator.
    if (returnType == nullptr || mono_type_get_type(returnType) == MONO_TYPE_VOID || classes.iEnumerator == nullptr ||
        mono_class_from_mono_type(returnType) != classes.iEnumerator)
        return nullptr;
    CoroutineRecord* record = StartCoroutineRecord(method, enumerator, true);
    if (record == nullptr)
        return nullptr;
    // The count is read before the release because the release may delete the record. A coroutine
    // that yields null in its first step has 2 here, the creator's and the queued call's, and goes
    // on with 1. One that finishes at once has 1, is deleted by the release, and null is returned.
    const int count = record->m_RefCount;
    CoroutineRecord::Release(record);
    return count > 1 ? record : nullptr;
}

CoroutineRecord* MonoBehaviour::StartCoroutineByName(const char* name, MonoObject* argument)
{
    if (!IsActive())
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                       "inactive!", name, GetName()),
                          GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = FindMethod(name);
    if (method == nullptr)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name), GetInstanceID());
        return nullptr;
    }
    // The method need not be a coroutine: an ordinary one is called once and gives null.
    return InvokeMethodOrCoroutineChecked(method, GetMethodThunk(method), argument);
}

namespace
{
MonoObject* NewManagedCoroutine(CoroutineRecord* record)
{
    MonoClass* coroutineClass = GetMonoScriptClasses().coroutine;
    if (coroutineClass == nullptr)
        return nullptr;
    MonoObject* coroutine = mono_object_new(mono_domain_get(), coroutineClass);
    // Stores the record pointer in the first field behind the header, the place from which
    // GetCoroutineRecordFromManaged reads it.
    std::memcpy(reinterpret_cast<char*>(coroutine) + sizeof(MonoObject), &record, sizeof(record));
    return coroutine;
}
}

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* name, MonoObject* argument)
{
    CoroutineRecord* record = StartCoroutineByName(name, argument);
    if (record == nullptr)
        return nullptr;
    MonoObject* coroutine = NewManagedCoroutine(record);
    // Set only once the managed object exists. A record with the flag set is parked at its end to
    // wait for a finalizer, and without an object none would come.
    if (coroutine != nullptr)
        record->m_IsReferencedByMono = true;
    return coroutine;
}

MonoObject* MonoBehaviour::StartCoroutineWithEnumerator(MonoObject* enumerator)
{
    if (!IsActive())
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                       GetName()),
                          GetInstanceID());
        return nullptr;
    }
    if (enumerator == nullptr)
        return nullptr;
    CoroutineRecord* record = StartCoroutineRecord(nullptr, enumerator, true);
    if (record == nullptr)
        return nullptr;
    // Same rule as in CreateCoroutine: a count of 1 is the creator's alone, so the coroutine is
    // already over and the script gets null. There is no method here, hence no check of a return
    // type.
    if (record->m_RefCount <= 1)
    {
        CoroutineRecord::Release(record);
        return nullptr;
    }
    CoroutineRecord::Release(record);
    MonoObject* coroutine = NewManagedCoroutine(record);
    if (coroutine != nullptr)
        record->m_IsReferencedByMono = true;
    return coroutine;
}

namespace
{
// Cancels each key's call; the keys are taken first because a cancelled call's clean-up may
// unlink records from the list being walked.
void CancelContinuations(const std::vector<DelayedCallKey>& keys)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    for (const DelayedCallKey& key : keys)
        manager->CancelCall(key);
}
}

void MonoBehaviour::StopCoroutine(const char* name)
{
    std::vector<DelayedCallKey> keys;
    // Gathers the queued calls of the active coroutines with this name; several may run at once
    // and each has its own record. Cancelling a call drops the reference it held, and that usually
    // ends the coroutine.
    for (IntrusiveListNode* node = m_ActiveCoroutines.Begin(); node != m_ActiveCoroutines.End(); node = node->GetNext())
    {
        CoroutineRecord* record = static_cast<ListNode<CoroutineRecord>*>(node)->GetOwner();
        if (record->m_PendingContinuation.IsSet() && RecordHasMethodNamed(record, const_cast<char*>(name)))
            keys.push_back(record->m_PendingContinuation);
    }
    CancelContinuations(keys);
}

// Stops in three stages: queued calls by key, then polls by owner, then whatever is still linked.
// The last stage handles coroutines that wait on another coroutine or on an asynchronous
// operation, which have no queued call to cancel.
void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.IsEmpty())
        return;
    std::vector<DelayedCallKey> keys;
    bool anyPolls = false;
    for (IntrusiveListNode* node = m_ActiveCoroutines.Begin(); node != m_ActiveCoroutines.End(); node = node->GetNext())
    {
        CoroutineRecord* record = static_cast<ListNode<CoroutineRecord>*>(node)->GetOwner();
        if (record->m_PendingContinuation.IsSet())
            keys.push_back(record->m_PendingContinuation);
        // Keyboard and download waits store no key, so the flag is the only sign that they have to
        // be cancelled by owner.
        anyPolls = anyPolls || record->m_WaitsOnPoll;
    }
    CancelContinuations(keys);
    if (anyPolls)
    {
        // The keyboard poll too: left running it would continue a coroutine that no longer has an owner.
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
            manager->CancelCallDelayed(PPtr<Object>(this), &ContinueWhenKeyboardShown, nullptr, nullptr);
        CancelDownloadWaits(this);
    }
    // A release may take other records of the list with it, so always restart from the front.
    while (IntrusiveListNode* node = m_ActiveCoroutines.GetFirst())
    {
        CoroutineRecord* record = static_cast<ListNode<CoroutineRecord>*>(node)->GetOwner();
        record->m_Node.RemoveFromList();
        // Detaches a record that outlives the stop, such as the coroutine that is calling this
        // function from its own step. ProcessCoroutine sees the missing owner after MoveNext and
        // sets up no further wait.
        record->m_Behaviour = nullptr;
        if (CoroutineRecord* waitedFor = record->m_WaitingFor)
        {
            // Both links are cut first, so the other coroutine can no longer continue this one.
            // The release then gives back the reference taken when the wait began.
            waitedFor->m_ContinueWhenFinished = nullptr;
            record->m_WaitingFor = nullptr;
            CoroutineRecord::Release(record);
        }
        else if (record->m_AsyncOperation != nullptr)
        {
            CoroutineRecord::Release(record);
        }
    }
}

void MonoBehaviour::ContinueCoroutine(Object* object, void* userData)
{
    CoroutineRecord* record = static_cast<CoroutineRecord*>(userData);
    // The callback's object must still be the record's owner. A record detached by
    // StopAllCoroutines has none, so a late callback for the old owner is reported instead of
    // stepping it.
    if (object == record->m_Behaviour)
        ProcessCoroutine(record);
    else
        ErrorString("Coroutine continue failure");
}

// One step: runs the enumerator to its next yield and turns the yielded object into a wait that
// holds its own reference. Leaving without such a wait is how a coroutine ends, since the
// remaining references then run out.
void MonoBehaviour::ProcessCoroutine(CoroutineRecord* record)
{
    // Read before the script runs, because the step can clear the owner and the ID is still needed
    // to log an exception.
    const int ownerID = record->m_Behaviour != nullptr ? record->m_Behaviour->GetInstanceID() : 0;
    // Whatever the record waited on has come due: its continuation has run, its poll has ended or
    // ends with this step.
    record->m_PendingContinuation = DelayedCallKey();
    record->m_WaitsOnPoll = false;
    // The step's own reference. Script code inside MoveNext may stop this very coroutine, and
    // without it the record could be deleted while the call is still using it.
    ++record->m_RefCount;
    MonoException* exception = nullptr;
    bool keepRunning;
    if (record->m_MoveNextCode != nullptr)
    {
        keepRunning = reinterpret_cast<MoveNextThunk>(record->m_MoveNextCode)(record->m_CoroutineEnumerator, &exception);
    }
    else
    {
        MonoObject* thrown = nullptr;
        MonoObject* result = mono_runtime_invoke(record->m_MoveNext, record->m_CoroutineEnumerator, nullptr, &thrown);
        exception = reinterpret_cast<MonoException*>(thrown);
        // Without a thunk the result arrives as a boxed object. An exception, a null result or
        // anything other than a boolean counts as finished.
        keepRunning = thrown == nullptr && result != nullptr &&
                      mono_object_get_class(result) == mono_get_boolean_class() &&
                      *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
    }
    // Read before the release for the same reason as in CreateCoroutine. A count of 1 means that
    // only the step held the record, so it has just ended and must not be touched again.
    const int count = record->m_RefCount;
    CoroutineRecord::Release(record);
    if (count == 1)
        return;
    // No wait is queued after an exception, so the coroutine ends. One that waits for it is not
    // continued but let go by Release.
    if (exception != nullptr)
    {
        LogException(exception, ownerID);
        return;
    }
    if (!keepRunning)
    {
        // The waiter is stepped inside this step, without losing a frame. Both links are cut
        // beforehand: the waiter may set up a new wait while it runs, and Release would otherwise
        // find the old link and drop its reference twice.
        if (CoroutineRecord* waiting = record->m_ContinueWhenFinished)
        {
            waiting->m_WaitingFor = nullptr;
            record->m_ContinueWhenFinished = nullptr;
            if (waiting->m_Behaviour != nullptr)
                ProcessCoroutine(waiting);
            // Gives back the reference of the finished wait, after the step so that the waiter
            // stays alive through it.
            CoroutineRecord::Release(waiting);
        }
        return;
    }
    // The owner is gone if MoveNext stopped all coroutines of the behaviour; a new wait would then
    // continue something already stopped.
    MonoBehaviour* owner = record->m_Behaviour;
    if (owner == nullptr)
        return;

    MonoObject* current;
    if (record->m_CurrentCode != nullptr)
    {
        current = reinterpret_cast<CurrentThunk>(record->m_CurrentCode)(record->m_CoroutineEnumerator, &exception);
    }
    else
    {
        MonoObject* thrown = nullptr;
        current = mono_runtime_invoke(record->m_Current, record->m_CoroutineEnumerator, nullptr, &thrown);
        exception = reinterpret_cast<MonoException*>(thrown);
    }
    if (exception != nullptr)
    {
        LogException(exception, owner->GetInstanceID());
        return;
    }
    // A plain null yield waits for the next frame, as do values and objects of classes not
    // recognized below.
    if (current == nullptr)
    {
        QueueContinuation(record, 0.0f, kNextFrameMode);
        return;
    }

    MonoClass* klass = mono_object_get_class(current);
    // Every wait instruction is a class: a value (yield return 0) waits for the next frame.
    if (mono_class_is_valuetype(klass))
    {
        QueueContinuation(record, 0.0f, kNextFrameMode);
        return;
    }
    const MonoScriptClasses& classes = GetMonoScriptClasses();
    if (DerivesFrom(klass, classes.waitForSeconds))
    {
        // The delay is the first field of the WaitForSeconds object. A delay of 0 queues exactly
        // the same call as yielding null.
        QueueContinuation(record, ReadFirstField<float>(current), kNextFrameMode);
    }
    else if (DerivesFrom(klass, classes.waitForFixedUpdate))
    {
        QueueContinuation(record, 0.0f, DelayedCallManager::kRunFixedFrameRate);
    }
    else if (DerivesFrom(klass, classes.waitForEndOfFrame))
    {
        QueueContinuation(record, 0.0f, DelayedCallManager::kEndOfFrame);
    }
    else if (DerivesFrom(klass, classes.coroutine) && GetCoroutineRecordFromManaged(current) != nullptr)
    {
        CoroutineRecord* other = GetCoroutineRecordFromManaged(current);
        // An ended record can still be read here, because it stays parked for as long as its
        // managed Coroutine exists. There is nothing left to wait for, so this coroutine goes on
        // at once.
        if (other->m_DoneRunning)
        {
            ContinueCoroutine(owner, record);
        }
        else if (other->m_ContinueWhenFinished == nullptr)
        {
            // The link runs both ways so that either side can undo it when it ends first. The
            // reference is given back when the other coroutine finishes or ends, or when all
            // coroutines are stopped.
            other->m_ContinueWhenFinished = record;
            record->m_WaitingFor = other;
            ++record->m_RefCount;
        }
        else
        {
            // A record has room for one waiter. The second one gets no wait and no reference, so
            // it is not stepped again.
            LogStringObject("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                            "can wait for another coroutine!",
                            owner->GetInstanceID());
        }
    }
    else if (DerivesFrom(klass, classes.www) && ReadFirstField<WWW*>(current) != nullptr)
    {
        // The reference is for the download wait, which gives it back through Release. The flag
        // tells StopAllCoroutines to cancel the wait by owner, as there is no key.
        ++record->m_RefCount;
        record->m_WaitsOnPoll = true;
        WaitForDownload(ReadFirstField<WWW*>(current), &MonoBehaviour::ContinueCoroutine, owner, record,
                        &CoroutineRecord::Release);
    }
    else if (DerivesFrom(klass, classes.asyncOperation) && ReadFirstField<AsyncOperation*>(current) != nullptr)
    {
        AsyncOperation* operation = ReadFirstField<AsyncOperation*>(current);
        // An operation that is already done still costs one frame, unlike a finished coroutine,
        // which is passed without delay.
        if (operation->IsDone())
        {
            QueueContinuation(record, 0.0f, kNextFrameMode);
        }
        else if (!operation->HasCoroutineCallback())
        {
            ++record->m_RefCount;
            operation->SetCoroutineCallback(&MonoBehaviour::ContinueCoroutine, owner, record, &CoroutineRecord::Release);
            // The record keeps the operation alive so that Release can clear the callback on it.
            // Yielding the same operation again must not retain it twice; for a different one, the
            // new operation is retained and the old one released.
            if (record->m_AsyncOperation != operation)
            {
                operation->Retain();
                if (record->m_AsyncOperation != nullptr)
                    record->m_AsyncOperation->Release();
                record->m_AsyncOperation = operation;
            }
        }
        else
        {
            ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                              "asynchronous operation can only be yielded once.",
                              owner->GetInstanceID());
            // Unlike a second waiter on a coroutine, this one goes on in the next frame without
            // having waited for the operation.
            QueueContinuation(record, 0.0f, kNextFrameMode);
        }
    }
    else if (DerivesFrom(klass, classes.iPhoneKeyboard) && ReadFirstField<KeyboardInstance*>(current) != nullptr)
    {
        if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        {
            // Taken only when there is a manager to run the poll; the poll's clean-up gives it
            // back.
            ++record->m_RefCount;
            record->m_WaitsOnPoll = true;
            manager->CallDelayed(&ContinueWhenKeyboardShown, PPtr<Object>(owner), 0.0f, record, -1.0f,
                                 &CoroutineRecord::Release, kNextFrameMode);
        }
    }
    else
    {
        QueueContinuation(record, 0.0f, kNextFrameMode);
    }
}

// ---- engine messages ------------------------------------------------------------------------

bool MonoBehaviour::HandlesMessage(Object* receiver, int messageID, MessageData&)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    // The method table holds the fixed methods first and then one slot for each message ID, hence
    // the offset. An empty slot means that the script does not handle the message.
    return behaviour->GetInstance() != nullptr && behaviour->GetMethod(kMethodsFixedCount + messageID) != nullptr;
}

void MonoBehaviour::HandleMessage(Object* receiver, int messageID, MessageData& data)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    MonoObject* instance = behaviour->GetInstance();
    MonoMethod* method = behaviour->GetMethod(kMethodsFixedCount + messageID);
    if (instance == nullptr || method == nullptr)
        return;
    // Whether a disabled behaviour still receives a message is decided by the message's own
    // options.
    if (!behaviour->GetEnabled() &&
        (GetMessageHandler().CopyMessageIdentifier(messageID).options & MessageIdentifier::kDontSendToDisabled))
        return;

    const MonoScriptClasses& classes = GetMonoScriptClasses();
    void* arguments[1] = {nullptr};
    // Values live here while the call runs.
    std::int32_t intValue = 0;
    MonoBoolean boolValue = 0;
    float floatValue = 0.0f;
    // A handler without a parameter is called as well, and the data is dropped.
    if (ParameterCount(method) == 1)
    {
        MonoType* parameterType = FirstParameterType(method);
        const int parameterCode = mono_type_get_type(parameterType);
        // Engine value types made of one 32-bit value (a NetworkPlayer, the network enums) take an
        // integer message by address, as primitives do.
        std::uint32_t alignment = 0;
        // Selects how the value travels: by address for primitives and for 4-byte value types
        // receiving an integer, boxed for the rest.
        const bool byValue = IsPrimitiveTypeCode(parameterCode) ||
                             (parameterCode == MONO_TYPE_VALUETYPE && data.type == kIntParameterClass &&
                              mono_class_value_size(mono_class_from_mono_type(parameterType), &alignment) == 4);
        if (data.type == kIntParameterClass || data.type == kBoolParameterClass || data.type == kFloatParameterClass)
        {
            // A value reaches a primitive parameter by address and anything else (object) boxed.
            MonoClass* boxClass;
            void* value;
            if (data.type == kIntParameterClass)
            {
                intValue = data.GetData<std::int32_t>();
                value = &intValue;
                boxClass = classes.int32;
            }
            else if (data.type == kBoolParameterClass)
            {
                boolValue = data.GetData<bool>() ? 1 : 0;
                value = &boolValue;
                boxClass = classes.boolean;
            }
            else
            {
                floatValue = data.GetData<float>();
                value = &floatValue;
                boxClass = classes.single;
            }
            // An int 5 for an int parameter is passed as the address of the local; for an object
            // parameter it becomes a new boxed Int32.
            arguments[0] = byValue ? value : static_cast<void*>(mono_value_box(mono_domain_get(), boxClass, value));
        }
        else if (data.type == kCollisionParameterClass)
        {
            arguments[0] = CollisionToScripting(data.GetData<void*>());
        }
        else if (data.type == kManagedObjectParameterClass)
        {
            MonoObject* object = data.GetData<MonoObject*>();
            MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
            // Null fits any parameter here. Unlike DerivesFrom, this test also accepts an
            // interface that the object implements.
            if (object != nullptr && !mono_class_is_subclass_of(mono_object_get_class(object), parameterClass, true))
            {
                ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                               "match %s.",
                                               mono_method_get_name(method),
                                               mono_class_get_name(mono_object_get_class(object)),
                                               mono_class_get_name(parameterClass)),
                                  behaviour->GetInstanceID());
                return;
            }
            arguments[0] = object;
        }
        else if (byValue)
        {
            // An engine-object message cannot reach a value parameter (the cache check refuses it).
            return;
        }
        else
        {
            arguments[0] = ObjectToScripting(data.GetData<Object*>());
        }
    }

    MonoObject* thrown = nullptr;
    // The count is tested again because a handler without a parameter must get no argument array.
    MonoObject* result = mono_runtime_invoke(method, instance, ParameterCount(method) == 1 ? arguments : nullptr, &thrown);
    if (thrown != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(thrown), behaviour->GetInstanceID());
        return;
    }
    if (result != nullptr)
        behaviour->CreateCoroutine(method, result);
}
