#pragma once
// Test support for shaders and materials: the engine's classes registered once, a script mapper
// holding shaders by name in its manager-table entry, objects deleted when a test ends, and a
// full-viewport quad drawn through the device's dynamic buffer with identity matrices.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"

class ChannelAssigns;
class GfxDevice;
class ScriptMapper;
class Shader;

void RegisterEngineClassesOnce();

// Objects made for a test, destroyed (if still alive) when it goes.
class ScopedObjects
{
public:
    ScopedObjects() { RegisterEngineClassesOnce(); }
    ~ScopedObjects();
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        object->Reset();
        m_IDs.push_back(object->GetInstanceID());
        return object;
    }
    void Keep(Object* object)
    {
        if (object)
            m_IDs.push_back(object->GetInstanceID());
    }
    // A shader made from source and awoken (its text parsed).
    Shader* MakeShader(const std::string& source);

private:
    std::vector<int> m_IDs;
};

// A script mapper in the manager table for the length of a test.
class ScopedScriptMapper
{
public:
    ScopedScriptMapper();
    ~ScopedScriptMapper();
    // The table of shaders by name (replacing what it held).
    void SetShaders(const std::vector<std::pair<Shader*, std::string>>& shaders);

private:
    ScriptMapper* m_Mapper;
};

// Identity world, view and projection, full viewport, no depth test; draws (-1,-1)..(1,1) with
// UVs (0,0)..(1,1) using the channels a pass returned.
void DrawFullViewportQuad(GfxDevice& device, int width, int height, const ChannelAssigns& channels);
