#pragma once
// The runtime's per-thread state switch. Native code that calls into the runtime from outside managed
// code (a collection, or an internal call, which runs in the runtime's blocking state) must hold the
// thread in the managed-code state: a runtime lock that has to wait, taken from the blocking state,
// aborts the process.

extern "C" {
// Exported by the runtime, not declared in its headers. Entering answers no cookie (and changes
// nothing) when the thread already is in the managed-code state.
void* mono_threads_enter_gc_unsafe_region(void** stackData);
void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackData);
}

// Holds the calling thread in the managed-code state for its lifetime.
class ScopedManagedCodeState
{
public:
    ScopedManagedCodeState() : m_Cookie(mono_threads_enter_gc_unsafe_region(&m_StackData)) {}
    ~ScopedManagedCodeState() { mono_threads_exit_gc_unsafe_region(m_Cookie, &m_StackData); }
    ScopedManagedCodeState(const ScopedManagedCodeState&) = delete;
    ScopedManagedCodeState& operator=(const ScopedManagedCodeState&) = delete;

private:
    void* m_StackData = nullptr;
    void* m_Cookie;
};
