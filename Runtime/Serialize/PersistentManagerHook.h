#pragma once
// What the object model asks of the persistent manager (the owner of the objects that live in
// serialized files). Until the persistent manager is installed, the default answers: nothing is
// mapped to a file and nothing can be loaded. The persistent manager derives from this interface
// and installs itself with SetPersistentManagerHook; tests install recording versions.

class Object;

class PersistentManagerHook
{
public:
    virtual ~PersistentManagerHook() {}

    // The object if loaded, else read from its file now (main thread); null when no file holds it.
    virtual Object* ReadObject(int instanceID) { return nullptr; }
    // The loading thread's read, which also runs the object's ThreadAwake.
    virtual Object* ReadObjectThreaded(int instanceID) { return nullptr; }
    virtual bool IsObjectAvailable(int instanceID) { return false; }
    // Forgets the object's file identity so it is not read again from its file.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) {}
    virtual int LocalToInstanceID(int fileID, int pathID) { return 0; }
    virtual void InstanceIDToLocal(int instanceID, int* fileID, int* pathID)
    {
        *fileID = 0;
        *pathID = 0;
    }
};

// The installed hook, or the default one that maps and loads nothing.
PersistentManagerHook& GetPersistentManagerHook();
// Null restores the default. The hook is not owned.
void SetPersistentManagerHook(PersistentManagerHook* hook);
