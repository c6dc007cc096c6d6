#pragma once
// An open-addressing hash map with linear probing for integer-like keys that arrive in runs
// (identifiers handed out one after another). The key traits turn a key into 32 bits in which
// neighbours of a run are neighbours; the map keeps each group of sixteen such neighbours in
// neighbouring buckets and scatters the groups over the table by a multiplicative mix. Looking up
// a run then walks memory in order instead of touching one random cache line per key, while keys
// that share their low bits still spread over the whole table.
//
// Erasing leaves a deleted marker (or an empty bucket when the next bucket is empty), so erasing
// never moves another entry and iterators to other entries stay valid. Iteration is in bucket
// order; a bit per bucket marks the used ones, so walking a sparse table (the instance-ID map keeps
// at least 131072 buckets) skips 64 free buckets per step. The table grows past 50 % use (deleted
// markers counted, which the rehash then drops) and shrinks below 20 % use at the next insert after
// an erase, never below its minimum size; reserve sizes it ahead of a known number of entries.
//
// Traits: static Key EmptyKey(), static Key DeletedKey(), static std::uint32_t RunBits(Key).
// The empty and deleted keys cannot be stored; operations on them find nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

template <class Key, class Value, class Traits>
class RunHashMap
{
public:
    typedef Key key_type;
    typedef Value mapped_type;
    typedef std::pair<Key, Value> value_type;
    typedef std::size_t size_type;

    static bool IsStorable(const Key& key) { return key != Traits::EmptyKey() && key != Traits::DeletedKey(); }

    template <class Slot>
    class Iterator
    {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef RunHashMap::value_type value_type;
        typedef std::ptrdiff_t difference_type;
        typedef Slot* pointer;
        typedef Slot& reference;

        Iterator() : m_Slot(nullptr), m_Base(nullptr), m_End(nullptr), m_Used(nullptr) {}
        Iterator(Slot* slot, Slot* base, Slot* end, const std::uint64_t* used)
            : m_Slot(slot), m_Base(base), m_End(end), m_Used(used)
        {
        }
        // An iterator converts to a const_iterator.
        template <class Other>
        Iterator(const Iterator<Other>& other)
            : m_Slot(other.m_Slot), m_Base(other.m_Base), m_End(other.m_End), m_Used(other.m_Used)
        {
        }

        reference operator*() const { return *m_Slot; }
        pointer operator->() const { return m_Slot; }
        Iterator& operator++()
        {
            ++m_Slot;
            SkipFreeSlots();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        template <class Other>
        bool operator==(const Iterator<Other>& other) const
        {
            return m_Slot == other.m_Slot;
        }
        template <class Other>
        bool operator!=(const Iterator<Other>& other) const
        {
            return m_Slot != other.m_Slot;
        }

    private:
        template <class>
        friend class Iterator;
        friend class RunHashMap;

        void SkipFreeSlots()
        {
            const size_type count = static_cast<size_type>(m_End - m_Base);
            size_type index = static_cast<size_type>(m_Slot - m_Base);
            while (index < count)
            {
                const std::uint64_t word = m_Used[index >> 6] >> (index & 63);
                if (word != 0)
                {
                    index += static_cast<size_type>(__builtin_ctzll(word));
                    break;
                }
                index = (index | 63) + 1;
            }
            m_Slot = index < count ? m_Base + index : m_End;
        }

        Slot* m_Slot;
        Slot* m_Base;
        Slot* m_End;
        const std::uint64_t* m_Used;
    };
    typedef Iterator<value_type> iterator;
    typedef Iterator<const value_type> const_iterator;

    // minimumBuckets: a power of two; the table never holds fewer buckets.
    explicit RunHashMap(size_type minimumBuckets = 64) : m_MinimumBuckets(minimumBuckets) { Rehash(minimumBuckets); }
    RunHashMap(const RunHashMap&) = delete;
    RunHashMap& operator=(const RunHashMap&) = delete;

    size_type size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_type bucket_count() const { return m_BucketCount; }
    Key empty_key() const { return Traits::EmptyKey(); }
    Key deleted_key() const { return Traits::DeletedKey(); }

    iterator begin()
    {
        iterator it(m_Slots.get(), m_Slots.get(), m_Slots.get() + m_BucketCount, m_Used.get());
        it.SkipFreeSlots();
        return it;
    }
    iterator end() { return At(kNotFound); }
    const_iterator begin() const { return const_cast<RunHashMap*>(this)->begin(); }
    const_iterator end() const { return const_cast<RunHashMap*>(this)->end(); }

