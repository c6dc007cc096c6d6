/*
 * Builds the runtime shader in two steps: ParseShader runs the parser for the current renderer
 * kind, then CreateIntShader walks the resulting tree. Each parsed subshader becomes a SubShader
 * whose passes are built from their own state and programs, made as grab passes, or copied from
 * another shader the host knows. A UsePass that cannot be resolved drops its whole subshader,
 * while the rest of the shader goes on. A shader that ends up without subshaders is deleted, not
 * returned.
 */
#include "External/shaderform/Library/ShaderBackEnd.h"

#include <cstring>
#include <vector>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderParser.h"
#include "External/shaderform/Library/SubShader.h"
#include "External/CoreTypes/GfxDeviceTypes.h"

namespace ShaderForm
{
namespace
{
// The shader-name part of a UsePass text is limited to this many characters.
const size_t kMaxUsePassShaderName = 255;

// Copies the parsed values into the state, partly as plain fields and partly as blend, depth and
// raster descriptions. CreateDeviceStates has to come last, because it hands those three
// descriptions to the host.
void CreateShaderState(const ParserState& parsed, ShaderState& state)
{
    state.alphaTestRef = parsed.alphaTestRef;
    state.shininess = parsed.shininess;
    state.lighting = parsed.lighting;
    state.alphaToMask = parsed.alphaToMask;
    state.color = parsed.color;
    state.diffuse = parsed.diffuse;
    state.ambient = parsed.ambient;
    state.specular = parsed.specular;
    state.emission = parsed.emission;
    state.separateSpecular = parsed.separateSpecular;
    state.fogStart = parsed.fogStart;
    state.fogEnd = parsed.fogEnd;
    state.fogDensity = parsed.fogDensity;
    state.fogColor = parsed.fogColor;
    state.fogMode = parsed.fogMode;
    state.colorMaterialMode = parsed.colorMaterialMode;

    state.blendDesc.srcBlend = parsed.srcBlend;
    state.blendDesc.dstBlend = parsed.dstBlend;
    state.blendDesc.srcBlendAlpha = parsed.srcBlendAlpha;
    state.blendDesc.dstBlendAlpha = parsed.dstBlendAlpha;
    state.blendDesc.colorWriteMask = uint32_t(parsed.colorMask);
    state.blendDesc.alphaTestFunc = parsed.alphaTestFunc;
    state.blendDesc.alphaToMask = parsed.alphaToMask;
    state.depthDesc.depthWrite = parsed.depthWrite;
    state.depthDesc.depthFunc = parsed.depthFunc;
    state.rasterDesc.cullMode = parsed.cullMode;
    state.rasterDesc.depthBias = parsed.offsetUnits;
    state.rasterDesc.slopeScaledDepthBias = parsed.offsetFactor;
    state.CreateDeviceStates();
}

// Leaves out texts the host does not support, so the set may hold fewer variants than the list has
// programs, or none. The caller has to release the returned set.
ProgramVariants* CreateGpuProgramSet(const ParserProgramList& list, ShaderErrors& errors)
{
    ProgramVariants* variants = new ProgramVariants(int(list.size()));
    Host& host = ActiveHost();
    for (const std::unique_ptr<ParserProgram>& program : list)
    {
        if (!host.IsProgramTextSupported(program->text))
            continue;
        variants->AddVariant(CreateProgramHolder(program->text, errors), program->keywordMask);
    }
    return variants;
}

Pass* CreatePass(const ParserPass& parsed, ShaderErrors& errors)
{
    Pass* pass = new Pass(Pass::kNormalPass);
    CreateShaderState(parsed.state, pass->GetState());
    const ParserChannelBindings& bindings = parsed.state.bindings;
    // The source's own bindings go in before the programs, since SetProgram passes this same
    // ChannelAssigns on to each variant set it accepts.
    pass->GetChannelAssigns().SetTargets(bindings.targets, bindings.targetMask, bindings.sourceMask);
    pass->GetTags().insert(parsed.state.tags.begin(), parsed.state.tags.end());
    pass->SetName(parsed.state.name);
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (!parsed.programs[slot])
            continue;
        ProgramVariants* variants = CreateGpuProgramSet(*parsed.programs[slot], errors);
        pass->GetState().SetProgram(slot, variants, pass->GetChannelAssigns());
        // A set that SetProgram accepted was retained there, so this gives up only the local
        // reference.
        variants->Release();
    }
    pass->SetStages(parsed.stages);
    return pass;
}

Pass* CreateGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(Pass::kGrabPass);
    pass->SetName(parsed.name);
    pass->GetTags().insert(parsed.tags.begin(), parsed.tags.end());
    return pass;
}

