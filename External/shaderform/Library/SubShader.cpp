/*
 * Keeps the pass list of a subshader with one reference per entry, taken on insertion and given
 * back on removal or destruction. IsSupported can shorten the list, while ComputePathMask and
 * ComputeChannels derive their results from whatever passes are listed when they are called. Those
 * results are stored, so both have to run again after the list changes.
 */
#include "External/shaderform/Library/SubShader.h"

#include "External/shaderform/Library/Pass.h"

namespace ShaderForm
{
SubShader::SubShader()
    : m_PassCount(0), m_LOD(0), m_PathMask(0), m_HasForwardAdd(false), m_ForwardAddShadows(false),
      m_OnlyShadowPasses(false)
{
}

// The count restarts at the full list and the path results start empty, so a copy needs its own
// IsSupported and ComputePathMask calls.
SubShader::SubShader(const SubShader& other)
    : m_Passes(other.m_Passes), m_PassCount(int(other.m_Passes.size())), m_Tags(other.m_Tags),
      m_Channels(other.m_Channels), m_LOD(other.m_LOD), m_PathMask(0), m_HasForwardAdd(false),
      m_ForwardAddShadows(false), m_OnlyShadowPasses(false)
{
    for (Pass* pass : m_Passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AppendPass(Pass* pass)
{
    pass->Retain();
    m_Passes.push_back(pass);
    ++m_PassCount;
}

void SubShader::InsertPassAtFront(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

// The destination must be another subshader: appending to the list being walked would invalidate
// the loop.
int SubShader::CopyPassesNamed(const std::string& name, SubShader& destination) const
{
    int copied = 0;
    for (Pass* pass : m_Passes)
    {
        if (pass->GetName() == name)
        {
            destination.AppendPass(pass);
            ++copied;
        }
    }
    return copied;
}

bool SubShader::IsSupported(const PropertySheet* sheet)
{
    // Both devices can render passes without programs, so an unsupported ordinary pass makes the
    // whole subshader unsupported; only shadow passes and RGBM-lightmap passes are set aside.
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    const int rgbmValue = GetShaderTagID("VertexLMRGBM");
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*pass))
        {
            --m_PassCount;
            ++i;
            continue;
        }
        ShaderTagMap::const_iterator lightMode = pass->GetTags().find(lightModeTag);
        if (lightMode != pass->GetTags().end() && lightMode->second == rgbmValue)
        {
            // The list's reference goes with the entry, and i stays put because the erase moves
            // the next pass into its place.
            pass->Release();
            m_Passes.erase(m_Passes.begin() + long(i));
            --m_PassCount;
            continue;
        }
        return false;
    }
    return true;
}

void SubShader::ComputePathMask()
{
    m_PathMask = 0;
    m_HasForwardAdd = false;
    m_ForwardAddShadows = false;
    bool sawAlways = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->CalculateLightMode())
        {
            case kLightModeVertex: m_PathMask |= kPathVertexLit; break;
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM: m_PathMask |= kPathVertexLitLightmap; break;
            case kLightModeForwardBase: m_PathMask |= kPathForward; break;
            case kLightModePrepassBase:
            case kLightModePrepassFinal: m_PathMask |= kPathPrepass; break;
            case kLightModeForwardAdd:
                m_HasForwardAdd = true;
                m_ForwardAddShadows = m_ForwardAddShadows || pass->GetState().HasShadowVariant();
                break;
            case kLightModeAlways: sawAlways = true; break;
            default: break;
        }
    }
    // Always passes count only when no other pass set a path bit, and then give 1 | 4 = 5. A
    // ForwardAdd pass sets its flag but no bit, so it does not prevent this.
    if (m_PathMask == 0 && sawAlways)
        m_PathMask = kPathVertexLit | kPathForward;
}

void SubShader::ComputeChannels(const PropertySheet* sheet, ChannelAssigns& accumulated)
{
    // Only this subshader's own union is rebuilt; accumulated keeps what the caller already
    // gathered.
    m_Channels.Reset();
    for (Pass* pass : m_Passes)
        pass->GetChannels(sheet, m_Channels);
    accumulated.MergeFrom(m_Channels);
}
}  // namespace ShaderForm