    iterator find(const Key& key) { return At(FindSlot(key)); }
    const_iterator find(const Key& key) const { return const_cast<RunHashMap*>(this)->find(key); }
    size_type count(const Key& key) const { return FindSlot(key) != kNotFound ? 1 : 0; }

    // The key must be storable; an existing entry is left as it is.
    std::pair<iterator, bool> insert(const value_type& entry)
    {
        PrepareForInsert();
        std::pair<size_type, bool> slot = FindOrClaimSlot(entry.first);
        if (slot.second)
            m_Slots[slot.first].second = entry.second;
        return std::make_pair(At(slot.first), slot.second);
    }
    // The key must be storable.
    Value& operator[](const Key& key)
    {
        PrepareForInsert();
        std::pair<size_type, bool> slot = FindOrClaimSlot(key);
        if (slot.second)
            m_Slots[slot.first].second = Value();
        return m_Slots[slot.first].second;
    }

    // Room for count entries without growing; a shrink that an erase left pending is settled
    // here instead of at the next insert.
    void reserve(size_type count)
    {
        size_type buckets = m_BucketCount;
        if (m_ConsiderShrink)
        {
            m_ConsiderShrink = false;
            buckets = ShrunkBucketCount();
        }
        count = std::max(count, m_Size);
        while ((count + 1) * 2 > buckets)
            buckets *= 2;
        if (buckets != m_BucketCount)
            Rehash(buckets);
    }

    void erase(iterator it) { EraseSlot(static_cast<size_type>(it.m_Slot - m_Slots.get())); }
    size_type erase(const Key& key)
    {
        const size_type slot = FindSlot(key);
        if (slot == kNotFound)
            return 0;
        EraseSlot(slot);
        return 1;
    }
    void clear()
    {
        for (size_type i = 0; i < m_BucketCount; ++i)
            m_Slots[i] = value_type(Traits::EmptyKey(), Value());
        std::fill(m_Used.get(), m_Used.get() + UsedWords(m_BucketCount), static_cast<std::uint64_t>(0));
        m_Size = 0;
        m_Deleted = 0;
    }

private:
    static constexpr size_type kNotFound = ~static_cast<size_type>(0);
    static constexpr std::size_t kLineBytes = 64;
    // log2 of the neighbouring keys kept together in one group of buckets.
    static constexpr int kGroupBits = 4;

    size_type HomeSlotOfBits(std::uint32_t bits) const
    {
        const std::uint64_t mixed = static_cast<std::uint32_t>((bits >> kGroupBits) * 0x9E3779B1u);
        return (static_cast<size_type>(mixed >> m_GroupShift) << kGroupBits) | (bits & ((1u << kGroupBits) - 1));
    }

    // Buckets per cache line.
    static constexpr std::uint32_t kSlotsPerLine =
        sizeof(value_type) >= kLineBytes ? 1u : static_cast<std::uint32_t>(kLineBytes / sizeof(value_type));

    // The home bucket of key; also starts fetching the cache line that holds the key one line
    // further along the run (the next line of its group, or the next group's first), so that a
    // walk along a run finds every line already in the cache.
    size_type HomeSlotPrefetchingNextLine(const Key& key) const
    {
        const std::uint32_t bits = Traits::RunBits(key);
        __builtin_prefetch(&m_Slots[HomeSlotOfBits(bits + kSlotsPerLine)]);
        return HomeSlotOfBits(bits);
    }

    iterator At(size_type slot)
    {
        value_type* end = m_Slots.get() + m_BucketCount;
        return iterator(slot == kNotFound ? end : m_Slots.get() + slot, m_Slots.get(), end, m_Used.get());
    }

    static size_type UsedWords(size_type buckets) { return (buckets + 63) / 64; }
    void MarkUsed(size_type slot) { m_Used[slot >> 6] |= static_cast<std::uint64_t>(1) << (slot & 63); }
    void MarkFree(size_type slot) { m_Used[slot >> 6] &= ~(static_cast<std::uint64_t>(1) << (slot & 63)); }

    size_type FindSlot(const Key& key) const
    {
        if (!IsStorable(key))
            return kNotFound;
        const size_type mask = m_BucketCount - 1;
        for (size_type slot = HomeSlotPrefetchingNextLine(key);; slot = (slot + 1) & mask)
        {
            const Key& stored = m_Slots[slot].first;
            if (stored == key)
                return slot;
            if (stored == Traits::EmptyKey())
                return kNotFound;
        }
    }

