#pragma once
// Shared set-up of the settings-manager tests: the settings classes registered once per process
// on top of the classes the other tests of this executable register, and a manager produced into
// its manager-table entry for the length of a test.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"

// Also registers the material placeholder and stand-ins named "Texture2D" and "Font" under their
// class IDs.
void RegisterSettingsTestClassesOnce();
enum
{
    kTexture2DStandInClassID = 28,
    kFontStandInClassID = 128,
};

// Produces the manager and puts it at its table entry; destroying it clears the entry.
template <class T>
class ScopedManager
{
public:
    explicit ScopedManager(int tableIndex)
    {
        RegisterSettingsTestClassesOnce();
        m_Manager = static_cast<T*>(Object::Produce(T::kClassID));
        GetManagerTable().managers[tableIndex] = m_Manager;
    }
    ~ScopedManager() { Object::DestroyAndDelete(m_Manager); }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    T* operator->() const { return m_Manager; }
    T& operator*() const { return *m_Manager; }
    T* Get() const { return m_Manager; }

private:
    T* m_Manager;
};
