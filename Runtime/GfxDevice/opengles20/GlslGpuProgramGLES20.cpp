/*
 * Turns one GLSL source text into linked OpenGL ES 2.0 programs and feeds them their uniforms,
 * textures and fog values for drawing. The constructor splits the source, compiles and links a
 * base program, and reflects its active uniforms into parameter lists. Apply then picks the base
 * or a fog variant, building a variant the first time its mode is needed, and sends values from a
 * property sheet through a per-variant cache that skips unchanged ones. Attribute locations,
 * built-in uniform names and the global sheet are shared by all programs. Attribute locations must
 * be bound before a link, and a program must be current before its uniforms are set.
 */
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslTextGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// Columns are GLSL name, attribute location, shader channel name and vertex component. The texture
// coordinate rows keep location equal to component minus 2 (TexCoord2 is component 7 at location
// 5), and the tangent search in CompileGlslVertexShader depends on that. The row with location -1
// is skipped when locations are bound, and a vertex text that contains its name is rejected.
const VertexAttributeGLES20 kVertexAttributesGLES20[kVertexAttributeRowCount] = {
    {"_glesVertex", 0, "Vertex", 1},
    {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},
    {"_gles_unused__", -1, nullptr, 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

namespace
{
// Pairs each GLSL uniform name with the name under which it is registered as a parameter. Lookups
// compare whole strings, so both spellings must match the shader and the parameter side exactly.
std::vector<BuiltinUniformGLES20> BuildBuiltinUniformTable()
{
    std::vector<BuiltinUniformGLES20> table;
    auto add = [&](const std::string& glsl, const std::string& param, int kind) {
        // The first field is the table size before the push, so an entry's number equals its
        // position. Inserting an entry in the middle renumbers those after it.
        table.push_back(BuiltinUniformGLES20{int(table.size()), glsl, param, kind, -1});
    };
    add("gl_ProjectionMatrix", "glstate_matrix_projection", kBuiltinUniformMat4);
    add("_glesNormalMatrix", "_glesNormalMatrix", kBuiltinUniformMat3);
    add("gl_ModelViewProjectionMatrix", "glstate_matrix_mvp", kBuiltinUniformMat4);
    add("gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0", kBuiltinUniformMat4);
    add("gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0", kBuiltinUniformMat4);
    add("gl_ModelViewMatrix", "glstate_matrix_modelview0", kBuiltinUniformMat4);
    for (int i = 0; i < 8; ++i)
        add("gl_TextureMatrix" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i), kBuiltinUniformMat4);
    add("_glesAlphaTestReference", "_glesAlphaTestReference", kBuiltinUniformFloat);
    // The two columns differ only for attenuation, which GLSL spells "atten".
    static const char* const kLightFields[4][2] = {
        {"diffuse", "diffuse"}, {"position", "position"}, {"spotDirection", "spotDirection"}, {"atten", "attenuation"}};
    // The field is the outer loop, so the four lights of one field sit next to each other. With 15
    // entries added before this loop, "_glesLightSource[2].atten" lands at 15 + 3 * 4 + 2 = 29 and
    // maps to "glstate_light2_attenuation".
    for (const auto& field : kLightFields)
        for (int i = 0; i < 4; ++i)
            add("_glesLightSource[" + std::to_string(i) + "]." + field[0],
                "glstate_light" + std::to_string(i) + "_" + field[1], kBuiltinUniformVec4);
    add("_glesLightModel.ambient", "glstate_lightmodel_ambient", kBuiltinUniformVec4);
    for (const char* name : {"_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
                             "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular"})
        add(name, name, kBuiltinUniformVec4);
    add("_glesFrontMaterial.shininess", "_glesFrontMaterial.shininess", kBuiltinUniformFloat);
    add("_glesFog.color", "_glesFog.color", kBuiltinUniformVec4);
    for (const char* name : {"_glesFog.density", "_glesFog.start", "_glesFog.end", "_glesFog.scale"})
        add(name, name, kBuiltinUniformFloat);
    add("_glesFFColor", "_glesFFColor", kBuiltinUniformVec4);
    for (int i = 0; i < 8; ++i)
        add("_glesTextureEnvColor" + std::to_string(i), "_glesTextureEnvColor" + std::to_string(i),
            kBuiltinUniformVec4);
    return table;
}

const std::vector<BuiltinUniformGLES20>& GetTable()
{
    // Built on first use and constant afterwards, so pointers to its entries stay valid until
    // static destruction.
    static const std::vector<BuiltinUniformGLES20> s_Table = BuildBuiltinUniformTable();
    return s_Table;
}

const char* const kTangentAttribute = "_glesTANGENT";

int CountOccurrences(const std::string& text, const char* what)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++count;
    return count;
}
}  // namespace

