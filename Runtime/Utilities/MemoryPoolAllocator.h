#pragma once
// Standard-container node allocation from a MemoryPool whose block size is the real node type's
// size on this build: the pool is created by the first single-node allocation it serves.

#include "Runtime/Utilities/MemoryPool.h"

#include <memory>
#include <new>

class NodePool
{
public:
    NodePool(bool threadCheck, const char* name, std::uint32_t bubbleSize);
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // The pool for nodes of nodeSize bytes: created with that block size on first use; null when
    // the existing pool's blocks cannot hold such a node at its alignment (the heap serves it).
    MemoryPool* PoolForNode(size_t nodeSize, size_t nodeAlignment);
    bool PoolServes(size_t nodeSize, size_t nodeAlignment) const;
    MemoryPool* GetPool() const { return m_Pool.get(); }

private:
    bool m_ThreadCheck;
    const char* m_Name;
    std::uint32_t m_BubbleSize;
    std::unique_ptr<MemoryPool> m_Pool;
};

template <class T>
class MemoryPoolAllocator
{
public:
    typedef T value_type;

    explicit MemoryPoolAllocator(NodePool& nodePool) : m_NodePool(&nodePool) {}
    template <class U>
    MemoryPoolAllocator(const MemoryPoolAllocator<U>& other) : m_NodePool(other.GetNodePool()) {}

    T* allocate(size_t n)
    {
        if (n == 1)
        {
            if (MemoryPool* pool = m_NodePool->PoolForNode(sizeof(T), alignof(T)))
            {
                void* p = pool->AllocateBlock();
                if (p == nullptr)
                    throw std::bad_alloc();
                return static_cast<T*>(p);
            }
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        if (n == 1 && m_NodePool->PoolServes(sizeof(T), alignof(T)))
            m_NodePool->GetPool()->Deallocate(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    NodePool* GetNodePool() const { return m_NodePool; }

private:
    NodePool* m_NodePool;
};

template <class T, class U>
bool operator==(const MemoryPoolAllocator<T>& a, const MemoryPoolAllocator<U>& b) { return a.GetNodePool() == b.GetNodePool(); }
template <class T, class U>
bool operator!=(const MemoryPoolAllocator<T>& a, const MemoryPoolAllocator<U>& b) { return a.GetNodePool() != b.GetNodePool(); }
