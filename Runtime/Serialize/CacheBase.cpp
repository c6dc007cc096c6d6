/*
 * Copies an arbitrary byte range out of a block source by acquiring, copying and releasing one
 * block at a time. The buffer is always filled completely, with zeros standing in for whatever the
 * source cannot deliver, and the result tells the two cases apart.
 */
#include "Runtime/Serialize/CacheBase.h"

#include <algorithm>
#include <cstring>

bool CopyFromCache(CacheBase& cache, void* buffer, std::uint32_t position, std::uint32_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const std::uint64_t blockSize = cache.GetBlockSize();
    const std::uint64_t endPosition = static_cast<std::uint64_t>(position) + size;
    std::uint64_t current = position;
    bool complete = true;

    while (current < endPosition)
    {
        const int block = static_cast<int>(current / blockSize);
        const std::uint64_t blockPosition = block * blockSize;
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        const bool acquired = cache.AcquireBlock(block, start, end);
        const std::uint64_t offset = current - blockPosition;
        const std::uint64_t available = static_cast<std::uint64_t>(end - start);
        // Also taken when the source hands out a null block, because its size is then 0. Stopping
        // here is what guarantees progress, as count below would otherwise be 0.
        if (offset >= available)
        {
            // The range runs past the cache's data.
            cache.ReleaseBlock(block);
            memset(out + (current - position), 0, endPosition - current);
            return false;
        }

        const std::uint64_t count = std::min(available - offset, endPosition - current);
        if (acquired)
            memcpy(out + (current - position), start + offset, count);
        else
            memset(out + (current - position), 0, count);
        // One failed block makes the answer false for good, but the loop goes on so that later
        // blocks are still copied.
        complete = complete && acquired;
        cache.ReleaseBlock(block);
        current += count;
    }
    return complete;
}
