#pragma once
// Full memory fence: writes before it are visible to other threads before writes after it.

#include <atomic>

inline void MemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
