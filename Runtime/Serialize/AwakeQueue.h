#pragma once
// AwakeQueue: orders the wake-up of a batch of objects (integrated after loading, or cloned):
// assets first, then rigid bodies, then game objects and the other components, scripts last.

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

class AwakeQueue
{
public:
    void Reserve(size_t count);
    // Files the object into its group by class ID.
    void Add(Object& object, bool typeTreeChanged = false);
    // Wakes every queued object still alive with Object::Awake(awakeMode), group by group, each
    // group in ascending instance-ID order.
    void AwakeAll(int awakeMode);
    // The same group order, each group in the order it was filled.
    void AwakeAllUnsorted(int awakeMode);

private:
    struct Entry
    {
        std::int32_t instanceID;
        std::int32_t classID;
        std::uint8_t typeTreeChanged;
    };
    // In wake-up order: assets, rigid bodies, game objects and components, scripts.
    enum { kAssetGroup, kRigidbodyGroup, kGameObjectGroup, kScriptGroup, kGroupCount };

    void Awake(int awakeMode, bool sorted);

    std::vector<Entry> m_Groups[kGroupCount];
};
