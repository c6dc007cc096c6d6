/*
 * Keeps three things in step: the list of records in read order, the map from an ID to its first
 * record and record count, and the atomic counter. Add and Erase update all three, while Find
 * answers from the map without walking the list. One ID may have several records waiting.
 */
#include "Runtime/Serialize/ThreadLoadedObjects.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <iterator>

namespace
{
const std::uint32_t kThreadLoadedBubbleSize = 16384;
}

// The list allocates from the pool, so the pool must be constructed first and destroyed last; the
// declaration order in the header ensures this.
ThreadLoadedObjects::ThreadLoadedObjects()
    : nodePool(false, "Remapper pool", kThreadLoadedBubbleSize), list(List::allocator_type(nodePool)), allowIntegration(false),
      waitingCount(0)
{
}

ThreadLoadedObjects::~ThreadLoadedObjects()
{
    for (ThreadLoadedObject& record : list)
        Object::DeleteThroughAllocator(record.object);
    list.clear();
    recordsByID.clear();
    waitingCount.store(0);
}

ThreadLoadedObject& ThreadLoadedObjects::Add(std::int32_t instanceID, std::int32_t fileIndex)
{
    list.emplace_back(instanceID, fileIndex);
    List::iterator added = std::prev(list.end());
    // Does nothing if the ID is already present, so a second record keeps the first one's iterator
    // and only raises the count from 1 to 2.
    std::pair<std::unordered_map<std::int32_t, std::pair<List::iterator, int>>::iterator, bool> entry =
        recordsByID.emplace(instanceID, std::make_pair(added, 0));
    ++entry.first->second.second;
    waitingCount.fetch_add(1);
    return *added;
}

ThreadLoadedObjects::List::iterator ThreadLoadedObjects::Erase(List::iterator record)
{
    // Must happen before the list erase, which destroys the record holding the ID.
    std::unordered_map<std::int32_t, std::pair<List::iterator, int>>::iterator entry =
        recordsByID.find(record->instanceID);
    if (entry != recordsByID.end())
    {
        std::pair<List::iterator, int>& first = entry->second;
        if (--first.second == 0)
        {
            recordsByID.erase(entry);
        }
        else if (first.first == record)
        {
            // A second record of the same ID follows somewhere later in the list.
            List::iterator next = std::next(record);
            while (next != list.end() && next->instanceID != record->instanceID)
                ++next;
            first.first = next;
        }
    }
    waitingCount.fetch_sub(1);
    return list.erase(record);
}

ThreadLoadedObjects::List::iterator ThreadLoadedObjects::Find(std::int32_t instanceID)
{
    std::unordered_map<std::int32_t, std::pair<List::iterator, int>>::iterator entry = recordsByID.find(instanceID);
    return entry != recordsByID.end() ? entry->second.first : list.end();
}
