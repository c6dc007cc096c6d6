#pragma once
// Memory sources engine objects are produced with and freed through: the C heap by default,
// or scratch memory from a BlockArena that is reclaimed all at once.

#include <cstdint>

class BlockArena;

class BaseAllocator
{
public:
    virtual ~BaseAllocator() = 0;
    virtual void* Allocate(std::uint32_t size) = 0;
    virtual std::uint32_t GetAllocatedMemorySize() const { return 0; }
    virtual std::uint32_t GetAllocatorSizeTotalUsed() const { return 0; }
    virtual void Deallocate(void* p) = 0;
    virtual std::uint32_t GetReservedSizeTotal() const { return 0; }
    virtual std::uint32_t GetPtrSize(const void* p) const = 0;
    virtual int CheckIntegrity() = 0;
    virtual std::uint32_t GetAllocationCount() const { return 0; }
    virtual std::uint32_t GetLargestAllocation() const { return 0; }
};

// malloc and free.
class VemtaDefaultAllocator : public BaseAllocator
{
public:
    void* Allocate(std::uint32_t size) override;
    void Deallocate(void* p) override;
    std::uint32_t GetPtrSize(const void* p) const override { return 0; }
    int CheckIntegrity() override { return 1; }
};

// Scratch memory from an arena (not owned); Deallocate does nothing, the arena's reset reclaims it.
class TemporaryAllocator : public BaseAllocator
{
public:
    explicit TemporaryAllocator(BlockArena& arena) : m_Arena(&arena) {}
    void* Allocate(std::uint32_t size) override;
    void Deallocate(void* p) override {}
    std::uint32_t GetPtrSize(const void* p) const override { return 0; }
    int CheckIntegrity() override { return 1; }

private:
    BlockArena* m_Arena;
};

// The global default allocator, usable from any static initialiser.
VemtaDefaultAllocator& GetDefaultAllocator();
