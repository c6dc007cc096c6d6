#pragma once
// NetworkViewIDAllocator: view IDs handed out in batches. The server records which player owns
// each batch; a client keeps its own batches; every peer can tell the owner of any ID.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

class NetworkViewIDAllocator
{
public:
    NetworkViewIDAllocator() { Reset(50, 100, 0, -1); }

    void Reset(std::uint32_t batchSize, std::uint32_t minimumFreeIDs, int foreignOwner, int ownPlayer);
    // The server's side: a new batch for a player; its number is the count of batches before it.
    std::uint32_t AssignBatch(int player);
    // The server's own batch (batch 0 starts at ID 1: ID 0 is never handed out).
    void AddServerBatch(std::uint32_t batch);
    // A client's batch from the server.
    void AddOwnBatch(std::uint32_t batch);
    // Whole batches to ask for so that free IDs (with those asked for) reach the minimum.
    std::uint32_t BatchesNeeded() const;
    // The next free ID; the unassigned ID when none is free.
    NetworkViewID AllocateID();
    // The player that owns the ID; -1 on the server for a batch never handed out.
    int GetOwner(const NetworkViewID& id) const;

    std::uint32_t GetBatchSize() const { return m_BatchSize; }
    void AddRequestedBatches(int count) { m_RequestedBatches += static_cast<std::uint32_t>(count); }
    std::uint32_t GetRequestedBatches() const { return m_RequestedBatches; }
    // One of the requested batches arrived.
    void BatchArrived()
    {
        if (m_RequestedBatches != 0)
            --m_RequestedBatches;
    }

private:
    std::vector<int> m_BatchOwners;
    std::vector<std::uint32_t> m_OwnBatches;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_FreeRanges;  // (first ID, count)
    std::uint32_t m_BatchSize;
    std::uint32_t m_MinimumFreeIDs;
    std::uint32_t m_RequestedBatches;
    int m_OwnPlayer;
    int m_ForeignOwner;
};
