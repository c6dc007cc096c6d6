/*
 * Creates the node pool on demand and decides whether it or the heap serves a node.
 */
#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include <cstddef>

NodePool::NodePool(bool threadCheck, const char* name, std::uint32_t bubbleSize)
    : m_ThreadCheck(threadCheck), m_Name(name), m_BubbleSize(bubbleSize)
{
}

NodePool::~NodePool() {}

bool NodePool::PoolServes(size_t nodeSize, size_t nodeAlignment) const
{
    // Blocks follow each other without padding, so their size must be a multiple of the alignment:
    // 24 suits 8 but not 16.
    return m_Pool != nullptr && nodeSize <= m_Pool->GetBlockSize() && nodeAlignment <= alignof(std::max_align_t) &&
           m_Pool->GetBlockSize() % nodeAlignment == 0;
}

MemoryPool* NodePool::PoolForNode(size_t nodeSize, size_t nodeAlignment)
{
    if (m_Pool == nullptr)
        m_Pool.reset(new MemoryPool(m_ThreadCheck, m_Name, static_cast<std::uint32_t>(nodeSize), m_BubbleSize));
    return PoolServes(nodeSize, nodeAlignment) ? m_Pool.get() : nullptr;
}
