/*
 * Turns a parsed shader and an error list into plain text that can be compared byte for byte.
 * DumpIntShader creates one string stream, writes the shader's header line and passes the stream
 * down to DumpProperties and DumpPass, while the small helpers return the text of a single value.
 * Enums print as bare numbers, so renumbering one changes the text just as a different parse
 * would. Any change to wording, spacing or order here makes existing expected texts stop matching.
 */
#include "External/shaderform/Library/Tests/ShaderDump.h"

#include <cstdio>
#include <sstream>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/SubShader.h"

namespace
{
// Six significant digits without trailing zeros: 1.0f gives "1" and 0.1f gives "0.1", hiding the
// float's rounding tail. Two values that differ only beyond the sixth digit print alike.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

// Zero-padded to eight digits, so 255 gives "000000ff" and every 32-bit value has the same width.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

// Brackets mark a value that is read from a named property; the stored number is then left out.
std::string Float(const ShaderForm::FloatValue& value)
{
    return value.IsConstant() ? Number(value.val) : std::string("[") + value.name.GetName() + "]";
}

// A name on the whole vector wins over its components. Without one, each component may still be a
// number or a name, as in "(1,[_X],0,1)".
std::string Vector(const ShaderForm::VectorValue& value)
{
    if (value.name.index != -1)
        return std::string("[") + value.name.GetName() + "]";
    return "(" + Float(value.x) + "," + Float(value.y) + "," + Float(value.z) + "," + Float(value.w) + ")";
}

std::string Tags(const ShaderTagMap& tags)
{
    std::string text = "{";
    // The text holds just "{" before the first pair, so the size test puts spaces between pairs
    // only: "{A=B C=D}", or "{}" for no tags.
    for (const auto& pair : tags)
        text += (text.size() > 1 ? " " : "") + GetShaderTagName(pair.first) + "=" + GetShaderTagName(pair.second);
    return text + "}";
}

std::string Channels(const ChannelAssigns& channels)
{
    std::string text;
    // Walking the targets in ascending order makes the text independent of the order in which
    // channels were bound. A target map of binary 101 with sources 0 and 3 gives " 0:0 2:3" before
    // the wiring word. Each part brings its own leading space, so callers write "channels" without
    // one.
    for (int target = 0; target < kVertexCompCount; ++target)
        if (channels.GetTargetMap() & (1u << target))
            text += " " + std::to_string(target) + ":" + std::to_string(channels.GetSourceForTarget(VertexComponent(target)));
    return text + (channels.IsDirectlyWired() ? " direct" : " remapped");
}

void DumpPass(std::ostringstream& out, const ShaderForm::Pass& pass, int index)
{
    const ShaderForm::ShaderState& s = pass.GetState();
    out << "  pass " << index << " \"" << pass.GetName() << "\" kind " << pass.GetKind() << " lightmode "
        << pass.GetLightMode() << " tags " << Tags(pass.GetTags()) << "\n";
    // A grab pass ends after its header line; render state, programs, channels and stages are
    // printed for the other kinds only.
    if (pass.GetKind() == ShaderForm::Pass::kGrabPass)
        return;
    out << "   blend " << s.blendDesc.srcBlend << " " << s.blendDesc.dstBlend << ", " << s.blendDesc.srcBlendAlpha << " "
        << s.blendDesc.dstBlendAlpha << " mask " << s.blendDesc.colorWriteMask << " alphatest "
        << s.blendDesc.alphaTestFunc << " " << Float(s.alphaTestRef) << " alphatomask " << int(s.alphaToMask)
        << " ztest " << s.depthDesc.depthFunc << " zwrite " << int(s.depthDesc.depthWrite) << " cull "
        << s.rasterDesc.cullMode << " offset " << Number(s.rasterDesc.slopeScaledDepthBias) << " "
        << Number(s.rasterDesc.depthBias) << "\n";
    out << "   lighting " << int(s.lighting) << " separatespecular " << int(s.separateSpecular) << " colormaterial "
        << s.colorMaterialMode << " color " << Vector(s.color) << " material " << Vector(s.ambient) << " "
        << Vector(s.diffuse) << " " << Vector(s.specular) << " " << Vector(s.emission) << " " << Float(s.shininess)
        << "\n";
    out << "   fog " << s.fogMode << " " << Vector(s.fogColor) << " " << Float(s.fogStart) << " " << Float(s.fogEnd)
        << " " << Float(s.fogDensity) << "\n";
    // Slot 0 is never printed, and empty slots are skipped, so the printed slot number is what
    // tells programs apart.
    for (int slot = 1; slot < ShaderForm::kProgramSlotCount; ++slot)
        if (s.programs[slot])
            out << "   program " << slot << " variants " << s.programs[slot]->GetCount() << "\n";
    if (s.cannotRun)
        out << "   cannot run\n";
    out << "   channels" << Channels(pass.GetChannelAssigns()) << "\n";
    const std::vector<ShaderForm::TextureBinding>& stages = pass.GetStages();
    for (size_t i = 0; i < stages.size(); ++i)
    {
        const ShaderForm::TextureBinding& stage = stages[i];
        out << "   stage " << i << " [" << stage.texName.GetName() << "] color " << Hex(stage.colorCombiner)
            << " alpha " << Hex(stage.alphaCombiner);
        // Optional parts appear only when set, which keeps a stage without them on a short line.
        if (stage.matrixName.index != -1)
            out << " matrix [" << stage.matrixName.GetName() << "]";
        if (stage.hasConstantColor)
            out << " constant " << Vector(stage.constantColor);
        out << "\n";
    }
}

// Keys are property indices and are turned back into names, so the text does not depend on index
// values. Entries follow the sheet's own iteration order; nothing is sorted here. A null sheet
// adds no text.
void DumpProperties(std::ostringstream& out, const ShaderForm::PropertySheet* sheet)
{
    if (!sheet)
        return;
    for (const auto& entry : sheet->GetFloats())
        out << " float " << FastPropertyName::FromIndex(entry.first).GetName() << " " << Number(entry.second) << "\n";
    for (const auto& entry : sheet->GetVectors())
        out << " vector " << FastPropertyName::FromIndex(entry.first).GetName() << " (" << Number(entry.second.x)
            << "," << Number(entry.second.y) << "," << Number(entry.second.z) << "," << Number(entry.second.w) << ")\n";
    for (const auto& entry : sheet->GetTexEnvs())
    {
        const ShaderForm::TexEnv& env = *entry.second.texEnv;
        out << " texture " << FastPropertyName::FromIndex(entry.first).GetName() << " dimension "
            << env.GetDeclaredDimension() << " default \"" << env.GetDefaultTextureName().GetName() << "\" texgen "
            << env.GetTexGen();
        if (env.GetMatrixName().index != -1)
            out << " matrix [" << env.GetMatrixName().GetName() << "]";
        out << "\n";
    }
}
}  // namespace

