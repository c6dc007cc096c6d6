#pragma once
// DynamicArray: the engine's growable array of plain values. Besides owning its storage it can
// view memory it does not own (a range of a resource image, filled by the binary reader without
// copying); a view keeps the owner of that memory alive and turns into an owned copy on growth.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class DynamicArray
{
    static_assert(std::is_trivially_copyable<T>::value, "DynamicArray holds plain values");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    DynamicArray() : m_Data(nullptr), m_Size(0), m_Capacity(0) {}
    DynamicArray(const DynamicArray& other) : DynamicArray() { assign(other.begin(), other.end()); }
    DynamicArray(DynamicArray&& other) noexcept : DynamicArray() { swap(other); }
    ~DynamicArray() { ReleaseStorage(); }

    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        DynamicArray moved(std::move(other));
        swap(moved);
        return *this;
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    // False while the array views memory it does not own.
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& back() { return m_Data[m_Size - 1]; }

    void reserve(size_t count)
    {
        if (count > capacity() || !owns_data())
            Reallocate(count > m_Size ? count : m_Size);
    }
    // New elements are value-initialised (zero for numbers).
    void resize(size_t count)
    {
        if (count > capacity() || !owns_data())
            Reallocate(count > capacity() ? count : capacity());
        if (count > m_Size)
            memset(static_cast<void*>(m_Data + m_Size), 0, (count - m_Size) * sizeof(T));
        m_Size = count;
    }
    void push_back(const T& value)
    {
        if (m_Size == capacity() || !owns_data())
        {
            const T copy = value;  // value may live in the storage being replaced
            Reallocate(m_Size == 0 ? 1 : m_Size * 2);
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }
    // Empties the array; owned storage is kept, a view is dropped.
    void clear()
    {
        if (!owns_data())
            ReleaseStorage();
        m_Size = 0;
    }
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (count > capacity() || !owns_data())
        {
            DynamicArray fresh;
            fresh.Reallocate(count);
            if (count != 0)
                memcpy(static_cast<void*>(fresh.m_Data), first, count * sizeof(T));
            fresh.m_Size = count;
            swap(fresh);
            return;
        }
        if (count != 0)
            memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
        m_Size = count;
    }
    // Makes the array a view of count elements at data, owned elsewhere; keepAlive holds that
    // owner until the view is dropped or copied into owned storage.
    void assign_external(T* data, size_t count, std::shared_ptr<const void> keepAlive)
    {
        ReleaseStorage();
        m_Data = data;
        m_Size = count;
        m_Capacity = count | kNotOwnedBit;
        m_KeepAlive = std::move(keepAlive);
    }
    void swap(DynamicArray& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
        m_KeepAlive.swap(other.m_KeepAlive);
    }

private:
    static constexpr size_t kNotOwnedBit = ~(~static_cast<size_t>(0) >> 1);

    void Reallocate(size_t count)
    {
        if (count > (kNotOwnedBit - 1) / sizeof(T))
            throw std::bad_alloc();
        T* storage = nullptr;
        if (count != 0)
        {
            storage = static_cast<T*>(std::malloc(count * sizeof(T)));
            if (storage == nullptr)
                throw std::bad_alloc();
            if (m_Size != 0)
                memcpy(static_cast<void*>(storage), m_Data, m_Size * sizeof(T));
        }
        const size_t size = m_Size;
        ReleaseStorage();
        m_Data = storage;
        m_Size = size;
        m_Capacity = count;
    }
    void ReleaseStorage()
    {
        if (owns_data())
            std::free(m_Data);
        m_KeepAlive.reset();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_Data;
    size_t m_Size;
    // Top bit set: m_Data is a view of memory owned by m_KeepAlive.
    size_t m_Capacity;
    std::shared_ptr<const void> m_KeepAlive;
};
