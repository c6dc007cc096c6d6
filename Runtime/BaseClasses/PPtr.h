#pragma once
// Object references: PPtr<T> names its target by instance ID and resolves it on every use;
// LazyPPtr<T> keeps a word that holds either the pointer or (instance ID | 1), resolved once.
// Both resolve to null when the target is missing or is not of class T (or derived from it).

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>

// The object named by the instance ID when it is of class classID or derived from it, else null.
// Looks in the instance-ID map first, then asks the persistent manager to load it.
Object* ResolveInstanceIDAs(int instanceID, int classID);

template <class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return Resolve() == nullptr; }

    T* Resolve() const { return static_cast<T*>(ResolveInstanceIDAs(m_InstanceID, T::GetClassIDStatic())); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator!=(const PPtr& a, const PPtr& b) { return a.m_InstanceID != b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

private:
    std::int32_t m_InstanceID;
};

template <class T>
class LazyPPtr
{
public:
    typedef std::uintptr_t Word;

    LazyPPtr() : m_Word(0) {}
    LazyPPtr(T* object) : m_Word(reinterpret_cast<Word>(object)) {}

    LazyPPtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<Word>(object);
        return *this;
    }
    // Stores the instance ID tagged; it is resolved on the next Get.
    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<Word>(static_cast<std::intptr_t>(instanceID)) | 1);
    }
    int GetInstanceID() const
    {
        if (m_Word & 1)
            return static_cast<int>(static_cast<std::intptr_t>(m_Word & ~static_cast<Word>(1)));
        T* object = reinterpret_cast<T*>(m_Word);
        return object != nullptr ? object->GetInstanceID() : 0;
    }
    bool IsResolved() const { return (m_Word & 1) == 0; }
    Word GetWord() const { return m_Word; }

    T* Get() const
    {
        if (m_Word & 1)
        {
            int instanceID = static_cast<int>(static_cast<std::intptr_t>(m_Word & ~static_cast<Word>(1)));
            T* object = static_cast<T*>(ResolveInstanceIDAs(instanceID, T::GetClassIDStatic()));
            m_Word = reinterpret_cast<Word>(object);
        }
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    mutable Word m_Word;
};

static_assert(sizeof(LazyPPtr<Object>) == sizeof(std::uintptr_t), "a LazyPPtr is one pointer-sized word");
