/*
 * Keeps a pass's program variants in two parallel arrays, programs and keyword masks, and picks
 * one of them for each draw. AddVariant fills the arrays from holders, ChooseVariant scores the
 * masks against the global keyword set and remembers the winner, and the channel methods work out
 * which vertex inputs the stored programs need. Adding a variant leaves a remembered choice alone,
 * so variants belong in before the first choice. Programs are made, tested and released through
 * the active host.
 */
#include "External/shaderform/Library/ProgramVariants.h"

#include <climits>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderKeywords.h"

namespace ShaderForm
{
ProgramHolder* CreateProgramHolder(const std::string& text, ShaderErrors& errors)
{
    ProgramHolder* holder = new ProgramHolder();
    holder->program = ActiveHost().CreateProgram(text, errors);
    return holder;
}

ProgramVariants::ProgramVariants(int capacity)
    : m_RefCount(1), m_CachedKeywords(0), m_CachedIndex(-1), m_HasVariants(false), m_VariantFailed(false),
      m_UsesShadowKeywords(false)
{
    m_Programs.reserve(size_t(capacity > 0 ? capacity : 0));
    m_Masks.reserve(size_t(capacity > 0 ? capacity : 0));
}

ProgramVariants::~ProgramVariants()
{
    Host& host = ActiveHost();
    for (GpuProgram* program : m_Programs)
        host.ReleaseProgram(program);
}

void ProgramVariants::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

// Consumes the holder: its program reference moves into m_Programs or goes back to the host, and
// the holder itself is deleted either way.
void ProgramVariants::AddVariant(ProgramHolder* holder, uint32_t keywordMask)
{
    if (!holder)
        return;
    m_HasVariants = true;
    Host& host = ActiveHost();
    if (holder->program && host.IsProgramUsable(*holder->program))
    {
        m_Programs.push_back(holder->program);
        m_Masks.push_back(keywordMask);
    }
    else
    {
        // One failure is enough to make IsSupported false for good, even if other variants were
        // stored.
        m_VariantFailed = true;
        host.ReleaseProgram(holder->program);
    }
    delete holder;
}

GpuProgram* ProgramVariants::ChooseVariant()
{
    // An unchanged keyword set skips the scoring. With no variants the index stays -1, so the
    // check fails and the result is null again.
    const uint32_t keywords = GetShaderKeywordSet();
    if (m_CachedIndex >= 0 && m_CachedKeywords == keywords)
        return m_Programs[m_CachedIndex];
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < m_Masks.size(); ++i)
    {
        const uint32_t mask = m_Masks[i];
        // With keywords 0b001, mask 0b011 scores 1 - 16 = -15 and mask 0 scores 0, so the variant
        // without keywords wins. On a tie the earlier variant stays.
        const int score = __builtin_popcount(keywords & mask) - 16 * __builtin_popcount(mask & ~keywords);
        if (best == -1 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    m_CachedKeywords = keywords;
    m_CachedIndex = best;
    return best >= 0 ? m_Programs[best] : nullptr;
}

void ProgramVariants::GetChannels(ChannelAssigns& channels)
{
    uint32_t shadowBits = 0;
    for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE"})
    {
        // A negative index means no keyword, and shifting by it would be undefined.
        const int keyword = GetOrCreateShaderKeyword(name);
        if (keyword >= 0)
            shadowBits |= 1u << keyword;
    }
    m_UsesShadowKeywords = false;
    for (uint32_t mask : m_Masks)
        if (mask & shadowBits)
            m_UsesShadowKeywords = true;
    Host& host = ActiveHost();
    for (GpuProgram* program : m_Programs)
        if (const ChannelAssigns* own = host.GetProgramChannels(*program))
            channels.MergeFrom(*own);
}

void ProgramVariants::BindFragmentTexCoords(ChannelAssigns& channels, const PropertySheet* sheet) const
{
    Host& host = ActiveHost();
    for (GpuProgram* program : m_Programs)
    {
        const GpuProgramParameters* params = host.GetProgramParams(*program);
        if (!params)
            continue;
        const std::vector<GpuProgramParameters::TextureParameter>& textures = params->GetTextureParams();
        for (size_t i = 0; i < textures.size(); ++i)
        {
            // Both stay -1 without a sheet, which BindTexGenChannels treats as plain texture
            // coordinates. The parameter's position in the list serves as its unit.
            int dimension = -1, texGen = -1;
            if (sheet)
                sheet->GetTexEnvDimensionAndTexGen(textures[i].name, dimension, texGen);
            BindTexGenChannels(channels, int(i), texGen);
        }
    }
}

void BindTexGenChannels(ChannelAssigns& channels, int unit, int texGen)
{
    switch (texGen)
    {
        case 1:
        case 4:
        case 5: channels.Bind(kShaderChannelNormal, kVertexCompNormal); break;
        case 2: break;
        // Unit 3 with mode 0 or -1 feeds component kVertexCompTexCoord0 + 3; units from 8 up bind
        // nothing.
        default:
            if (unit >= 0 && unit < 8)
                channels.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + unit));
            break;
    }
}
}  // namespace ShaderForm
