#pragma once
// Pointer-bump scratch memory carved from large heap blocks; never freed piece by piece, only
// reset as a whole. The frame arena is the main thread's per-frame instance.

#include <cstddef>
#include <new>
#include <vector>

class BlockArena
{
public:
    enum { kDefaultBlockSize = 131072 };

    explicit BlockArena(size_t defaultBlockSize = kDefaultBlockSize);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // alignment must be a power of two; null (and a logged error) when it is not or memory runs out.
    void* Allocate(size_t size, size_t alignment);
    // Appends a block of max(size, default block size) bytes; false (logged) when the heap refuses.
    bool AppendBlock(size_t size);
    // Frees every block but the first (every block when freeAll) and rewinds the one kept.
    void Reset(bool freeAll);

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetDefaultBlockSize() const { return m_DefaultBlockSize; }
    // Size of the block at index and bytes handed out from it so far (including padding).
    size_t GetBlockSize(size_t index) const { return m_Blocks[index].size; }
    size_t GetBlockUsed(size_t index) const { return m_Blocks[index].position - m_Blocks[index].start; }

private:
    struct Block
    {
        char* start;
        char* position;
        size_t size;
    };
    std::vector<Block> m_Blocks;
    size_t m_DefaultBlockSize;
};

// The per-frame arena (131072-byte blocks), reset by the player loop at the end of every frame.
BlockArena& GetFrameArena();

// Standard-container allocator over an arena (the frame arena by default): deallocation does
// nothing, memory comes back when the arena is reset.
template <class T>
class BlockArenaAllocator
{
public:
    typedef T value_type;

    BlockArenaAllocator() : m_Arena(&GetFrameArena()) {}
    explicit BlockArenaAllocator(BlockArena& arena) : m_Arena(&arena) {}
    template <class U>
    BlockArenaAllocator(const BlockArenaAllocator<U>& other) : m_Arena(other.GetArena()) {}

    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* p = m_Arena->Allocate(n * sizeof(T), alignof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T*, size_t) {}

    BlockArena* GetArena() const { return m_Arena; }

private:
    BlockArena* m_Arena;
};

template <class T, class U>
bool operator==(const BlockArenaAllocator<T>& a, const BlockArenaAllocator<U>& b) { return a.GetArena() == b.GetArena(); }
template <class T, class U>
bool operator!=(const BlockArenaAllocator<T>& a, const BlockArenaAllocator<U>& b) { return a.GetArena() != b.GetArena(); }

template <class T>
using FrameArenaVector = std::vector<T, BlockArenaAllocator<T> >;
