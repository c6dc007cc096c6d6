#pragma once
// A pass's vertex-input binding: which mesh channel (position, normal, colour, texture coordinates,
// tangent) feeds which vertex input of the device. Explicit bindings come from the shader source;
// otherwise they are derived from the pass's fixed-function state, texture stages and programs.

#include <cstdint>
#include <string>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/GpuProgramParameters.h"
#include "External/shaderform/Library/ShaderErrors.h"

// Mesh source channels.
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6
};

// Device vertex inputs.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,  // 5-12 units 0-7
    kVertexCompAttrib0 = 13,   // 13-28 further inputs of GPU programs
    kVertexCompCount = 29
};

// Texgen flags of a channel assignment: which vertex data texgen units may take.
enum
{
    kTexGenSourcePositions = 1,
    kTexGenSourceNormals = 2
};

class ChannelAssigns
{
public:
    ChannelAssigns();
    // Sources outside 0..5 and targets outside 0..28 are ignored (the parser refuses them first).
    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);
    // Binds every bound target of other, in target order.
    void MergeFrom(const ChannelAssigns& other);
    // Every target unbound, both masks empty, direct.
    void Reset() { *this = ChannelAssigns(); }
    // The direct flag recomputed: set unless some bound target holds a non-default source.
    void RecalculateIsDirect();
    bool operator==(const ChannelAssigns& other) const;
    // Takes 29 target slots and both masks as they are, then recomputes the direct flag.
    void SetTargets(const int32_t targets[], uint32_t targetMask, uint32_t sourceMask);

    ShaderChannel GetSourceForTarget(VertexComponent target) const { return ShaderChannel(m_Targets[target]); }
    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsDirectlyWired() const { return m_DirectlyWired; }
    int GetTexGenSourceFlags() const { return m_TexGenSourceFlags; }
    void SetTexGenSourceFlags(int flags) { m_TexGenSourceFlags = flags; }

private:
    int32_t m_Targets[kVertexCompCount];
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    bool m_DirectlyWired;
    int m_TexGenSourceFlags;
};

bool IsDirectChannelBinding(ShaderChannel source, VertexComponent target);
// The source channel of a name compared after upper-casing ("VERTEX", "NORMAL", "COLOR", "TEXCOORD",
// "TEXCOORD1", "TANGENT"); kShaderChannelNone for any other text.
ShaderChannel GetShaderChannelFromName(const std::string& name);

