#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>

#include <cstdlib>

#include "Runtime/Misc/StackClearing.h"

namespace
{
// What the script runtime protects at the bottom of the stack of each thread attached to it: from one
// page above the stack's end, 32 KB.
const size_t kPage = 4096;
const size_t kRuntimeGuardBytes = 8 * kPage;

// A stretch just above the runtime's zone, as a call that went that deep leaves it: the clear
// must reach it, or a later frame laid over it would hand its stale words to the collector.
const size_t kAboveGuardOffset = 2048;
const size_t kAboveGuardBytes = 4096;
const char kLeftover = 0x5a;

size_t LeftoverBytes(const volatile char* stretch)
{
    size_t left = 0;
    for (size_t i = 0; i < kAboveGuardBytes; ++i)
        left += stretch[i] == kLeftover;
    return left;
}

// Protects the runtime's zone on the calling thread's stack, leaves words just above it, clears and
// answers what it saw: 0 cleared down to the zone, 3 when the thread had room for a whole clear
// (nothing near the end was tried), 4 when the words above the zone were left.
void* ClearOnAThreadGuardedAsTheRuntimeGuardsIt(void* result)
{
    pthread_attr_t attributes;
    void* end = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0 ||
        pthread_attr_getstack(&attributes, &end, &size) != 0)
        std::_Exit(2);
    pthread_attr_destroy(&attributes);
    char* guard = static_cast<char*>(end) + kPage;
    if (mprotect(guard, kRuntimeGuardBytes, PROT_NONE) != 0)
        std::_Exit(2);
    // Far below this frame: the thread's stack is mapped there, and nothing else uses it now.
    volatile char* aboveGuard = guard + kRuntimeGuardBytes + kAboveGuardOffset;
    for (size_t i = 0; i < kAboveGuardBytes; ++i)
        aboveGuard[i] = kLeftover;
    const size_t room = StackRoomBelowCaller();
    ClearStackBelowCaller(room);
    mprotect(guard, kRuntimeGuardBytes, PROT_READ | PROT_WRITE);
    if (room >= kClearedStackSize)
        *static_cast<int*>(result) = 3;
    else
        *static_cast<int*>(result) = LeftoverBytes(aboveGuard) == 0 ? 0 : 4;
    return nullptr;
}

// Runs the clear on a thread of the given stack size; the exit status is the thread's answer, 1 when
// no such thread could be made.
void ClearOnAThreadWithStack(size_t stackSize)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    int result = 1;
    if (pthread_create(&thread, &attributes, &ClearOnAThreadGuardedAsTheRuntimeGuardsIt, &result) != 0)
        std::_Exit(1);
    pthread_join(thread, nullptr);
    std::_Exit(result);
}
}  // namespace

// A thread with less stack than a whole clear (the loading thread in a build whose thread-local data
// takes most of its stack) clears down to near its end: what calls left just above the runtime's
// protected zone is cleared, and the zone itself stays untouched, where a write would be taken for a
// stack overflow.
TEST(StackClearing, ClearingNearTheStackEndReachesTheRuntimesGuardAndLeavesItAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t stackSize : {size_t(160 * 1024), size_t(224 * 1024)})
    {
        SCOPED_TRACE(stackSize);
        EXPECT_EXIT(ClearOnAThreadWithStack(stackSize), ::testing::ExitedWithCode(0), "");
    }
}
