/*
 * Backs the allocator interface with the C heap or with a borrowed arena, and hands out the shared
 * heap allocator.
 */
#include "Runtime/Utilities/BaseAllocator.h"

#include "Runtime/Utilities/BlockArena.h"

#include <cstdlib>

BaseAllocator::~BaseAllocator() {}

void* VemtaDefaultAllocator::Allocate(std::uint32_t size)
{
    return std::malloc(size);
}

void VemtaDefaultAllocator::Deallocate(void* p)
{
    std::free(p);
}

void* TemporaryAllocator::Allocate(std::uint32_t size)
{
    // The address is a multiple of 4, with no stronger alignment promised.
    return m_Arena->Allocate(size, 4);
}

VemtaDefaultAllocator& GetDefaultAllocator()
{
    // Never destroyed: objects freed by late static destructors still find it.
    static VemtaDefaultAllocator* allocator = new VemtaDefaultAllocator();
    return *allocator;
}
