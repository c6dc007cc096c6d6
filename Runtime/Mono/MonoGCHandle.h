#pragma once
// GC handles that keep managed objects alive (strong, pinned) or only follow them (weak), straight
// onto the managed runtime's embedding interface.

#include <cstdint>
#include <mono/metadata/object.h>

inline std::uint32_t CreateStrongGCHandle(MonoObject* object)
{
    return mono_gchandle_new(object, 1);
}

// A weak handle that tracks resurrection: its target stays readable until the object is freed.
inline std::uint32_t CreateWeakGCHandle(MonoObject* object)
{
    return mono_gchandle_new_weakref(object, 1);
}

inline MonoObject* GetGCHandleTarget(std::uint32_t handle)
{
    return mono_gchandle_get_target(handle);
}

inline void FreeGCHandle(std::uint32_t handle)
{
    mono_gchandle_free(handle);
}
