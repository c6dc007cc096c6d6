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
        if (cached.known && std::memcmp(cached.bits, values, bytes) == 0)
            return false;
        std::memcpy(cached.bits, values, bytes);
        cached.known = true;
        return true;
    }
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
    bool ChangedSlow(int slot, const float* values, int count);
    void ForgetAll(uint32_t deviceGeneration);

    std::vector<Slot> m_Slots;
    uint32_t m_Generation = 0;
};