// Copies the named passes of the first subshader of the shader named before the last "/".
bool AddUsePass(const std::string& text, SubShader& subShader, std::vector<int>& usedShaders, ShaderErrors& errors)
{
    // The last slash splits the text, so a shader name may itself contain slashes:
    // "Folder/Glow/BASE" gives slash 11, shader "Folder/Glow" and pass "BASE". A text with no
    // slash, or with its last slash at the start, is reported as an error.
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.Add("UsePass: unable to separate shader/passname part in '" + text + "'", -1, false);
        return false;
    }
    // The slash index equals the length of the shader name, so 255 characters still pass and 256
    // fail without a report.
    if (slash > kMaxUsePassShaderName)
        return false;
    const std::string shaderName = text.substr(0, slash);
    const std::string passName = text.substr(slash + 1);
    int instanceID = 0;
    IntShader* shader = ActiveHost().FindShaderByName(shaderName, &instanceID);
    if (!shader)
        return false;
    // The ID is recorded before the passes are looked for, so the shader counts as used even when
    // nothing can be copied from it.
    if (instanceID != 0)
        usedShaders.push_back(instanceID);
    if (shader->GetSubShaders().empty())
        return false;
    return shader->GetSubShader(0).CopyPassesNamed(passName, subShader) > 0;
}

SubShader* CreateSubShader(const ParserSubShader& parsed, std::vector<int>& usedShaders, ShaderErrors& errors)
{
    std::unique_ptr<SubShader> subShader(new SubShader());
    for (const std::unique_ptr<ParserBasePass>& entry : parsed.passes)
    {
        if (entry->kind == ParserBasePass::kPass)
        {
            Pass* pass = CreatePass(static_cast<const ParserPass&>(*entry), errors);
            subShader->AppendPass(pass);
            pass->Release();
        }
        else if (entry->kind == ParserBasePass::kGrabPass)
        {
            Pass* pass = CreateGrabPass(static_cast<const ParserGrabPass&>(*entry));
            subShader->AppendPass(pass);
            pass->Release();
        }
        else if (!AddUsePass(static_cast<const ParserUsePass&>(*entry).name, *subShader, usedShaders, errors))
        {
            // Returning here lets the unique_ptr delete the half-built subshader; the null tells
            // CreateIntShader to leave it out.
            return nullptr;
        }
    }
    subShader->GetTags().insert(parsed.tags.begin(), parsed.tags.end());
    subShader->SetLOD(parsed.lod);
    return subShader.release();
}
}  // namespace

int GetShaderRendererKind()
{
    const int renderer = ActiveHost().GetRendererKind();
    return renderer >= 0 ? renderer : kGfxRendererOpenGLES20;
}

IntShader* CreateIntShader(const ParserShader& tree, ShaderErrors& errors)
{
    std::unique_ptr<IntShader> shader(new IntShader());
    // A shader that names itself as fallback gets a warning and no fallback name. An empty name is
    // passed on even when the shader's own name is empty too.
    if (tree.fallbackName.empty() || tree.fallbackName != tree.name)
        shader->SetFallbackName(tree.fallbackName);
    else
        errors.Add("can't fallback to the same shader name '" + tree.name + "'", 0, true);
    shader->GetDependencies() = tree.dependencies;

    PropertySheet* properties = new PropertySheet();
    for (const ParserProperty& property : tree.properties)
    {
        const FastPropertyName name(property.name.c_str());
        switch (property.type)
        {
            case kPropColor:
            case kPropVector:
                properties->SetVector(name, property.values);
                break;
            case kPropFloat:
            case kPropRange:
                properties->SetFloat(name, property.values[0]);
                break;
            default:
                properties->SetTexEnv(name, TexEnv(property.texture));
                break;
        }
    }
    shader->SetDefaultProperties(properties);

    std::vector<int> usedShaders;
    // Source order is kept and null results are skipped, so index 0 at this point is the first
    // subshader that could be built.
    for (const std::unique_ptr<ParserSubShader>& parsed : tree.subShaders)
        if (SubShader* subShader = CreateSubShader(*parsed, usedShaders, errors))
            shader->GetSubShaders().push_back(subShader);
    for (int id : usedShaders)
        shader->AddUsedShader(id);

    // Linking needs the fallback name and dependencies stored above.
    shader->LinkFallback(tree.name);
    shader->ResolveDependencies(tree.name);
    return shader.release();
}

IntShader* ParseShader(const char* text, size_t length, std::unique_ptr<ParserShader>& outTree, ShaderErrors& errors)
{
    errors.Clear();
    outTree.reset(ParseShaderText(text, length, GetShaderRendererKind(), errors));
    // Warnings let the build go on. This test sees only what the parser reported, since
    // CreateIntShader adds its reports later. A parsed tree stays in outTree even when null is
    // returned.
    if (!outTree || errors.HasErrors())
        return nullptr;
    IntShader* shader = CreateIntShader(*outTree, errors);
    if (!shader->GetSubShaders().empty())
        return shader;
    // The report is a warning, and a source with its fallback off skips it, but the result is null
    // either way.
    if (!outTree->fallbackOff)
        errors.Add("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}
}  // namespace ShaderForm
