/*
 * Works out whether a pass can run on the device, its light mode and the vertex channels it needs.
 * IsSupported creates the texture combiners for the stages once, and the destructor gives them
 * back through the host. GetChannels keeps channels that are already bound and derives them from
 * the render state and stages when there are none. Two TextureBinding methods, which look up a
 * stage's environment in a property sheet, are here too.
 */
#include "External/shaderform/Library/Pass.h"

#include "External/CoreTypes/AsciiCase.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"

namespace ShaderForm
{
namespace
{
// Order matters: the position is the light mode number that CalculateLightMode stores.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM",
                                                       "FORWARDBASE", "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",
                                                       "SHADOWCASTER", "SHADOWCOLLECTOR"};
}  // namespace

const char* GetLightModeName(int lightMode)
{
    return (lightMode >= 0 && lightMode < kLightModeCount) ? kLightModeNames[lightMode] : "";
}

const std::string* FindTagValueText(const ShaderTagMap& tags, const char* tagName)
{
    ShaderTagMap::const_iterator found = tags.find(GetShaderTagID(tagName));
    return found != tags.end() ? &GetShaderTagName(found->second) : nullptr;
}

bool IsShadowPass(const Pass& pass)
{
    ShaderTagMap::const_iterator found = pass.GetTags().find(GetShaderTagID("LIGHTMODE"));
    if (found == pass.GetTags().end())
        return false;
    return found->second == GetShaderTagID("SHADOWCASTER") || found->second == GetShaderTagID("SHADOWCOLLECTOR");
}

// The creator holds the first reference. The last Release deletes the pass, so it has to be
// allocated with new.
Pass::Pass(int kind) : m_RefCount(1), m_Kind(kind), m_Combiners(nullptr), m_LightModeWord(0)
{
}

Pass::~Pass()
{
    if (m_Combiners)
        ActiveHost().DeleteTextureCombiners(m_Combiners);
}

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

bool Pass::IsSupported(const PropertySheet* sheet)
{
    Host& host = ActiveHost();
    const bool hasDevice = host.HasDevice();
    // Without a device (the data tools) nothing can be vetted; the pass is taken as it is.
    if (m_Kind == kGrabPass)
        return !hasDevice || host.CanRenderToTexture();
    if (!m_State.CanRunOnDevice())
        return false;
    // Combiners from an earlier call already prove support, so a repeated call neither builds a
    // second set nor looks at its sheet. Otherwise creating them is the test itself, and null
    // means unsupported.
    if (m_Combiners || !hasDevice)
        return true;
    m_Combiners = host.CreateTextureCombiners(int(m_Stages.size()), m_Stages.data(), sheet);
    return m_Combiners != nullptr;
}

int Pass::CalculateLightMode()
{
    int lightMode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    if (const std::string* value = FindTagValueText(m_Tags, "LIGHTMODE"))
    {
        // Here -1 means not matched yet, and the loop ends once it is replaced. An unknown value
        // is reported and becomes ALWAYS, even for a pass with lighting on.
        lightMode = -1;
        for (int i = 0; i < kLightModeCount && lightMode == -1; ++i)
            if (CompareStringsIgnoringCase(value->c_str(), kLightModeNames[i]) == 0)
                lightMode = i;
        if (lightMode == -1)
        {
            ReportError("Invalid lightMode: " + *value, __FILE__, __LINE__);
            lightMode = kLightModeAlways;
        }
    }
    int softVegetation = 0;
    if (const std::string* options = FindTagValueText(m_Tags, "REQUIREOPTIONS"))
        if (ToUpperString(*options).find("SOFTVEGETATION") != std::string::npos)
            softVegetation = 1;
    // Light mode above bit 16, option flag in bit 0: FORWARDBASE, number 4, with SOFTVEGETATION
    // gives 0x40001.
    m_LightModeWord = (lightMode << 16) | softVegetation;
    return lightMode;
}

void Pass::ComputeFixedFunctionChannels(const PropertySheet* sheet)
{
    m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (m_State.lighting)
        m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (m_State.colorMaterialMode != 0)
        m_Channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (size_t i = 0; i < m_Stages.size(); ++i)
    {
        int dimension = -1, texGen = -1;
        m_Stages[i].GetDimensionAndTexGen(sheet, dimension, texGen);
        BindTexGenChannels(m_Channels, int(i), texGen);
    }
    // A fragment program without a vertex program relies on fixed-function vertex processing for
    // its texture coordinates, so their channels are bound here.
    if (m_State.HasProgram(kProgramSlotFragment) && !m_State.HasProgram(kProgramSlotVertex))
        m_State.programs[kProgramSlotFragment]->BindFragmentTexCoords(m_Channels, sheet);
}

void Pass::GetChannels(const PropertySheet* sheet, ChannelAssigns& accumulated)
{
    if (m_Channels.GetTargetMap() != 0)
    {
        // kVertexCompTexCoord is a general target, not a single unit. Its source is read before
        // the Unbind below and copied to unit i for each of the first 8 stages whose environment
        // has texgen 0; if stage 0 has texgen 0 and stage 1 another mode, only unit 0 gets it.
        // With a vertex program or without a sheet nothing is copied, yet the general target is
        // still removed.
        const int source = m_Channels.GetSourceForTarget(kVertexCompTexCoord);
        const bool bound = (m_Channels.GetTargetMap() & (1u << kVertexCompTexCoord)) != 0;
        if (!m_State.HasProgram(kProgramSlotVertex) && bound)
        {
            for (size_t i = 0; i < m_Stages.size() && i < 8; ++i)
            {
                const TexEnv* env = sheet ? sheet->FindTexEnv(m_Stages[i].texName) : nullptr;
                if (env && env->GetTexGen() == 0)
                    m_Channels.Bind(ShaderChannel(source), VertexComponent(kVertexCompTexCoord0 + i));
            }
        }
        m_Channels.Unbind(kVertexCompTexCoord);
    }
    else
    {
        ComputeFixedFunctionChannels(sheet);
    }
    accumulated.MergeFrom(m_Channels);
}

// ---- TextureBinding ---------------------------------------------------------------------------

const TexEnv* TextureBinding::GetTexEnv(const PropertySheet* sheet) const
{
    // Without a sheet the shared default is used. A matrix name set below stays on the environment
    // after the call, so a later stage using the same environment with another matrix property
    // sets it again.
    const TexEnv* env = sheet ? sheet->GetTexEnv(texName, kTexDimAny) : &GetDefaultTexEnv(kTexDimAny);
    // A stage's matrix property applies to the environment it draws with; the shared defaults stay
    // as they are.
    if (matrixName.index != -1 && env != &GetDefaultTexEnv(env->GetDeclaredDimension()) &&
        env->GetMatrixName() != matrixName)
        const_cast<TexEnv*>(env)->SetMatrixName(matrixName);
    return env;
}

void TextureBinding::GetDimensionAndTexGen(const PropertySheet* sheet, int& outDimension, int& outTexGen) const
{
    // Both stay -1 when there is no sheet, so callers must accept that value.
    outDimension = -1;
    outTexGen = -1;
    if (sheet)
        sheet->GetTexEnvDimensionAndTexGen(texName, outDimension, outTexGen);
}
}  // namespace ShaderForm