// Gives the first entry of a contiguous array without its length; entry i is the one numbered i.
const BuiltinUniformGLES20* GetBuiltinUniformsGLES20()
{
    return GetTable().data();
}

const BuiltinUniformGLES20* FindBuiltinUniformGLES20(const char* name)
{
    // Accepts either spelling, so a caller may pass the GLSL name or the parameter name. The first
    // match wins, and nullptr means the name is not built in.
    for (const BuiltinUniformGLES20& entry : GetTable())
        if (entry.glslName == name || entry.paramName == name)
            return &entry;
    return nullptr;
}

// GL applies these bindings at the next link of the program, so calling this on a linked program
// changes nothing until it is linked again.
void BindFixedAttributeLocationsGLES20(GLuint program)
{
    GLFunctions& gl = GetGLES20Functions();
    for (const VertexAttributeGLES20& row : kVertexAttributesGLES20)
        if (row.location >= 0 && row.location < gGraphicsCaps.maxVertexAttributes)
            gl.BindAttribLocation(program, GLuint(row.location), row.name);
}

// On failure the log is printed but the shader object is left alive; the caller has to delete it.
bool CompileGlslShader(GLuint shader, const std::string& source)
{
    GLFunctions& gl = GetGLES20Functions();
    const GLchar* text = source.c_str();
    // A null length array tells GL that the string ends at its terminating zero.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint compiled = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        PrintGlslInfoLog(shader, 0);
        return false;
    }
    return true;
}

// Kinds 0 and 1 read a shader's log and kind 2 a program's, because GL has separate queries for
// the two object types. Any other kind reports an error and prints nothing.
void PrintGlslInfoLog(GLuint object, int kind)
{
    GLFunctions& gl = GetGLES20Functions();
    char log[4096];
    GLsizei length = 0;
    // Keeps the buffer an empty string if the query writes nothing, so the test below stays quiet
    // instead of printing stack contents.
    log[0] = '\0';
    if (kind == 0 || kind == 1)
        gl.GetShaderInfoLog(object, sizeof(log), &length, log);
    else if (kind == 2)
        gl.GetProgramInfoLog(object, sizeof(log), &length, log);
    else
    {
        ErrorString("Unknown error type");
        return;
    }
    log[sizeof(log) - 1] = '\0';
    if (log[0])
        PrintConsole("-------- GLSL info log: %s\n\n", log);
}

