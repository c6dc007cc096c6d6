#pragma once
// The map from instance ID to live object: an open-addressing hash map preallocated with 131072
// buckets (empty key -1, deleted key -2) that never shrinks below them, so loading a level does
// not rehash. The process-wide map lives in BaseObject.cpp under the object mutex; this header
// lets tools build maps of the same shape.

#include <cstdint>

#include "Runtime/Utilities/RunHashMap.h"

class Object;

enum
{
    kInstanceIDMapEmptyKey = -1,
    kInstanceIDMapDeletedKey = -2,
    kInstanceIDMapInitialBuckets = 131072,
};

// Keys the map can hold: the empty and deleted keys are reserved, 0 means "no object".
inline bool IsStorableInstanceID(int instanceID)
{
    return instanceID != 0 && instanceID != kInstanceIDMapEmptyKey && instanceID != kInstanceIDMapDeletedKey;
}

struct InstanceIDKeyTraits
{
    static int EmptyKey() { return kInstanceIDMapEmptyKey; }
    static int DeletedKey() { return kInstanceIDMapDeletedKey; }
    // IDs step by 2 (persistent ones up, runtime ones down): rotating the step away makes
    // neighbouring IDs neighbouring values, and odd IDs land in the other half.
    static std::uint32_t RunBits(int instanceID)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(instanceID);
        return (bits >> 1) | (bits << 31);
    }
};

class InstanceIDMap : public RunHashMap<int, Object*, InstanceIDKeyTraits>
{
public:
    InstanceIDMap() : RunHashMap(kInstanceIDMapInitialBuckets) {}
};
