#pragma once
// Runtime copies of objects: of one asset-like object, or of a whole game object with its
// components and child hierarchy. Each source is serialized to memory and read back into a new
// object of its class; references inside the copied set are redirected to the copies, and the
// copies are woken together afterwards.

#include <cstdint>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/BlockArena.h"

class Object;
struct Quaternionf;
struct Vector3f;

// (source instance ID, clone instance ID) pairs of one cloning, sorted by source once complete;
// frame-arena storage, so it lives until the end of the frame at most.
typedef FrameArenaVector<InstanceIDPair> CloneRemap;

// The clone, named after the source with "(Clone)" appended, with every copy woken; null when
// nothing could be copied.
Object* CloneObject(Object& source);
// CloneAndPlaceObject, then AwakeClonedObjects.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Clones, appends "(Clone)" to the clone's name and places the clone's game object (when it has a
// Transform) at the world position and rotation; wakes nothing.
Object* CloneAndPlaceObject(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneRemap& remap);
// Clears the hide flags of every clone and wakes them with mode 4 in awake-queue group order,
// each group by ascending source instance ID.
void AwakeClonedObjects(CloneRemap& remap);
