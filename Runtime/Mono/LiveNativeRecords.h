#pragma once
// Native records owned by managed objects. Records that managed statics hold are never finalised
// before the process ends, and finalisations that come after scripting shuts down are dropped:
// whatever is still live is freed when the registry goes away at exit.

#include <mutex>
#include <unordered_set>

template <class T>
class LiveNativeRecords
{
public:
    LiveNativeRecords() = default;
    LiveNativeRecords(const LiveNativeRecords&) = delete;
    LiveNativeRecords& operator=(const LiveNativeRecords&) = delete;

    // Takes ownership of a record made with new.
    T* Adopt(T* record)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Records.insert(record);
        return record;
    }
    void Delete(T* record)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Records.erase(record);
        }
        delete record;
    }
    size_t GetCount() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Records.size();
    }
    ~LiveNativeRecords()
    {
        for (T* record : m_Records)
            delete record;
    }

private:
    mutable std::mutex m_Mutex;
    std::unordered_set<T*> m_Records;
};
