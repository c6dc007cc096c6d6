#pragma once
// What the persistent manager keeps of objects read on the loading thread until the main thread
// takes them over: the waiting records in read order, the IDs read in the current batch and
// whether the main thread may integrate now. Guarded by the manager's integration lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>

#include "Runtime/Utilities/MemoryPoolAllocator.h"

class Object;

struct ThreadLoadedObject
{
    std::int32_t instanceID;
    // The file it was read from (the persistent manager's file index).
    std::int32_t fileIndex;
    // Null when the file produced no object.
    Object* object;
    std::uint8_t typeTreeChanged;
    // Set by the loading thread once the object's threaded awake has run; the object pointer is
    // written before it.
    std::atomic<bool> complete;

    ThreadLoadedObject(std::int32_t id, std::int32_t file)
        : instanceID(id), fileIndex(file), object(nullptr), typeTreeChanged(0), complete(false)
    {
    }
};

struct ThreadLoadedObjects
{
    typedef std::list<ThreadLoadedObject, MemoryPoolAllocator<ThreadLoadedObject>> List;

    ThreadLoadedObjects();
    // Objects never taken over are deleted with the manager.
    ~ThreadLoadedObjects();
    ThreadLoadedObjects(const ThreadLoadedObjects&) = delete;
    ThreadLoadedObjects& operator=(const ThreadLoadedObjects&) = delete;

    // The list changes only through these, which keep the look-up by ID and the count beside it.
    ThreadLoadedObject& Add(std::int32_t instanceID, std::int32_t fileIndex);
    List::iterator Erase(List::iterator record);
    void PopFront() { Erase(list.begin()); }
    // The first waiting record of the ID, or the list's end.
    List::iterator Find(std::int32_t instanceID);
    bool IsWaiting(std::int32_t instanceID) const { return recordsByID.count(instanceID) != 0; }

    NodePool nodePool;
    List list;
    // Per waiting ID: its first record in the list and how many records it has.
    std::unordered_map<std::int32_t, std::pair<List::iterator, int>> recordsByID;
    std::set<std::int32_t> idsBeingLoaded;
    // Read without the lock by the main thread's quick test.
    std::atomic<bool> allowIntegration;
    // How many records the list holds, kept beside every change of the list so that reading an
    // object can skip the lock and the scan when nothing waits (the usual case outside threaded
    // loading). Records are added only under the manager lock, so a reader holding that lock
    // never sees zero while a record it could take is waiting.
    std::atomic<std::size_t> waitingCount;
};