// Besides compiling, this binds attribute locations on the program and records in channels which
// vertex component each shader channel feeds. The program must therefore exist already and be
// linked only later. Returns 0 on failure; the program still belongs to the caller.
GLuint CompileGlslVertexShader(GLuint program, const std::string& text, ChannelAssigns& channels)
{
    GLFunctions& gl = GetGLES20Functions();
    bool usedLocations[64] = {};
    bool usedComponents[kVertexCompCount] = {};
    for (const VertexAttributeGLES20& row : kVertexAttributesGLES20)
    {
        // Use is decided by searching the text for the name, not by asking GL, since nothing has
        // been compiled at this point.
        if (text.find(row.name) == std::string::npos)
            continue;
        if (row.location < 0 || row.location >= gGraphicsCaps.maxVertexAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            // No shader object exists yet, so there is nothing to delete on this path.
            return 0;
        }
        gl.BindAttribLocation(program, GLuint(row.location), row.name);
        usedLocations[row.location] = true;
        usedComponents[row.component] = true;
        if (row.channelName)
        {
            const ShaderChannel channel = GetShaderChannelFromName(row.channelName);
            if (channel != kShaderChannelNone && channel != kShaderChannelTangent)
                channels.Bind(channel, VertexComponent(row.component));
        }
    }

    // The tangent goes to the first free unit input whose attribute location no attribute of the text holds.
    if (CountOccurrences(text, "TANGENT") >= 2)
    {
        // Tries the inputs of TexCoord2 to TexCoord6 in order. If the text uses
        // _glesMultiTexCoord0 to 2, component 7 is taken and the tangent goes to component 8 at
        // location 6. When none is free, the tangent stays unbound and compilation goes on.
        for (int component = kVertexCompTexCoord0 + 2; component <= kVertexCompTexCoord0 + 6; ++component)
        {
            const int location = component - 2;
            if (usedComponents[component] || usedLocations[location] ||
                location >= gGraphicsCaps.maxVertexAttributes)
                continue;
            channels.Bind(kShaderChannelTangent, VertexComponent(component));
            gl.BindAttribLocation(program, GLuint(location), kTangentAttribute);
            break;
        }
    }

    const GLuint shader = gl.CreateShader(GL_VERTEX_SHADER);
    const std::string source = MakeGlslVertexSource(text);
    if (!CompileGlslShader(shader, source))
    {
        // Prints the source as handed to GL rather than the text passed in, since the compiler's
        // messages refer to the former.
        PrintConsole("GLES20: failed to compile vertex shader:\n%s\n", source.c_str());
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Needs no program argument because a fragment stage has no vertex attributes to bind. Returns 0
// on failure, with the shader already deleted.
GLuint CompileGlslFragmentShader(const std::string& text)
{
    GLFunctions& gl = GetGLES20Functions();
    const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
    const std::string source = MakeGlslFragmentSource(text);
    if (!CompileGlslShader(shader, source))
    {
        PrintConsole("GLES20: failed to compile fragment shader:\n%s\n", source.c_str());
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Registers a float, vector or matrix uniform, using the parameter name when the uniform is built
// in and its own name otherwise. False means that the type is not handled here, which is how
// FillGpuProgramParameters gets to test for samplers.
bool AddUniformParameterGLES20(GpuProgramParameters& params, const char* name, GLint location, GLenum type)
{
    const BuiltinUniformGLES20* builtin = FindBuiltinUniformGLES20(name);
    const char* registered = builtin ? builtin->paramName.c_str() : name;
    switch (type)
    {
    case GL_FLOAT:
        params.AddValueParam(FastPropertyName(registered), location, 1);
        return true;
    case GL_FLOAT_VEC2:
        params.AddValueParam(FastPropertyName(registered), location, 2);
        return true;
    case GL_FLOAT_VEC3:
        params.AddValueParam(FastPropertyName(registered), location, 3);
        return true;
    case GL_FLOAT_VEC4:
        params.AddValueParam(FastPropertyName(registered), location, 4);
        return true;
    case GL_FLOAT_MAT3:
        params.AddMatrixParam(location, registered, 3, 3);
        return true;
    case GL_FLOAT_MAT4:
        params.AddMatrixParam(location, registered, 4, 4);
        return true;
    default:
        return false;
    }
}

void FillGpuProgramParameters(GLuint program, GpuProgramParameters& params)
{
    GLFunctions& gl = GetGLES20Functions();
    // Uniform1i below writes to the current program, so this one has to be made current first. It
    // must already be linked, or it has no active uniforms to list.
    GetGLES20Device().UseProgram(program);
    GLint uniformCount = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, GLuint(i), sizeof(name), &length, &size, &type, name);
        // The two fog uniforms are set directly by Apply, and names starting with "gl_" belong to
        // GLSL itself and have no location to set.
        if (std::strcmp(name, "_vemta_FogParams") == 0 || std::strcmp(name, "_vemta_FogColor") == 0 ||
            std::strncmp(name, "gl_", 3) == 0)
            continue;
        const GLint location = gl.GetUniformLocation(program, name);
        if (AddUniformParameterGLES20(params, name, location, type))
            continue;
        // Uniforms that are neither a handled float type nor one of these samplers get no
        // parameter and keep the value GL gave them at link time, which is zero.
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE)
        {
            const BuiltinUniformGLES20* builtin = FindBuiltinUniformGLES20(name);
            const char* registered = builtin ? builtin->paramName.c_str() : name;
            // The count is read before the parameter is added, so the first sampler gets unit 0,
            // the next unit 1. Apply binds textures by their position in this list, so the two
            // statements must keep their order.
            gl.Uniform1i(location, params.GetTextureParamCount());
            params.AddTextureParam(location, FastPropertyName(registered), type == GL_SAMPLER_CUBE ? kTexDimCUBE : kTexDim2D);
        }
    }
}

const ShaderForm::PropertySheet* GetGlobalPropertySheetGLES20()
{
    static ShaderForm::PropertySheet s_Sheet;
    return &s_Sheet;
}

namespace
{
// Four floats per value parameter: built-in names read the device's values whatever the sheet holds,
// other built-in kinds have no value (zeros), the rest come from the sheet (unused lanes zero).
void GatherValueParameters(const std::vector<GpuProgramParameters::ValueParameter>& valueParams,
                           const BuiltinShaderParamValues& builtins, const ShaderForm::PropertySheet& sheet,
                           float* out)
{
    for (const GpuProgramParameters::ValueParameter& value : valueParams)
    {
        if (value.name.IsBuiltinVector())
        {
            std::memcpy(out, builtins.GetVector(value.name.BuiltinIndex()), 4 * sizeof(float));
        }
        else
        {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            if (!value.name.IsBuiltin())
            {
                if (value.dim == 1)
                    out[0] = sheet.GetFloat(value.name);
                else
                    sheet.GetVector(value.name, out);
            }
        }
        // Each parameter takes four floats whatever its dimension, so value i starts at 4 * i. The
        // caller must provide room for four floats per parameter.
        out += 4;
    }
}
}  // namespace

// Makes the program current and sends its value and matrix uniforms, skipping those the cache says
// GL already holds. The cache must belong to this program, since its slots follow the order of
// params.
void ApplyGpuProgramParameters(GLuint program, const GpuProgramParameters& params,
                               const ShaderForm::PropertySheet* sheet, UniformCacheGLES20& uniforms)
{
    GfxDeviceGLES20& device = GetGLES20Device();
    GLFunctions& gl = GetGLES20Functions();
    if (!sheet)
        sheet = GetGlobalPropertySheetGLES20();
    // Emptied before anything is queued for this program, so that entries left by an earlier call
    // do not reach the loop in Apply.
    device.GetPendingTextureScaleOffsetCount() = 0;
    device.UseProgram(program);
    // Has to precede the SameBlock and Changed calls, which trust what the cache holds.
    uniforms.Validate(device.GetUniformGeneration());
    QueueTextureScaleOffsets(params, kGpuProgramGLSL);

    // Every value of the program, four floats each, side by side: when the block equals the one sent last
    // time, no single value changed and the per-uniform comparisons are skipped.
    const std::vector<GpuProgramParameters::ValueParameter>& valueParams = params.GetValueParams();
    const int valueCount = int(valueParams.size());
    float block[4 * UniformCacheGLES20::kMaxBlockValues];
    // Usual sizes stay on the stack; a larger program falls back to a heap buffer that lives until
    // the function returns.
    float* values = valueCount <= UniformCacheGLES20::kMaxBlockValues ? block : nullptr;
    std::vector<float> largeBlock;
    if (!values)
    {
        largeBlock.resize(size_t(valueCount) * 4);
        values = largeBlock.data();
    }
    GatherValueParameters(valueParams, device.GetBuiltinParamValues(), *sheet, values);
    int slot = kValueParamUniformSlot;
    if (uniforms.SameBlock(values, valueCount))
    {
        // Matrix slots follow the value slots, so the skipped values must still be counted. With 5
        // values the first matrix uses kValueParamUniformSlot + 5 on both paths; otherwise it
        // would be compared with some value's entry.
        slot += valueCount;
    }
    else
    {
        for (int i = 0; i < valueCount; ++i)
        {
            const GpuProgramParameters::ValueParameter& value = valueParams[size_t(i)];
            const float* v = values + 4 * i;
            // The slot advances even when the value is unchanged, which keeps slot i tied to
            // parameter i.
            if (!uniforms.Changed(slot++, v, value.dim))
                continue;
            if (value.dim == 1)
                gl.Uniform1fv(value.index, 1, v);
            else if (value.dim == 2)
                gl.Uniform2fv(value.index, 1, v);
            else if (value.dim == 3)
                gl.Uniform3fv(value.index, 1, v);
            else
                gl.Uniform4fv(value.index, 1, v);
        }
        uniforms.StoreBlock(values, valueCount);
    }
    for (const GpuProgramParameters::MatrixParameter& matrix : params.GetMatrixParams())
    {
        float m[16];
        // Matrices are read from the sheet even when their names are built in, unlike the value
        // parameters above.
        sheet->GetMatrix(matrix.name, m);
        if (matrix.rows == 3 && matrix.cols == 3)
        {
            // Takes the upper-left 3x3 of a column-major 4x4: three floats from each of the first
            // three columns, dropping indices 3, 7 and 11 and the whole last column.
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            // The transpose argument must be GL_FALSE in OpenGL ES 2.0.
            if (uniforms.Changed(slot++, m3, 9))
                gl.UniformMatrix3fv(matrix.index, 1, GL_FALSE, m3);
        }
        else if (uniforms.Changed(slot++, m, 16))
        {
            gl.UniformMatrix4fv(matrix.index, 1, GL_FALSE, m);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------

GpuProgram* CreateGlslGpuProgram(const std::string& source, ShaderErrors& errors)
{
    // Returns an object even when compiling fails; the failure shows in its m_Failed flag, not as
    // a null pointer.
    return new GlslGpuProgramGLES20(source);
}

GlslGpuProgramGLES20::GlslGpuProgramGLES20(const std::string& source)
{
    m_Type = kGpuProgramGLSL;
    m_Source = source;
    // Starts as failed and is cleared only at the end of Build, so an empty source or any early
    // return leaves it set.
    m_Failed = true;
    if (!source.empty())
        Build();
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (Variant& variant : m_Variants)
        DeleteVariant(variant);
}

// Frees whatever handles the variant has, so it also serves half-built ones. Zeroed handles make a
// second call harmless to GL, while params and the failed flag are left as they were.
void GlslGpuProgramGLES20::DeleteVariant(Variant& variant)
{
    GLFunctions& gl = GetGLES20Functions();
    GfxDevice* device = GetGfxDevicePtr();
    if (variant.program)
    {
        // The device is told before the name is released, because GL may hand the same number to a
        // later program. The check covers a device that is already gone or belongs to another
        // renderer.
        if (device && device->GetRenderer() == kGfxRendererOpenGLES20)
            static_cast<GfxDeviceGLES20*>(device)->OnGLProgramDeleted(variant.program);
        gl.DeleteProgram(variant.program);
    }
    if (variant.vertexShader)
        gl.DeleteShader(variant.vertexShader);
    if (variant.fragmentShader)
        gl.DeleteShader(variant.fragmentShader);
    variant.program = variant.vertexShader = variant.fragmentShader = 0;
    // The recorded values described the deleted program and would be wrong for a new one.
    variant.uniforms = UniformCacheGLES20();
}

void GlslGpuProgramGLES20::Build()
{
    if (!gGraphicsCaps.hasGlslPrograms)
        return;
    GLFunctions& gl = GetGLES20Functions();
    Variant& base = m_Variants[0];

    std::string remainder, shared;
    const std::string vertexPart = ExtractShaderSection("VERTEX", m_Source, &remainder);
    // Works on what the vertex extraction left over. The text that remains after both goes in
    // front of each stage, so common declarations are written once.
    const std::string fragmentPart = ExtractShaderSection("FRAGMENT", remainder, &shared);
    const std::string vertexText = shared + vertexPart;
    const std::string fragmentText = shared + fragmentPart;

    // Created before the shaders because compiling the vertex stage binds attribute locations on
    // it.
    base.program = gl.CreateProgram();
    base.vertexShader = CompileGlslVertexShader(base.program, vertexText, m_Channels);
    base.fragmentShader = base.vertexShader ? CompileGlslFragmentShader(fragmentText) : 0;
    bool built = false;
    if (base.vertexShader && base.fragmentShader)
    {
        gl.AttachShader(base.program, base.vertexShader);
        gl.AttachShader(base.program, base.fragmentShader);
        gl.LinkProgram(base.program);
        GLint linked = 0;
        gl.GetProgramiv(base.program, GL_LINK_STATUS, &linked);
        if (linked)
        {
            // Kept only after a successful link, as the input for fog variants. Apply treats an
            // empty fragment text as having no fog variants.
            m_VertexText = vertexText;
            m_FragmentText = fragmentText;
            FillGpuProgramParameters(base.program, base.params);
            built = true;
        }
        else
        {
            PrintGlslInfoLog(base.program, 2);
            for (GLuint shader : {base.vertexShader, base.fragmentShader})
            {
                GLint length = 0;
                gl.GetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
                // At least one zeroed byte, so the text is a valid empty string even if GL reports
                // length 0.
                std::vector<char> text(size_t(std::max(length, 1)), '\0');
                gl.GetShaderSource(shader, GLsizei(text.size()), nullptr, text.data());
                PrintConsole(shader == base.vertexShader ? "Vertex Shader:\n%s\n" : "Fragment Shader:\n%s\n",
                             text.data());
            }
        }
    }
    if (!built)
    {
        // Releases whichever objects were created. The program handle becomes 0, which makes Apply
        // return at once.
        DeleteVariant(base);
        base.failed = true;
        return;
    }
    // A linked program that needs more samplers than the hardware has units is still marked
    // failed; 9 textures against a limit of 8 gives true. Its GL objects remain until destruction.
    m_Failed = base.params.GetTextureParamCount() > gGraphicsCaps.maxTexImageUnits;
}

// Compiles the stored texts again with fog code patched in. Needs a linked base program and a mode
// from 1 to 3. Each failure sets the variant's failed flag, so Apply does not repeat the costly
// attempt on later calls.
bool GlslGpuProgramGLES20::BuildFogVariant(int fogMode)
{
    GLFunctions& gl = GetGLES20Functions();
    Variant& variant = m_Variants[fogMode];
    const GLuint baseProgram = m_Variants[0].program;

    // Patches copies, because the stored texts are needed unchanged for the other fog modes.
    std::string vertexText = m_VertexText, fragmentText = m_FragmentText;
    if (!PatchFogIntoGlsl(vertexText, fragmentText, fogMode))
    {
        variant.failed = true;
        return false;
    }

    variant.program = gl.CreateProgram();
    // Receives the assignments and is thrown away; m_Channels keeps those made for the base
    // program.
    ChannelAssigns unusedChannels;
    variant.vertexShader = CompileGlslVertexShader(variant.program, vertexText, unusedChannels);
    variant.fragmentShader = variant.vertexShader ? CompileGlslFragmentShader(fragmentText) : 0;
    bool linked = false;
    if (variant.vertexShader && variant.fragmentShader)
    {
        // The variant's attributes sit where the base program has them, so one channel assignment serves both.
        GLint attributeCount = 0;
        gl.GetProgramiv(baseProgram, GL_ACTIVE_ATTRIBUTES, &attributeCount);
        for (GLint i = 0; i < attributeCount; ++i)
        {
            char name[256];
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveAttrib(baseProgram, GLuint(i), sizeof(name), &length, &size, &type, name);
            const GLint location = gl.GetAttribLocation(baseProgram, name);
            // Replaces any binding the compile step made for the same name, and must run before
            // the link to count. Built-in attributes report location -1 and are left alone.
            if (location >= 0)
                gl.BindAttribLocation(variant.program, GLuint(location), name);
        }
        gl.AttachShader(variant.program, variant.vertexShader);
        gl.AttachShader(variant.program, variant.fragmentShader);
        gl.LinkProgram(variant.program);
        GLint status = 0;
        gl.GetProgramiv(variant.program, GL_LINK_STATUS, &status);
        linked = status != 0;
        if (!linked)
            PrintGlslInfoLog(variant.program, 2);
    }
    if (!linked)
    {
        DeleteVariant(variant);
        variant.failed = true;
        return false;
    }
    FillGpuProgramParameters(variant.program, variant.params);
    // Looked up here because FillGpuProgramParameters passes over both names. A location is -1 if
    // the linker dropped the uniform, and Apply then skips it.
    variant.fogParamsLocation = gl.GetUniformLocation(variant.program, "_vemta_FogParams");
    variant.fogColorLocation = gl.GetUniformLocation(variant.program, "_vemta_FogColor");
    return true;
}

// Returns the variant index actually used. That is 0 for the base program, for a fog mode that
// could not be built, and also when there is no program and nothing was applied.
int GlslGpuProgramGLES20::Apply(const ShaderForm::PropertySheet* sheet)
{
    if (!m_Variants[0].program)
        return 0;
    GfxDeviceGLES20& device = GetGLES20Device();
    GLFunctions& gl = GetGLES20Functions();
    if (!sheet)
        sheet = GetGlobalPropertySheetGLES20();

    int index = device.m_FogMode;
    // Out-of-range modes, variants that failed earlier and programs without stored text all draw
    // with the base program, that is, without the patched-in fog.
    if (index < 1 || index > 3 || m_Variants[index].failed || m_FragmentText.empty())
        index = 0;
    if (index > 0 && !m_Variants[index].program && !BuildFogVariant(index))
        index = 0;
    Variant& variant = m_Variants[index];

    // Comes first because it makes the program current, which the direct uniform calls further
    // down rely on.
    ApplyGpuProgramParameters(variant.program, variant.params, sheet, variant.uniforms);
    const std::vector<GpuProgramParameters::TextureParameter>& textures = variant.params.GetTextureParams();
    // The position in the list is the texture unit, matching the sampler values set in
    // FillGpuProgramParameters.
    for (size_t unit = 0; unit < textures.size(); ++unit)
    {
        const ShaderForm::TexEnv* env = sheet->GetTexEnv(textures[unit].name, textures[unit].dim);
        TexEnvData data;
        env->PrepareData(textures[unit].name, sheet, data);
        ApplyTexEnvData(int(unit), data);
    }
    const TextureScaleOffsetEntry* pending = device.GetPendingTextureScaleOffsets();
    const int pendingCount = device.GetPendingTextureScaleOffsetCount();
    const std::vector<GpuProgramParameters::ValueParameter>& values = variant.params.GetValueParams();
    for (int i = 0; i < pendingCount; ++i)
    {
        if (pending[i].programHandle != kGpuProgramGLSL)
            continue;
        // Sent after the ordinary values, so a queued scale and offset overrides what the sheet
        // gave the same uniform.
        gl.Uniform4fv(pending[i].paramIndex, 1, pending[i].value);
        // The uniform is also a value parameter: what the cache recorded for it is no longer in GL.
        for (size_t v = 0; v < values.size(); ++v)
            if (values[v].index == pending[i].paramIndex)
                variant.uniforms.Forget(kValueParamUniformSlot + int(v));
    }

    // Fog uniforms bypass the cache and are sent on every call, so changes to the device's fog
    // state need no tracking.
    if (index > 0)
    {
        if (variant.fogColorLocation >= 0)
            gl.Uniform4fv(variant.fogColorLocation, 1, device.m_FogColor);
        if (variant.fogParamsLocation >= 0)
        {
            const float density = device.m_FogDensity;
            float z = 0.0f, w = 0.0f;
            if (index == kFogLinear)
            {
                const float range = device.m_FogEnd - device.m_FogStart;
                // Start and end that nearly coincide would divide by almost zero; z and w then
                // stay 0.
                if (std::fabs(range) > 0.0001f)
                {
                    // With start 10 and end 50, range is 40, z is -0.025 and w is 1.25. Distance *
                    // z + w then gives 1 at 10 and 0 at 50.
                    z = -1.0f / range;
                    w = device.m_FogEnd / range;
                }
            }
            // The density terms are filled in for every mode, while z and w are nonzero only for
            // linear fog.
            const float params[4] = {density * 1.2011224f, density * 1.442695f, z, w};
            gl.Uniform4fv(variant.fogParamsLocation, 1, params);
        }
    }
    return index;
}

int ApplyGlslProgram(GlslGpuProgramGLES20& program, const ShaderForm::PropertySheet* sheet)
{
    return program.Apply(sheet);
}
