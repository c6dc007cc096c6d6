#pragma once
// Zeroing the calling thread's stack below the caller, where finished calls left their frames.
// The script runtime's collector scans every attached thread's stack conservatively; what a
// frame leaves unwritten still holds the addresses of the calls before it, among them script
// objects. Such a leftover keeps an object alive in one run and not in the next, depending on
// what else (waits, wake-ups, a loop turned once more) happened to overwrite it meanwhile.

#include <cstddef>

// The bytes below the caller that ClearStackBelowCaller clears at most.
const size_t kClearedStackSize = 262144;

// Bytes of the calling thread's stack below the caller that may be cleared; kClearedStackSize
// where the thread cannot tell.
size_t StackRoomBelowCaller();

// Clears kClearedStackSize bytes below the caller, or the room given where that is less (as in
// instrumented builds with their larger frames).
void ClearStackBelowCaller(size_t room);
