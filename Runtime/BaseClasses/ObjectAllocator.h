#pragma once
// Standard-container allocation through the BaseAllocator an object was produced with, so that
// an object's strings and lists live in the same memory source as the object itself.

#include "Runtime/Utilities/BaseAllocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

template <class T>
class ObjectAllocator
{
public:
    typedef T value_type;

    explicit ObjectAllocator(BaseAllocator* allocator) : m_Allocator(allocator) {}
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>& other) : m_Allocator(other.GetBaseAllocator()) {}

    T* allocate(std::size_t n)
    {
        if (n > UINT32_MAX / sizeof(T))
            throw std::bad_alloc();
        void* p = m_Allocator->Allocate(static_cast<std::uint32_t>(n * sizeof(T)));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { m_Allocator->Deallocate(p); }

    BaseAllocator* GetBaseAllocator() const { return m_Allocator; }

    template <class U>
    bool operator==(const ObjectAllocator<U>& other) const { return m_Allocator == other.GetBaseAllocator(); }
    template <class U>
    bool operator!=(const ObjectAllocator<U>& other) const { return m_Allocator != other.GetBaseAllocator(); }

private:
    BaseAllocator* m_Allocator;
};
