#pragma once
// Binds a managed method declared without a body (an internal call) to its native function, by the
// name "VemtaEngine.<Class>::<method>" (or with its signature for overloads), and remembers the name
// so that the set of registered internal calls can be checked against the engine assembly.
//
// One line per binding, in the binding file's RegisterBindings_<Group>():
//
//     RegisterInternalCall<&Transform_CUSTOM_INTERNAL_get_position>("VemtaEngine.Transform::INTERNAL_get_position");
//
// Engine state belongs to the main thread, so the registered function runs only there: called from any
// other thread (a thread a script started, the loading thread) it raises the managed exception
// "Transform.get_position can only be called from the main thread." before it touches anything, and
// returns 0, false or null. A binding that touches no engine state (logging, pure math) or that only
// queues its work for the main thread (the finalizer's releases) registers with
// RegisterThreadSafeInternalCall<&Function>(name) instead.
//
// Bindings are registered as the runtime's own internal calls are: the runtime calls them straight
// from managed code, in the managed-code state, with no switch of thread state on the way in and out
// (a switch each way cost more than most bindings do). Creating objects, arrays and strings and raising
// exceptions need that state; in the native-code state a runtime lock that had to wait aborted the
// process. The runtime suspends such a thread by signal for a collection, so a long native wait inside
// a binding stays safe.

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Mono/MonoUtility.h"

namespace InternalCallRegistration
{
void Register(const char* name, const void* function);
// "<Class>.<member> can only be called from the main thread." for the internal-call name.
const char* MakeMainThreadMessage(const char* name);
void RaiseNotOnMainThread(const char* message);

template <auto Function>
struct MainThreadOnly;

template <class Result, class... Arguments, Result (*Function)(Arguments...)>
struct MainThreadOnly<Function>
{
    static const char* message;

    static Result Call(Arguments... arguments)
    {
        if (!IsMainThread())
        {
            RaiseNotOnMainThread(message);
            if constexpr (!std::is_void<Result>::value)
                return Result();
            else
                return;
        }
        return Function(arguments...);
    }
};

template <class Result, class... Arguments, Result (*Function)(Arguments...)>
const char* MainThreadOnly<Function>::message = nullptr;
}

template <auto Function>
void RegisterInternalCall(const char* name)
{
    typedef InternalCallRegistration::MainThreadOnly<Function> Checked;
    if (Checked::message == nullptr)
        Checked::message = InternalCallRegistration::MakeMainThreadMessage(name);
    InternalCallRegistration::Register(name, reinterpret_cast<const void*>(&Checked::Call));
}

template <auto Function>
void RegisterThreadSafeInternalCall(const char* name)
{
    InternalCallRegistration::Register(name, reinterpret_cast<const void*>(Function));
}

// Every binding goes through one of the two templates above, so none can skip the thread check by
// accident.
void RegisterInternalCall(const char* name, const void* function) = delete;

// For a thread-safe binding with a part that only the main thread may do: false, with the main-thread
// exception raised for the named internal call, on any other thread.
//     if (!RequireMainThread("VemtaEngine.ScriptableObject::.ctor")) return;
bool RequireMainThread(const char* internalCallName);

bool IsInternalCallRegistered(const std::string& name);
std::vector<std::string> GetRegisteredInternalCallNames();
