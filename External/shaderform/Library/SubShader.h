#pragma once
// One alternative of a shader: an ordered list of passes (each holding a reference), its tags,
// LOD, the union of its passes' channel assignments and the rendering paths it serves.

#include <string>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/ShaderTags.h"

namespace ShaderForm
{
class Pass;
class PropertySheet;

// Rendering-path bits of a subshader's path mask.
enum
{
    kPathVertexLit = 1,
    kPathVertexLitLightmap = 2,
    kPathForward = 4,
    kPathPrepass = 8
};

class SubShader
{
public:
    SubShader();
    // Shares the other's passes (taking a reference on each); tags, channels and LOD copied.
    SubShader(const SubShader& other);
    // Releases every pass.
    ~SubShader();
    SubShader& operator=(const SubShader&) = delete;

    // Takes a reference.
    void AppendPass(Pass* pass);
    void InsertPassAtFront(Pass* pass);
    // Appends every pass named exactly name to destination (references taken); the number added.
    int CopyPassesNamed(const std::string& name, SubShader& destination) const;

    // Drops passes that cannot run; false when the subshader cannot run at all.
    bool IsSupported(const PropertySheet* sheet);
    void ComputePathMask();
    void ComputeChannels(const PropertySheet* sheet, ChannelAssigns& accumulated);

    int GetTotalPassCount() const { return int(m_Passes.size()); }
    Pass* GetPass(int i) const { return m_Passes[i]; }
    // Passes that take part in drawing.
    int GetValidPassCount() const { return m_PassCount; }
    ShaderTagMap& GetTags() { return m_Tags; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    int GetLOD() const { return m_LOD; }
    void SetLOD(int lod) { m_LOD = lod; }
    int GetPathMask() const { return m_PathMask; }
    bool HasForwardAddPass() const { return m_HasForwardAdd; }
    bool ForwardAddSupportsShadows() const { return m_ForwardAddShadows; }
    bool OnlyShadowPassesRemain() const { return m_OnlyShadowPasses; }

private:
    std::vector<Pass*> m_Passes;
    int m_PassCount;
    ShaderTagMap m_Tags;
    ChannelAssigns m_Channels;
    int m_LOD;
    int m_PathMask;
    bool m_HasForwardAdd;
    bool m_ForwardAddShadows;
    bool m_OnlyShadowPasses;
};
}  // namespace ShaderForm
