#include "Runtime/Serialize/ThreadLoadedObjects.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
const std::uint32_t kThreadLoadedBubbleSize = 16384;
}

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
    waitingCount.store(0);
}
