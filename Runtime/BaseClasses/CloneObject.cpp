/*
 * Copies an object, or a whole game object hierarchy, by serializing each source into a newly
 * produced object of the same class. Collection lists the objects, production pairs every source
 * ID with a clone ID in the remap table, and two passes over that table copy the state and then
 * redirect references between the copies. Naming and placement follow, and waking comes last. A
 * caller that uses CloneAndPlaceObject directly has to pass the same table to AwakeClonedObjects
 * afterwards.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/CacheBlockWriter.h"
#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/BaseAllocator.h"

namespace
{
// Table flags of the clone remap: fields marked for clearing are cleared.
const std::uint32_t kCloneRemapFlags = 6;
const int kCloneAwakeMode = 4;

// A component stands for its whole game object, so cloning one copies the hierarchy below its
// owner. Null means that the object is copied alone.
GameObject* FindRootGameObject(Object& source)
{
    if (source.IsDerivedFrom(GameObject::kClassID))
        return static_cast<GameObject*>(&source);
    if (source.IsDerivedFrom(Component::kClassID))
        return static_cast<Component&>(source).GetGameObjectPtr();
    return nullptr;
}

// The objects to copy, in collection order: depth first from the root's transform, each game
// object followed by its components. An explicit stack and a visited set keep damaged hierarchies
// (cycles, shared children) from recursing without end or copying an object twice.
void CollectObjectsToClone(Object& source, FrameArenaVector<Object*>& objects)
{
    std::unordered_set<Object*> collected;
    auto collect = [&](Object* object) {
        if (object != nullptr && collected.insert(object).second)
            objects.push_back(object);
    };
    auto collectGameObject = [&](GameObject& go) {
        collect(&go);
        for (int i = 0; i < go.GetComponentCount(); ++i)
            collect(go.GetComponentPtrAtIndex(i));
    };

    GameObject* root = FindRootGameObject(source);
    if (root == nullptr)
    {
        collect(&source);
        return;
    }
    Transform* rootTransform = root->QueryComponent<Transform>();
    if (rootTransform == nullptr)
    {
        collectGameObject(*root);
        return;
    }

    std::unordered_set<Transform*> visited;
    FrameArenaVector<Transform*> pending;
    pending.push_back(rootTransform);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (!visited.insert(transform).second)
            continue;
        GameObject* go = transform->GetGameObjectPtr();
        if (go == nullptr)
            continue;  // its children are not copied either
        collectGameObject(*go);
        // Pushed last to first so that the stack yields them in order: children A, B, C go in as
        // C, B, A, and A is taken first.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
        {
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
        }
    }
}

// Binary search by source ID, so the table must already be sorted. Answers null when the source
// was not cloned.
Object* FindClone(const CloneRemap& remap, int sourceInstanceID)
{
    auto found = std::lower_bound(remap.begin(), remap.end(), sourceInstanceID,
                                  [](const InstanceIDPair& entry, int id) { return entry.first < id; });
    if (found == remap.end() || found->first != sourceInstanceID)
        return nullptr;
    return FindLoadedObject(found->second);
}

void CopySerializedState(Object& source, Object& clone, BlockMemoryCacher& scratch)
{
    CacheBlockWriter writer;
    writer.Start(scratch);
    BinaryWriteTransfer write(writer, kNoTransferInstructionFlags);
    source.WriteBinary(write);
    // Taken while the writer is still active. The scratch memory is reused for every object, and
    // this length keeps the reader within the data just written.
    const std::uint32_t length = writer.GetPosition();
    writer.Finish();

    CacheBlockReader reader;
    reader.Start(scratch, 0, length);
    BinaryReadTransfer read(reader, kNoTransferInstructionFlags);
    clone.ReadBinary(read);
    reader.Finish();
}

// Serializes every source into its clone and redirects the clones' references; answers the clone
// of source.
Object* CloneObjectGraph(Object& source, CloneRemap& remap)
{
    FrameArenaVector<Object*> objects;
    objects.reserve(64);
    CollectObjectsToClone(source, objects);

    {
        // Held across the whole batch, which is why Produce is told not to lock. A class that
        // cannot be produced gets no pair, and the later passes skip its source.
        Mutex::AutoLock lock(GetObjectMutex());
        for (Object* object : objects)
        {
            Object* clone = Object::Produce(object->GetClassID(), 0, nullptr, Object::kCreateObjectDefaultNoLock);
            if (clone != nullptr)
                remap.emplace_back(object->GetInstanceID(), clone->GetInstanceID());
        }
    }
    // FindClone depends on ascending source IDs. The passes below process every pair in the table,
    // so callers should hand in an empty one.
    std::sort(remap.begin(), remap.end());

    TemporaryAllocator scratchAllocator(GetFrameArena());
    BlockMemoryCacher scratch(scratchAllocator);
    for (const InstanceIDPair& pair : remap)
    {
        Object* original = FindLoadedObject(pair.first);
        Object* clone = FindLoadedObject(pair.second);
        CopySerializedState(*original, *clone, scratch);
        // Every cloned game object is active, whatever the state of its source.
        if (clone->IsDerivedFrom(GameObject::kClassID))
            static_cast<GameObject*>(clone)->SetActiveFlagForClone();
    }

    // A separate pass, because reading the state fills a clone with its source's references. If
    // source 100 refers to 102 and the pairs are (100, -12) and (102, -14), clone -12 first holds
    // 102 and is then changed to -14.
    for (const InstanceIDPair& pair : remap)
        RemapObjectReferences(*FindLoadedObject(pair.second), remap.data(), remap.size(), kCloneRemapFlags);

    return FindClone(remap, source.GetInstanceID());
}

void AppendCloneSuffix(Object& clone)
{
    // The full name is built before SetName, as GetName may point into the storage that SetName
    // replaces.
    const std::string name = std::string(clone.GetName()) + "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

Object* CloneObject(Object& source)
{
    CloneRemap remap;
    Object* clone = CloneObjectGraph(source, remap);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    AwakeClonedObjects(remap);
    return clone;
}

// Places the clone before waking it, so code that runs on awake already sees the final position
// and rotation.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemap remap;
    Object* clone = CloneAndPlaceObject(source, position, rotation, remap);
    AwakeClonedObjects(remap);
    return clone;
}

Object* CloneAndPlaceObject(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneRemap& remap)
{
    Object* clone = CloneObjectGraph(source, remap);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    // For a cloned component this goes through the clone's own game object pointer, so it relies
    // on the references having been redirected already.
    if (GameObject* go = FindRootGameObject(*clone))
    {
        if (Transform* transform = go->QueryComponent<Transform>())
        {
            transform->SetPosition(position);
            transform->SetRotation(rotation);
        }
    }
    return clone;
}

void AwakeClonedObjects(CloneRemap& remap)
{
    AwakeQueue queue;
    queue.Reserve(remap.size());
    for (const InstanceIDPair& pair : remap)
    {
        // Looked up again by ID, so a clone destroyed since the table was filled is skipped.
        Object* clone = FindLoadedObject(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    // Waking starts only after every clone is queued and its hide flags are cleared, so none wakes
    // beside a clone that is not yet prepared.
    queue.AwakeAllUnsorted(kCloneAwakeMode);
}