std::string DumpIntShader(const ShaderForm::IntShader& shader)
{
    std::ostringstream out;
    out << "queue " << shader.GetQueue() << " paths " << shader.GetPathSubShader(0) << " "
        << shader.GetPathSubShader(1) << " " << shader.GetPathSubShader(2) << " " << shader.GetPathSubShader(3)
        << " fallback \"" << shader.GetFallbackName() << "\" ignoreprojector " << shader.GetIgnoreProjector() << "\n";
    DumpProperties(out, shader.GetDefaultProperties());
    const std::vector<ShaderForm::SubShader*>& subShaders = shader.GetSubShaders();
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        const ShaderForm::SubShader& subShader = *subShaders[i];
        out << " subshader " << i << " lod " << subShader.GetLOD() << " mask " << subShader.GetPathMask()
            << " passes " << subShader.GetValidPassCount() << "/" << subShader.GetTotalPassCount() << " tags "
            << Tags(subShader.GetTags()) << " channels" << Channels(subShader.GetChannels()) << "\n";
        // Runs over the total count, not the valid one, so a pass keeps its position in the full
        // list even when the header says "passes 2/3".
        for (int p = 0; p < subShader.GetTotalPassCount(); ++p)
            DumpPass(out, *subShader.GetPass(p), p);
    }
    return out.str();
}

// Entries keep the order in which the list stores them, so a change in reporting order shows up as
// a difference. An empty list gives an empty string.
std::string DumpShaderErrors(const ShaderErrors& errors)
{
    std::string text;
    for (const ShaderError& error : errors.GetErrors())
        text += std::to_string(error.line) + (error.warning ? " warning " : " error ") + error.message + "\n";
    return text;
}
