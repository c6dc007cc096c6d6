/*
 * Sets up just enough of the engine for shader tests and undoes it afterwards. Class registration
 * comes first, because objects are produced by class ID; both scoped types therefore trigger it in
 * their constructors. ScopedObjects remembers instance IDs, not pointers, while ScopedScriptMapper
 * fills its mapper by feeding it serialized bytes. The quad function draws with whatever pass was
 * set before the call.
 */
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"

void RegisterEngineClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
}

// Deletes in reverse order of registration. Looking each ID up again skips objects that are
// already gone, including one that was kept twice.
ScopedObjects::~ScopedObjects()
{
    for (auto it = m_IDs.rbegin(); it != m_IDs.rend(); ++it)
        if (Object* object = FindLoadedObject(*it))
            Object::DestroyAndDelete(object);
}

Shader* ScopedObjects::MakeShader(const std::string& source)
{
    Shader* shader = Make<Shader>();
    shader->SetScript(source, true);
    return shader;
}

ScopedScriptMapper::ScopedScriptMapper()
{
    RegisterEngineClassesOnce();
    m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetClassIDStatic()));
    GetManagerTable().managers[ManagerTable::kScriptMapper] = m_Mapper;
}

ScopedScriptMapper::~ScopedScriptMapper()
{
    // The table entry is cleared first, so that it never points at a deleted mapper.
    GetManagerTable().managers[ManagerTable::kScriptMapper] = nullptr;
    Object::DestroyAndDelete(m_Mapper);
}

void ScopedScriptMapper::SetShaders(const std::vector<std::pair<Shader*, std::string>>& shaders)
{
    // Mirrors the mapper's serialized layout: the count, then for each shader a reference
    // (instance ID and a 0) and its name.
    SerializedBytes data;
    data.Int(int32_t(shaders.size()));
    for (const std::pair<Shader*, std::string>& entry : shaders)
        data.Int(entry.first->GetInstanceID()).Int(0).String(entry.second);
    ReadObjectFromVector(*m_Mapper, data.bytes);
}

void DrawFullViewportQuad(GfxDevice& device, int width, int height, const ChannelAssigns& channels)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetViewport(0, 0, width, height);
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Positions (channel bit 1) and first texture coordinates (bit 8).
    if (!vbo.GetChunk(1 | 8, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    // With identity matrices these are clip-space corners; x * 0.5 + 0.5 turns -1 into UV 0 and 1
    // into UV 1. Each vertex is five floats, matching the two channels requested.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    float* out = static_cast<float*>(vertices);
    for (const auto& corner : corners)
    {
        *out++ = corner[0];
        *out++ = corner[1];
        *out++ = 0.0f;
        *out++ = corner[0] * 0.5f + 0.5f;
        *out++ = corner[1] * 0.5f + 0.5f;
    }
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(channels, 2);
}
