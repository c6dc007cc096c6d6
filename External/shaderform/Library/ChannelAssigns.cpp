#include "External/shaderform/Library/ChannelAssigns.h"

#include <algorithm>
#include <cctype>

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0), m_SourceMap(0), m_DirectlyWired(true),
      m_TexGenSourceFlags(kTexGenSourcePositions | kTexGenSourceNormals)
{
    for (int32_t& target : m_Targets)
        target = -1;
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    m_Targets[target] = source;
    m_TargetMap |= 1u << target;
    m_SourceMap |= 1u << source;
    if (m_DirectlyWired)
        m_DirectlyWired = IsDirectChannelBinding(source, target);
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    m_Targets[target] = -1;
    m_TargetMap &= ~(1u << target);
    m_DirectlyWired = true;
    for (int t = 0; t < kVertexCompCount; ++t)
        if (m_Targets[t] != -1 && !IsDirectChannelBinding(ShaderChannel(m_Targets[t]), VertexComponent(t)))
            m_DirectlyWired = false;
}

void ChannelAssigns::MergeFrom(const ChannelAssigns& other)
{
    for (int t = 0; t < kVertexCompCount; ++t)
        if (other.m_TargetMap & (1u << t))
            Bind(ShaderChannel(other.m_Targets[t]), VertexComponent(t));
}

bool IsDirectChannelBinding(ShaderChannel source, VertexComponent target)
{
    switch (source)
    {
        case kShaderChannelVertex: return target == kVertexCompVertex;
        case kShaderChannelNormal: return target == kVertexCompNormal;
        case kShaderChannelColor: return target == kVertexCompColor;
        case kShaderChannelTexCoord0: return target == kVertexCompTexCoord0;
        case kShaderChannelTexCoord1: return target == kVertexCompTexCoord0 + 1;
        case kShaderChannelTangent: return target == kVertexCompTexCoord0 + 2;
        default: return false;
    }
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kNames[i])
            return ShaderChannel(i);
    return kShaderChannelNone;
}
