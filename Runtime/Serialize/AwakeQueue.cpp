/*
 * Sorts a batch of objects into four groups by class ID and wakes them group after group. Add
 * stores instance IDs, not pointers; both public wake-up calls run through Awake, which turns each
 * ID back into an object just before using it. The groups are not emptied afterwards, so a second
 * call visits the same entries again.
 */
#include "Runtime/Serialize/AwakeQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace
{
const int kGameObjectClassID = 1;
const int kComponentClassID = 2;
const int kRigidbodyClassID = 54;
const int kMonoBehaviourClassID = 114;
} // namespace

void AwakeQueue::Reserve(size_t count)
{
    for (std::vector<Entry>& group : m_Groups)
        group.reserve(count);
}

void AwakeQueue::Add(Object& object, bool typeTreeChanged)
{
    Entry entry;
    entry.instanceID = object.GetInstanceID();
    entry.classID = object.GetClassID();
    entry.typeTreeChanged = typeTreeChanged ? 1 : 0;

    int group = kAssetGroup;
    // The two special classes are tested before the general derived-from-component test, which
    // would otherwise be free to claim them. A class that matches no test stays in the asset
    // group.
    if (entry.classID == kMonoBehaviourClassID)
        group = kScriptGroup;
    else if (entry.classID == kRigidbodyClassID)
        group = kRigidbodyGroup;
    else if (entry.classID == kGameObjectClassID || Object::IsDerivedFromClassID(entry.classID, kComponentClassID))
        group = kGameObjectGroup;
    m_Groups[group].push_back(entry);
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    Awake(awakeMode, true);
}

void AwakeQueue::AwakeAllUnsorted(int awakeMode)
{
    Awake(awakeMode, false);
}

void AwakeQueue::Awake(int awakeMode, bool sorted)
{
    for (std::vector<Entry>& group : m_Groups)
    {
        if (sorted)
            std::sort(group.begin(), group.end(),
                      [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
        // The size is read again on each pass, so an entry appended to this group during a wake-up
        // is still reached.
        for (size_t i = 0; i < group.size(); ++i)
        {
            // Looked up again: an earlier wake-up may have destroyed it.
            Object* object = ResolveInstanceIDAs(group[i].instanceID, Object::GetClassIDStatic());
            if (object != nullptr)
                object->Awake(awakeMode);
        }
    }
}
