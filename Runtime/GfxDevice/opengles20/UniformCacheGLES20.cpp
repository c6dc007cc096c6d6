/*
 * Grows the slot table on demand and drops cached values, so that the next draw sends them again.
 */
#include "Runtime/GfxDevice/opengles20/UniformCacheGLES20.h"

bool UniformCacheGLES20::ChangedSlow(int slot, const float* values, int count)
{
    if (slot < 0 || count <= 0 || count > 16)
        return true;
    // The checks above leave only a slot past the end, so this grows the table and Changed then
    // succeeds without coming back.
    m_Slots.resize(size_t(slot) + 1);
    return Changed(slot, values, count);
}

void UniformCacheGLES20::StoreBlock(const float* values, int count)
{
    m_Block.assign(values, values + size_t(count) * 4);
    m_BlockKnown = true;
}

void UniformCacheGLES20::Forget(int slot)
{
    if (slot >= 0 && size_t(slot) < m_Slots.size())
        m_Slots[size_t(slot)].known = false;
    m_BlockKnown = false;
}

void UniformCacheGLES20::ForgetAll(uint32_t deviceGeneration)
{
    m_Generation = deviceGeneration;
    m_BlockKnown = false;
    for (Slot& slot : m_Slots)
        slot.known = false;
}