    // The slot holding key, or a free one now claimed for it (second: claimed).
    std::pair<size_type, bool> FindOrClaimSlot(const Key& key)
    {
        const size_type mask = m_BucketCount - 1;
        size_type firstDeleted = kNotFound;
        for (size_type slot = HomeSlotPrefetchingNextLine(key);; slot = (slot + 1) & mask)
        {
            const Key& stored = m_Slots[slot].first;
            if (stored == key)
                return std::make_pair(slot, false);
            if (stored == Traits::DeletedKey())
            {
                if (firstDeleted == kNotFound)
                    firstDeleted = slot;
                continue;
            }
            if (stored != Traits::EmptyKey())
                continue;
            if (firstDeleted != kNotFound)
            {
                slot = firstDeleted;
                --m_Deleted;
            }
            m_Slots[slot].first = key;
            MarkUsed(slot);
            ++m_Size;
            return std::make_pair(slot, true);
        }
    }

    void EraseSlot(size_type slot)
    {
        const size_type mask = m_BucketCount - 1;
        --m_Size;
        m_ConsiderShrink = true;
        MarkFree(slot);
        m_Slots[slot].second = Value();
        if (m_Slots[(slot + 1) & mask].first != Traits::EmptyKey())
        {
            m_Slots[slot].first = Traits::DeletedKey();
            ++m_Deleted;
            return;
        }
        // No probe runs on past an empty next bucket, so this bucket and the deleted markers just
        // before it can be empty again.
        m_Slots[slot].first = Traits::EmptyKey();
        for (size_type before = (slot - 1) & mask; m_Slots[before].first == Traits::DeletedKey();
             before = (before - 1) & mask)
        {
            m_Slots[before].first = Traits::EmptyKey();
            --m_Deleted;
        }
    }

    // Shrinking waits for an insert, so that erasing while iterating stays safe.
    void PrepareForInsert()
    {
        if (m_ConsiderShrink)
        {
            m_ConsiderShrink = false;
            const size_type buckets = ShrunkBucketCount();
            if (buckets != m_BucketCount)
                Rehash(buckets);
        }
        if ((m_Size + m_Deleted + 1) * 2 <= m_BucketCount)
            return;
        size_type buckets = m_BucketCount;
        while ((m_Size + 1) * 2 > buckets)
            buckets *= 2;
        Rehash(buckets);
    }

    // Halved while below a fifth full, never below the minimum.
    size_type ShrunkBucketCount() const
    {
        size_type buckets = m_BucketCount;
        while (buckets > m_MinimumBuckets && m_Size * 5 < buckets)
            buckets /= 2;
        return buckets;
    }

    void Rehash(size_type buckets)
    {
        if (buckets < (static_cast<size_type>(2) << kGroupBits))
            buckets = static_cast<size_type>(2) << kGroupBits;
        Slots old(std::move(m_Slots));
        const size_type oldCount = m_BucketCount;
        m_Slots = AllocateEmptySlots(buckets);
        m_Used.reset(new std::uint64_t[UsedWords(buckets)]());
        m_BucketCount = buckets;
        int groupBits = 0;
        while ((static_cast<size_type>(1) << (groupBits + kGroupBits)) < buckets)
            ++groupBits;
        m_GroupShift = 32 - groupBits;
        m_Size = 0;
        m_Deleted = 0;
        for (size_type i = 0; i < oldCount; ++i)
        {
            if (IsStorable(old[i].first))
            {
                const size_type slot = FindOrClaimSlot(old[i].first).first;
                m_Slots[slot].second = std::move(old[i].second);
            }
        }
    }

    // Keys and values are plain data, so a table is raw memory written once, with empty buckets;
    // growing and shrinking the instance-ID map then touches its megabytes once, not twice.
    static_assert(std::is_trivially_destructible<value_type>::value, "plain keys and values only");
    struct SlotsDeleter
    {
        void operator()(value_type* slots) const { ::operator delete(slots); }
    };
    typedef std::unique_ptr<value_type[], SlotsDeleter> Slots;
    static Slots AllocateEmptySlots(size_type buckets)
    {
        value_type* slots = static_cast<value_type*>(::operator new(buckets * sizeof(value_type)));
        std::uninitialized_fill_n(slots, buckets, value_type(Traits::EmptyKey(), Value()));
        return Slots(slots);
    }

    Slots m_Slots;
    // One bit per bucket, set while it holds an entry.
    std::unique_ptr<std::uint64_t[]> m_Used;
    size_type m_BucketCount = 0;
    size_type m_MinimumBuckets;
    size_type m_Size = 0;
    size_type m_Deleted = 0;
    int m_GroupShift = 32;
    bool m_ConsiderShrink = false;
};
