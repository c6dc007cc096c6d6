#pragma once
// A parsed shader: its subshaders (best first), which subshader serves each rendering path, the
// render queue and LOD, the default property values declared in the source, the fallback and
// dependencies, and the instance IDs of the shaders it draws on.

#include <string>
#include <utility>
#include <vector>

namespace ShaderForm
{
class PropertySheet;
class SubShader;

enum { kRenderQueueDefault = 2000 };
// Rendering-path slots: vertex lit, vertex lit with lightmap, forward, deferred pre-pass.
enum { kPathSlotCount = 4 };

class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // Appends copies of the named fallback's subshaders (shaderName names the shader being parsed
    // in the not-found message).
    void LinkFallback(const std::string& shaderName);
    // Notes the dependency shaders, drops subshaders that cannot run and computes the channels.
    void ResolveDependencies(const std::string& shaderName);
    // Path masks, path slots, queue and projector flag.
    void PostLoad();
    // A new sheet holding copies of the default properties; the caller owns it.
    PropertySheet* CreatePropertySheet() const;
    // The tag's value ID in the first subshader (firstOnly), else in the first subshader having it.
    int GetTagValue(int tagID, bool firstOnly) const;

    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    SubShader& GetSubShader(int i) const { return *m_SubShaders[i]; }
    int GetPathSubShader(int slot) const { return m_PathSubShaders[slot]; }
    int GetQueue() const { return m_Queue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    // Owned; replaced sheets are deleted.
    void SetDefaultProperties(PropertySheet* sheet);
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    std::vector<std::pair<std::string, std::string>>& GetDependencies() { return m_Dependencies; }
    const std::vector<int>& GetUsedShaders() const { return m_UsedShaders; }
    void AddUsedShader(int instanceID) { m_UsedShaders.push_back(instanceID); }

private:
    std::vector<SubShader*> m_SubShaders;
    int m_PathSubShaders[kPathSlotCount];
    int m_Queue;
    int m_MaximumLOD;
    bool m_IgnoreProjector;
    PropertySheet* m_DefaultProperties;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    std::vector<int> m_UsedShaders;
};

// The value of a "QUEUE" tag text: a queue name alone or followed by a signed number; false (with
// the queue unchanged) when nothing matches.
bool ParseRenderQueue(const std::string& text, int& queue);
}  // namespace ShaderForm
