/*
 * Frees loaded objects that nothing needs, in a mark and sweep pass over engine objects that also
 * involves the scripting runtime's own collection. Marking starts from scene game objects, kept
 * objects, asset bundles and managers and follows references between loaded objects. Script
 * wrappers of unmarked objects are then made weak, the scripting collection runs, and the wrappers
 * that survive can add further marks. Only after this second round does the sweep delete game
 * objects, then loose behaviours, then other assets. The marks live in the objects themselves, so
 * they are cleared at the start of each pass.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/StackClearing.h"
#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum
{
    // Reached is set when an object is found, traced once its references have been handled. When
    // the trace stack is empty the two agree, which is why the sweep may test kTraced alone.
    kReached = 1 << 0,
    kTraced = 1 << 1,
    kScriptInstanceLost = 1 << 2,
};

const int kGameObjectClassID = 1;
const int kTransformClassID = 4;
const int kMonoBehaviourClassID = 114;
const int kAssetBundleClassID = 142;
const std::uint32_t kKeepHideFlag = 4;
const TransferInstructionFlags kCollectorTransferOptions = 0x2002000;
const int kManagerTableSize = 21;

bool HasMark(const Object& object, int bits)
{
    // True only when all the given bits are set, not just one of them.
    return (object.GetCollectorMark() & bits) == bits;
}

void AddMark(Object& object, int bits)
{
    object.SetCollectorMark(object.GetCollectorMark() | bits);
}

bool IsKept(const Object& object)
{
    return (object.GetHideFlags() & kKeepHideFlag) != 0;
}

bool IsMonoBehaviour(const Object& object)
{
    return object.IsDerivedFrom(kMonoBehaviourClassID);
}

Object* FindLoaded(int instanceID)
{
    return FindLoadedObject(instanceID);
}
} // namespace

// Called for each reference while an object's pointers are transferred. The ID is returned
// unchanged, so the transfer serves only to list references and rewrites none.
int GarbageCollector::Remap(int instanceID, TransferMetaFlags metaFlags)
{
    if (instanceID == 0)
        return instanceID;
    // Objects not in memory are not loaded for this.
    Object* object = FindLoaded(instanceID);
    if (object != nullptr && !HasMark(*object, kReached))
        MarkObject(*object);
    return instanceID;
}

void GarbageCollector::MarkObject(Object& object)
{
    if (object.SkipsReferenceTracing())
    {
        AddMark(object, kReached | kTraced);
        return;
    }
    // Marked when pushed, not when popped, so an object that many others refer to enters the stack
    // once and reference cycles end.
    AddMark(object, kReached);
    m_TraceStack.push_back(&object);
}

void GarbageCollector::MarkRoots(const std::vector<Object*>& roots, bool deep)
{
    for (Object* root : roots)
    {
        // A scene game object is not traced itself; its components are marked directly. Its
        // transform is marked without following its references, which loses nothing in the deep
        // call below because every scene game object is a root there.
        if (deep && root->GetClassID() == kGameObjectClassID && !root->IsPersistent())
        {
            GameObject& go = static_cast<GameObject&>(*root);
            AddMark(go, kReached | kTraced);
            for (int i = 0; i < go.GetComponentCount(); ++i)
            {
                Component* component = go.GetComponentPtrAtIndex(i);
                if (component == nullptr || HasMark(*component, kReached))
                    continue;
                if (component->GetClassID() == kTransformClassID)
                    AddMark(*component, kReached | kTraced);
                else
                    MarkObject(*component);
            }
        }
        else if (!HasMark(*root, kReached))
        {
            MarkObject(*root);
        }
    }

    PPtrRemapTransfer transfer(kCollectorTransferOptions, false);
    transfer.SetIDFunctor(this);
    // An explicit stack keeps long reference chains off the call stack. The object is popped
    // before its references are remapped, because Remap pushes newly found objects onto the same
    // stack.
    while (!m_TraceStack.empty())
    {
        Object* object = m_TraceStack.back();
        m_TraceStack.pop_back();
        object->RemapPPtrs(transfer);
        AddMark(*object, kReached | kTraced);
    }
}

void GarbageCollectSharedAssets(bool includeScriptReferences)
{
    const int countBefore = Object::FindObjectsDerivedFrom(0, nullptr);

    std::vector<Object*> all;
    Object::FindObjectsDerivedFrom(0, &all);
    std::vector<Object*> roots;
    std::vector<Object*> scripted;
    std::vector<GameObject*> gameObjects;
    for (Object* object : all)
    {
        object->SetCollectorMark(0);
        if (object->GetCachedScriptingObject() != nullptr)
            scripted.push_back(object);
        if (object->GetClassID() == kGameObjectClassID)
        {
            gameObjects.push_back(static_cast<GameObject*>(object));
            // A persistent game object is no root unless it is flagged to be kept; otherwise it
            // survives only if something reaches it.
            if (!object->IsPersistent() || IsKept(*object))
                roots.push_back(object);
        }
        else if (object->GetClassID() == kAssetBundleClassID || IsKept(*object))
        {
            roots.push_back(object);
        }
    }
    for (int i = 0; i < kManagerTableSize; ++i)
    {
        // A manager can already be in the list through its keep flag; MarkRoots skips roots that
        // are already reached.
        if (GameManager* manager = GetManagerPointerFromTable(i))
            roots.push_back(manager);
    }

    GarbageCollector collector;
    collector.MarkRoots(roots, true);

    // Wrappers that only the engine holds may now be collected by the scripting runtime.
    std::vector<Object*> weakened;
    for (Object* object : scripted)
    {
        // A traced behaviour keeps its strong reference, so the collection can't take its script
        // instance. Wrappers of other objects are weakened even when the object is marked.
        if (IsMonoBehaviour(*object) && HasMark(*object, kTraced))
            continue;
        object->MakeScriptingReferenceWeak();
        weakened.push_back(object);
    }
    ScriptingGarbageCollectionHook& scripting = GetScriptingGarbageCollectionHook();
    // Whether a weakened wrapper survives must not depend on what earlier calls left in the
    // frames the collection is about to use.
    ClearStackBelowCaller(StackRoomBelowCaller());
    scripting.CollectGarbage();
    for (Object* object : weakened)
    {
        const bool survived = object->RestoreStrongScriptingReference();
        // With includeScriptReferences, a surviving wrapper means script code may still use the
        // object, so it is marked. Without it, survival alone does not save the object.
        if (survived && includeScriptReferences && !HasMark(*object, kReached))
            collector.MarkObject(*object);
        if (IsMonoBehaviour(*object) && object->GetCachedScriptingObject() == nullptr)
            AddMark(*object, kScriptInstanceLost);
    }
    // The empty root list only drains the stack, tracing what the surviving wrappers' objects
    // refer to.
    collector.MarkRoots(std::vector<Object*>(), false);

    // Reloading behaviours and closing files below need the persistent manager's locks while the
    // object lock is held, so they are taken first, in the manager's lock order.
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager != nullptr)
        persistentManager->LockForIntegration();
    GetObjectMutex().Lock();

    for (GameObject* go : gameObjects)
    {
        if (!HasMark(*go, kTraced))
            go->DeleteWithLoadedComponents();
    }

    // The lists hold instance IDs because deleting or reloading one object may remove another; a
    // fresh lookup then finds nothing where a stored pointer would dangle.
    std::vector<int> unloadList;
    std::vector<int> freeBehaviours;
    std::vector<int> reloadList;
    // The first snapshot may now point to deleted game objects and components, so the list is
    // gathered again.
    all.clear();
    Object::FindObjectsDerivedFrom(0, &all);
    for (Object* object : all)
    {
        const bool traced = HasMark(*object, kTraced);
        if (!IsMonoBehaviour(*object))
        {
            if (traced)
                continue;
            if (object->GetClassID() == kGameObjectClassID)
                DebugStringToFile("Marking game object for unloading BUG", 0, "Runtime/Misc/GarbageCollectSharedAssets",
                                  535, kLogModeError);
            else
                unloadList.push_back(object->GetInstanceID());
            continue;
        }
        Component& behaviour = static_cast<Component&>(*object);
        const bool hasGameObject = behaviour.GetGameObjectPtr() != nullptr;
        if (!hasGameObject && !traced)
        {
            freeBehaviours.push_back(object->GetInstanceID());
        }
        else if (HasMark(*object, kScriptInstanceLost))
        {
            if (hasGameObject)
                scripting.RebuildScriptInstance(object);
            reloadList.push_back(object->GetInstanceID());
        }
    }

    for (int instanceID : freeBehaviours)
    {
        Object* behaviour = FindLoaded(instanceID);
        if (behaviour != nullptr && scripting.PrepareForUnload(behaviour))
            Object::DeleteThroughAllocator(behaviour);
    }
    for (int instanceID : reloadList)
    {
        Object* behaviour = ResolveInstanceIDAs(instanceID, kMonoBehaviourClassID);
        if (behaviour == nullptr)
            continue;
        if (static_cast<Component*>(behaviour)->GetGameObjectPtr() != nullptr && persistentManager != nullptr)
            persistentManager->ReloadObjectFromDisk(behaviour);
        else
            Object::DeleteThroughAllocator(behaviour);
    }
    for (int instanceID : unloadList)
    {
        Object* object = FindLoaded(instanceID);
        // Mark and keep flag are tested again at the moment of deletion, as behaviours have been
        // deleted and reloaded since the list was made.
        if (object != nullptr && !HasMark(*object, kTraced) && !IsKept(*object))
            Object::DeleteThroughAllocator(object);
    }

    // The difference covers the whole pass: 500 objects before and 420 now prints 80 unloaded.
    const int countNow = Object::FindObjectsDerivedFrom(0, nullptr);
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", countBefore - countNow,
                 countNow);
    if (persistentManager != nullptr)
    {
        // Runs after the deletions so that files whose objects have gone can be closed. The locks
        // are then released in the reverse of the order they were taken.
        persistentManager->UnloadUnusedSerializedFiles();
        GetObjectMutex().Unlock();
        persistentManager->UnlockForIntegration();
    }
    else
    {
        GetObjectMutex().Unlock();
    }
    // The rebuilt script instances and the reloads left their addresses below: the next pass's
    // collection would otherwise keep those instances alive or not depending on what ran between.
    ClearStackBelowCaller(StackRoomBelowCaller());
}
