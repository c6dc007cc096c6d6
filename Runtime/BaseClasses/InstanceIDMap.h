#pragma once
// The map from instance ID to live object: a dense open-addressing hash map preallocated with
// 131072 buckets (empty key -1, deleted key -2), hashed with Robert Jenkins' 32-bit integer mix.
// The process-wide map lives in BaseObject.cpp under the object mutex; this header lets tools
// build maps of the same shape.

#include <cstddef>
#include <cstdint>
#include <sparsehash/dense_hash_map>

class Object;

struct InstanceIDHash
{
    std::size_t operator()(int instanceID) const
    {
        std::uint32_t a = static_cast<std::uint32_t>(instanceID);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

typedef google::dense_hash_map<int, Object*, InstanceIDHash> InstanceIDMap;

enum
{
    kInstanceIDMapEmptyKey = -1,
    kInstanceIDMapDeletedKey = -2,
    kInstanceIDMapInitialBuckets = 131072,
};

// Sets the empty and deleted keys and preallocates the initial buckets.
void PrepareInstanceIDMap(InstanceIDMap& map);

// Keys the map can hold: the empty and deleted keys are reserved, 0 means "no object".
inline bool IsStorableInstanceID(int instanceID)
{
    return instanceID != 0 && instanceID != kInstanceIDMapEmptyKey && instanceID != kInstanceIDMapDeletedKey;
}
