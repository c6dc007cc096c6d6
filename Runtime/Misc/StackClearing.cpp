#include "Runtime/Misc/StackClearing.h"

#include <alloca.h>
#include <pthread.h>

#include <cstdint>
#include <cstring>

namespace
{
// Left out of the address checker: its guard zones around the arrays would stay unwritten.
__attribute__((noinline, no_sanitize_address)) void ClearWholeSize()
{
    char dead[kClearedStackSize];
    std::memset(dead, 0, sizeof(dead));
    asm volatile("" : : "r"(dead) : "memory");
}

__attribute__((noinline, no_sanitize_address)) void ClearWithin(size_t size)
{
    char* dead = static_cast<char*>(alloca(size));
    std::memset(dead, 0, size);
    asm volatile("" : : "r"(dead) : "memory");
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
    if (room >= kClearedStackSize)
        ClearWholeSize();
    else if (room > 0)
        ClearWithin(room);
}
