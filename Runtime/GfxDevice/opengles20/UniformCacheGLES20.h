#pragma once
// The values last sent to the uniforms of one GL program, so that a draw sends only those that changed:
// a program keeps its uniform values while it lives, whichever program is current meanwhile.

#include <cstdint>
#include <cstring>
#include <vector>

class UniformCacheGLES20
{
public:
    // True when the value differs from the one last sent for the slot (bit for bit), which it then
    // records; slots are numbered by the caller, up to 16 floats each.
    bool Changed(int slot, const float* values, int count)
    {
        if (unsigned(slot) >= m_Slots.size() || unsigned(count - 1) >= 16u)
            return ChangedSlow(slot, values, count);
        Slot& cached = m_Slots[size_t(slot)];
        const size_t bytes = size_t(count) * sizeof(float);
        if (cached.known && SameBits(cached.bits, values, count))
            return false;
        std::memcpy(cached.bits, values, bytes);
        cached.known = true;
        return true;
    }
    // Value parameters a caller gathers on its stack for SameBlock (more go to the heap).
    enum { kMaxBlockValues = 64 };
    // True when the values (four floats per value uniform) equal, bit for bit, the block stored last while no
    // slot was forgotten since: every value uniform then still holds its value.
    bool SameBlock(const float* values, int count) const
    {
        return m_BlockKnown && m_Block.size() == size_t(count) * 4 &&
               (count == 0 || std::memcmp(m_Block.data(), values, size_t(count) * 4 * sizeof(float)) == 0);
    }
    // Records the block after its values went through Changed.
    void StoreBlock(const float* values, int count);
    // Forgets one slot (its uniform was written past the cache).
    void Forget(int slot);
    // Everything the cache holds is stale once the device has been told GL state is unknown.
    void Validate(uint32_t deviceGeneration)
    {
        if (m_Generation != deviceGeneration)
            ForgetAll(deviceGeneration);
    }

private:
    struct Slot
    {
        uint32_t bits[16];
        bool known = false;
    };
    // Word by word in place: a call to memcmp for at most sixteen words costs more than the comparison.
    static bool SameBits(const uint32_t* cached, const float* values, int count)
    {
        uint32_t difference = 0;
        for (int i = 0; i < count; ++i)
        {
            uint32_t word;
            std::memcpy(&word, &values[i], sizeof(word));
            difference |= word ^ cached[i];
        }
        return difference == 0;
    }
    bool ChangedSlow(int slot, const float* values, int count);
    void ForgetAll(uint32_t deviceGeneration);

    std::vector<Slot> m_Slots;
    std::vector<float> m_Block;
    bool m_BlockKnown = false;
    uint32_t m_Generation = 0;
};
