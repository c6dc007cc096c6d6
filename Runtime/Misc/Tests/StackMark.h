#pragma once
// Tests of what finished calls leave on a thread's stack.

#include <pthread.h>

#include <cstddef>
#include <cstring>

// A marked stretch of the calling thread's stack deep below the caller, as script calls leave
// the addresses of the objects they touched in frames that later calls may or may not overwrite.
class StackMark
{
public:
    static const size_t kDepth = 65536;
    static const size_t kMarkedSize = 4096;
    static const char kMark = 0x5a;

    // The marked bytes are the deepest of a large frame: the shallow calls made between marking
    // and counting do not reach them.
    __attribute__((noinline)) void Mark()
    {
        char frame[kDepth];
        std::memset(frame, kMark, kMarkedSize);
        asm volatile("" : : "r"(frame) : "memory");
        m_Marked = frame;
        pthread_attr_t attributes;
        void* low = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            pthread_attr_getstack(&attributes, &low, &size);
            pthread_attr_destroy(&attributes);
        }
        m_OnThreadStack = frame >= static_cast<char*>(low) && frame + kDepth <= static_cast<char*>(low) + size;
    }

    // Whole eight-byte runs still marked: a single byte may equal the mark by chance.
    size_t MarkedLeft() const
    {
        const volatile char* marked = m_Marked;
        size_t left = 0;
        for (size_t run = 0; run + 8 <= kMarkedSize; run += 8)
        {
            bool whole = true;
            for (size_t i = run; i < run + 8; ++i)
                whole = whole && marked[i] == kMark;
            left += whole;
        }
        return left;
    }

    bool OnThreadStack() const { return m_OnThreadStack; }

private:
    const char* m_Marked = nullptr;
    bool m_OnThreadStack = false;
};
