/*
 * Hands out memory by advancing a position inside the last heap block, and appends a new block
 * when the request does not fit. Single allocations are not returned; Reset rewinds or frees the
 * blocks together, which invalidates every pointer handed out before.
 */
#include "Runtime/Utilities/BlockArena.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <cstdlib>

BlockArena::BlockArena(size_t defaultBlockSize) : m_DefaultBlockSize(defaultBlockSize)
{
}

BlockArena::~BlockArena()
{
    Reset(true);
}

bool BlockArena::AppendBlock(size_t size)
{
    // A request larger than the default gets a block of its own size.
    size_t blockSize = size > m_DefaultBlockSize ? size : m_DefaultBlockSize;
    char* storage = static_cast<char*>(std::malloc(blockSize));
    if (storage == nullptr)
    {
        ErrorString("out of memory!");
        return false;
    }
    Block block = {storage, storage, blockSize};
    m_Blocks.push_back(block);
    return true;
}

void* BlockArena::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
    {
        ErrorString("Block arena alignment must be a power of two");
        return nullptr;
    }
    // Keeps the later sums of size and padding, which is at most alignment - 1, from wrapping
    // around.
    if (size > SIZE_MAX - alignment)
    {
        ErrorString("out of memory!");
        return nullptr;
    }

    // Only the last block is tried; room left in earlier ones stays unused until a reset.
    if (!m_Blocks.empty())
    {
        Block& last = m_Blocks.back();
        std::uintptr_t position = reinterpret_cast<std::uintptr_t>(last.position);
        // Distance to the next aligned address: for alignment 8, a position ending in 5 needs 3
        // bytes. The outer mask turns the 8 of an already aligned position into 0.
        size_t padding = static_cast<size_t>((alignment - (position & (alignment - 1))) & (alignment - 1));
        size_t room = last.size - static_cast<size_t>(last.position - last.start);
        if (padding + size <= room)
        {
            char* result = last.position + padding;
            last.position = result + size;
            return result;
        }
    }

    // malloc's storage is aligned for any fundamental type; larger alignments need padding room.
    size_t extra = alignment > alignof(std::max_align_t) ? alignment - 1 : 0;
    if (!AppendBlock(size + extra))
        return nullptr;
    Block& block = m_Blocks.back();
    std::uintptr_t position = reinterpret_cast<std::uintptr_t>(block.position);
    size_t padding = static_cast<size_t>((alignment - (position & (alignment - 1))) & (alignment - 1));
    char* result = block.position + padding;
    block.position = result + size;
    return result;
}

void BlockArena::Reset(bool freeAll)
{
    if (m_Blocks.empty())
        return;
    // Keeping the first block lets the next round of allocations start without going back to the
    // heap.
    size_t keep = freeAll ? 0 : 1;
    for (size_t i = keep; i < m_Blocks.size(); ++i)
        std::free(m_Blocks[i].start);
    m_Blocks.resize(keep);
    if (freeAll)
        m_Blocks.shrink_to_fit();
    else
        m_Blocks[0].position = m_Blocks[0].start;
}

BlockArena& GetFrameArena()
{
    static BlockArena frameArena(BlockArena::kDefaultBlockSize);
    return frameArena;
}
