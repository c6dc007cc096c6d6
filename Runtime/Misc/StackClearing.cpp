#include "Runtime/Misc/StackClearing.h"

#include <alloca.h>
#include <pthread.h>

#include <cstdint>

namespace
{
// Plain stores, no call: a callee's frame (memset's, or a sanitizer's hook of it) would lie below the
// cleared bytes, whose end may be right above the runtime's protected zone. Left out of the
// sanitizers, which would otherwise add such calls or guard zones of their own.
__attribute__((noinline, no_sanitize_address, no_sanitize_thread)) void ClearWithin(size_t size)
{
    volatile std::uintptr_t* dead = static_cast<volatile std::uintptr_t*>(alloca(size));
    for (size_t word = 0; word < size / sizeof(std::uintptr_t); ++word)
        dead[word] = 0;
}
} // namespace

__attribute__((noinline)) size_t StackRoomBelowCaller()
{
    // The script runtime protects the lowest part of the stack of every thread attached to it (a page
    // above the end, then 32 KB), so that it catches an overflow there: a write into it is a fault the
    // runtime takes for a stack overflow, and it then drops the protection. The clear stays above it,
    // and reaches down to it: calls may have written anything above it. The last kilobyte covers the
    // clear's own frames, which lie below this one.
    const size_t kPage = 4096;
    const size_t kRuntimeGuardBytes = 32768;
    const size_t kClearingFramesBytes = 1024;
    const size_t kMarginAboveStackEnd = kPage + kRuntimeGuardBytes + kClearingFramesBytes;
    size_t room = kClearedStackSize;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        void* stackEnd = nullptr;
        size_t stackSize = 0;
        if (pthread_attr_getstack(&attributes, &stackEnd, &stackSize) == 0)
        {
            const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            const std::uintptr_t limit = reinterpret_cast<std::uintptr_t>(stackEnd) + kMarginAboveStackEnd;
            room = here > limit ? static_cast<size_t>(here - limit) : 0;
        }
        pthread_attr_destroy(&attributes);
    }
    return room;
}

__attribute__((noinline)) void ClearStackBelowCaller(size_t room)
{
    if (room > 0)
        ClearWithin(room < kClearedStackSize ? room : kClearedStackSize);
}
