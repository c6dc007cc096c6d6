#pragma once
// Fuzz targets that read whole files through the persistent manager: the instance IDs of every
// object a file lists, and the objects read from them destroyed again after the input.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"

// Empty when the file does not open.
inline std::vector<int> FileInstanceIDs(PersistentManager& manager, const std::string& path)
{
    std::vector<int> ids;
    if (SerializedFile* file = manager.GetSerializedFileByPath(path))
    {
        for (const SerializedObjectEntry& entry : file->GetObjectTable())
            ids.push_back(manager.GetInstanceIDFromPathAndFileID(path, entry.pathID));
    }
    return ids;
}

inline void DestroyLoadedObjects(const std::vector<int>& ids)
{
    for (int id : ids)
    {
        if (Object* object = FindLoadedObject(id))
            Object::DestroyAndDelete(object);
    }
}
