#include "Runtime/Serialize/PersistentManager.h"

// Objects read on the loading thread wait in a list until the main thread takes them over. No
// object is read on another thread yet, so the list is always empty.

Object* PersistentManager::ActivateThreadLoadedObject(int instanceID)
{
    return nullptr;
}

bool PersistentManager::IsBeingThreadLoaded(int instanceID)
{
    return false;
}
