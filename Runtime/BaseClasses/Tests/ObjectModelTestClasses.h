#pragma once
// Small registered classes and a counting allocator shared by the object-model tests.
// Their class IDs (185..199) are free in the engine's class list; several are numbered below
// their bases so that registration has to pull the bases in first.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/BaseAllocator.h"

#include <atomic>
#include <cstdlib>

class TestRoot : public EditorExtension
{
    REGISTER_DERIVED_ABSTRACT_CLASS(TestRoot, EditorExtension, 195)
public:
    explicit TestRoot(BaseAllocator* allocator) : EditorExtension(allocator) {}
    virtual int Depth() const = 0;
};

class TestMiddle : public TestRoot
{
    REGISTER_DERIVED_CLASS(TestMiddle, TestRoot, 190)
public:
    explicit TestMiddle(BaseAllocator* allocator) : TestRoot(allocator) {}
    int Depth() const override { return 1; }
};

class TestLeaf : public TestMiddle
{
    REGISTER_DERIVED_CLASS(TestLeaf, TestMiddle, 185)
public:
    explicit TestLeaf(BaseAllocator* allocator) : TestMiddle(allocator) {}
    int Depth() const override { return 2; }
};

// Unrelated to the TestRoot family.
class TestOther : public Object
{
    REGISTER_DERIVED_CLASS(TestOther, Object, 188)
public:
    explicit TestOther(BaseAllocator* allocator) : Object(allocator) {}
};

class TestNamed : public NamedObject
{
    REGISTER_DERIVED_CLASS(TestNamed, NamedObject, 187)
public:
    explicit TestNamed(BaseAllocator* allocator) : NamedObject(allocator) {}
};

class TestGlobalManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TestGlobalManager, GlobalGameManager, 186)
public:
    explicit TestGlobalManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}
};

class TestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(TestLevelManager, LevelGameManager, 189)
public:
    explicit TestLevelManager(BaseAllocator* allocator) : LevelGameManager(allocator) {}
};

// Registers the classes above, the engine's base classes and the manager stand-ins once per
// process, with the registration wrappers called in a scrambled order.
void RegisterObjectModelTestClasses();

// Runs body in a new process of this test program, which starts from the state static
// initialisation leaves; fails when the process fails any check. For tests that change
// process-wide state for good (the class callbacks, the instance-ID counter).
void ExpectInFreshProcess(void (*body)());

// Counts what passes through it; memory comes from the C heap.
class CountingAllocator : public BaseAllocator
{
public:
    void* Allocate(std::uint32_t size) override
    {
        ++allocations;
        lastSize = size;
        return std::malloc(size);
    }
    void Deallocate(void* p) override
    {
        ++deallocations;
        std::free(p);
    }
    std::uint32_t GetPtrSize(const void*) const override { return 0; }
    int CheckIntegrity() override { return 1; }

    std::atomic<int> allocations{0};
    std::atomic<int> deallocations{0};
    std::uint32_t lastSize = 0;
};
