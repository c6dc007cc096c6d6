/*
 * Cuts the ID space into equal batches, so that an ID's batch is its value divided by the batch
 * size. Batches become ranges of free IDs, which AllocateID uses up from the front. Reset drops
 * all batches and sets their size, so it must come before any are added.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Reset(std::uint32_t batchSize, std::uint32_t minimumFreeIDs, int foreignOwner,
                                   int ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumFreeIDs = minimumFreeIDs;
    m_ForeignOwner = foreignOwner;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_RequestedBatches = 0;
}

std::uint32_t NetworkViewIDAllocator::AssignBatch(int player)
{
    m_BatchOwners.push_back(player);
    return static_cast<std::uint32_t>(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddServerBatch(std::uint32_t batch)
{
    if (batch == 0)
        m_FreeRanges.emplace_back(1, m_BatchSize - 1);
    else
        m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
}

void NetworkViewIDAllocator::AddOwnBatch(std::uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
}

std::uint32_t NetworkViewIDAllocator::BatchesNeeded() const
{
    std::uint64_t available = static_cast<std::uint64_t>(m_BatchSize) * m_RequestedBatches;
    for (const auto& range : m_FreeRanges)
        available += range.second;
    if (available >= m_MinimumFreeIDs || m_BatchSize == 0)
        return 0;
    // Rounds up: with 30 IDs available, a minimum of 100 and batches of 50, (100 - 30 - 1) / 50 +
    // 1 = 2. The early return keeps the subtraction from wrapping.
    return static_cast<std::uint32_t>((m_MinimumFreeIDs - available - 1) / m_BatchSize + 1);
}

NetworkViewID NetworkViewIDAllocator::AllocateID()
{
    // A range can start out empty: batch 0 with a batch size of 1 gives (1, 0).
    while (!m_FreeRanges.empty() && m_FreeRanges.front().second == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    if (m_FreeRanges.empty())
        return NetworkViewID();
    std::pair<std::uint32_t, std::uint32_t>& front = m_FreeRanges.front();
    const NetworkViewID id = NetworkViewID::Allocated(front.first);
    ++front.first;
    if (--front.second == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    return id;
}

int NetworkViewIDAllocator::GetOwner(const NetworkViewID& id) const
{
    if (id.type == 1)
        return m_ForeignOwner;
    if (m_BatchSize == 0)
        return -1;
    const std::uint32_t batch = id.id / m_BatchSize;
    // Without batches of its own a peer answers from the table AssignBatch fills. ID 120 with
    // batches of 50 falls in batch 2.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayer
                                                                                           : m_ForeignOwner;
}
