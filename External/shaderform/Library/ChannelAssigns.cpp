/*
 * Keeps a table from device vertex input to mesh channel, with one bit mask for targets and one
 * for sources. Bind checks its arguments and MergeFrom goes through it, while SetTargets takes a
 * finished table as it is. A flag beside the table tells whether bound targets use their default
 * channels, as judged by IsDirectChannelBinding.
 */
#include "External/shaderform/Library/ChannelAssigns.h"

#include "External/CoreTypes/AsciiCase.h"
#include "External/shaderform/Library/ShaderFormHost.h"

namespace
{
// Also turns away kShaderChannelNone (-1), which would be an undefined shift count in Bind.
bool IsValidSource(int source)
{
    return source >= 0 && source < kShaderChannelCount;
}

bool IsValidTarget(int target)
{
    return target >= 0 && target < kVertexCompCount;
}
}  // namespace

ChannelAssigns::ChannelAssigns()
    : m_TargetMap(0), m_SourceMap(0), m_DirectlyWired(true),
      m_TexGenSourceFlags(kTexGenSourcePositions | kTexGenSourceNormals)
{
    for (int32_t& target : m_Targets)
        target = -1;
}

void ChannelAssigns::Bind(ShaderChannel source, VertexComponent target)
{
    if (!IsValidSource(source) || !IsValidTarget(target))
        return;
    m_Targets[target] = source;
    m_TargetMap |= 1u << target;
    m_SourceMap |= 1u << source;
    if (m_DirectlyWired)
        m_DirectlyWired = IsDirectChannelBinding(source, target);
}

void ChannelAssigns::Unbind(VertexComponent target)
{
    if (!IsValidTarget(target))
        return;
    m_Targets[target] = -1;
    m_TargetMap &= ~(1u << target);
    RecalculateIsDirect();
}

void ChannelAssigns::RecalculateIsDirect()
{
    m_DirectlyWired = true;
    // Unbound slots hold -1 and are skipped by their mask bit, so an empty table counts as direct.
    for (int t = 0; t < kVertexCompCount; ++t)
        if ((m_TargetMap & (1u << t)) && !IsDirectChannelBinding(ShaderChannel(m_Targets[t]), VertexComponent(t)))
            m_DirectlyWired = false;
}

void ChannelAssigns::MergeFrom(const ChannelAssigns& other)
{
    // Where both tables bind a target, the source from other wins; the texgen flags stay
    // unchanged.
    for (int t = 0; t < kVertexCompCount; ++t)
        if (other.m_TargetMap & (1u << t))
            Bind(ShaderChannel(other.m_Targets[t]), VertexComponent(t));
}

void ChannelAssigns::SetTargets(const int32_t targets[], uint32_t targetMask, uint32_t sourceMask)
{
    // Nothing is range-checked here: targets needs 29 readable entries, and the masks must agree
    // with them.
    for (int t = 0; t < kVertexCompCount; ++t)
        m_Targets[t] = targets[t];
    m_TargetMap = targetMask;
    m_SourceMap = sourceMask;
    RecalculateIsDirect();
}

// The texgen flags take no part in equality.
bool ChannelAssigns::operator==(const ChannelAssigns& other) const
{
    if (m_TargetMap != other.m_TargetMap || m_SourceMap != other.m_SourceMap ||
        m_DirectlyWired != other.m_DirectlyWired)
        return false;
    for (int t = 0; t < kVertexCompCount; ++t)
        if (m_Targets[t] != other.m_Targets[t])
            return false;
    return true;
}

bool IsDirectChannelBinding(ShaderChannel source, VertexComponent target)
{
    switch (source)
    {
        case kShaderChannelVertex: return target == kVertexCompVertex;
        case kShaderChannelNormal: return target == kVertexCompNormal;
        case kShaderChannelColor: return target == kVertexCompColor;
        case kShaderChannelTexCoord0: return target == kVertexCompTexCoord0;
        // Second texture coordinates are direct only on input 6 (5 + 1), tangents only on input 7.
        case kShaderChannelTexCoord1: return target == kVertexCompTexCoord0 + 1;
        case kShaderChannelTangent: return target == kVertexCompTexCoord0 + 2;
        default: return false;
    }
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    // Must follow the order of ShaderChannel, because the index becomes the result: "TexCoord1" is
    // upper-cased and found at 4, while "TEXCOORD0" matches nothing.
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    const std::string upper = ToUpperString(name);
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (upper == kNames[i])
            return ShaderChannel(i);
    return kShaderChannelNone;
}
