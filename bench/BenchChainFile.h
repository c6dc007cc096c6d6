#pragma once
// Bench support: writes a serialized file of count objects of class T, each referring to the next
// and the last to the first, as the file-reading benchmarks read it. T has the fields m_Value,
// m_Name, m_Next and m_Payload.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Utilities/BaseAllocator.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

template <class T>
bool WriteBenchChainFile(const std::string& path, int count, const char* name, std::size_t payloadBytes)
{
    SerializedFileWriter writer;
    std::vector<T*> objects;
    for (int i = 0; i < count; ++i)
    {
        T* object = new T(&GetDefaultAllocator());
        object->SetInstanceID(-2 * (i + 1));
        object->m_Value = i;
        object->m_Name = name;
        object->m_Payload.assign(payloadBytes, static_cast<std::uint8_t>(i));
        objects.push_back(object);
    }
    for (int i = 0; i < count; ++i)
    {
        objects[i]->m_Next = objects[(i + 1) % count];
        writer.AddObject(*objects[i], i + 1);
    }
    const bool written = writer.WriteToFile(path);
    for (T* object : objects)
    {
        object->SetInstanceID(0);
        delete object;
    }
    return written;
}
