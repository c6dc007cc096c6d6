/*
 * Turns the recorded fixed-function state into a generated GLSL program and feeds it, and any
 * explicit shader program, the builtin values of a draw. BeforeDrawCall fills the builtin vectors,
 * then applies either the active program or the one CurrentFixedFunctionProgram picks, and last
 * uploads the bound matrices. The pick reduces the state to a key, which the cache maps to a
 * linked program, generating and compiling shaders on a miss. Each program carries its own uniform
 * cache, which decides whether a matrix is sent again. The program cache owns its shaders and
 * programs until Clear.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionGLES20.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/UniformWhiteTextures.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// Folds states that need the same shader code onto one key, since each distinct key costs a
// generated and linked program. Values that merely feed uniforms, such as colours, fog distances
// or the alpha reference, stay out of it.
FixedFunctionStateKey BuildFixedFunctionStateKey(const FixedFunctionInputsGLES20& state, int fogMode)
{
    FixedFunctionStateKey key;
    if (state.lighting == 1)
    {
        const int lights = state.lightCount;
        bool allDirectional = true;
        // Looks at no more than kFFRecordLights entries of lightType, even if lightCount is
        // larger. With zero lights the loop does not run and the set counts as all directional.
        for (int i = 0; i < lights && i < kFFRecordLights; ++i)
            if (state.lightType[i] != kLightDirectional)
                allDirectional = false;
        key.onlyDirectionalLights = allDirectional ? 1 : 0;
        // Purely directional sets keep their exact count, so 3 stays 3. Once another light type is
        // present the count is rounded up to a multiple of four: 1 gives 4 and 5 gives 8, so fewer
        // distinct programs arise.
        key.lightCount = int8_t(allDirectional ? lights : ((lights + 3) & ~3));
        key.lightingEnabled = 1;
        key.specularEnabled = state.separateSpecular == 1 ? 1 : 0;
        switch (state.colorMaterial)
        {
        case kColorMatDisabled:
        case kColorMatUnknown:
            break;
        case kColorMatEmission:
            key.colorMaterialEmission = 1;
            break;
        case kColorMatAmbientAndDiffuse:
            key.colorMaterialAmbientDiffuse = 1;
            break;
        default:
            // The error is reported but the key is still usable: neither colour material flag is
            // set, just as for the disabled mode.
            ErrorString("Unsupported color material mode");
            break;
        }
    }
    else
    {
        // The light count is forced to zero here, so lights still recorded from earlier lit draws
        // do not split unlit states into several keys.
        key.lightingEnabled = 0;
        key.lightCount = 0;
    }

    key.useUniformColor = state.vertexColorsPresent ? 0 : 1;
    // Negative modes collapse to 0, so all the ways of having no fog share one key.
    key.fogMode = int8_t(fogMode > 0 ? fogMode : 0);
    // "Always" needs no test; "never" stays, so that its generated program rejects every fragment.
    const int alpha = state.alphaFunc;
    key.alphaTest = int8_t((alpha == -1 || alpha == kFuncDisabled || alpha == kFuncAlways) ? 0 : alpha);

    // Index of the highest enabled unit, or -1 if there is none. The white-stage test needs it to
    // know whether another stage still reads the result.
    int lastEnabled = -1;
    for (int i = 0; i < kFFMaxTexUnits; ++i)
        if (state.units[i].enabled)
            lastEnabled = i;
    // A stage that multiplies its previous colour by a texture known to be white is left out. All it
    // would still do is clamp that colour to [0, 1]: a no-op on a colour already in range (vertex
    // colours unlit, or what an earlier stage gave), and one the framebuffer repeats when no stage, fog
    // or alpha test comes after it. llvmpipe shades the stage-less program several times faster.
    bool previousInRange = !key.useUniformColor && !key.lightingEnabled;
    // Units must be visited in ascending order, because previousInRange carries what the stages
    // before have guaranteed. Example: lit, no fog or alpha test, units 0 and 1 both white and
    // multiplying. Unit 0 is kept, as the lit colour may exceed 1 and unit 1 follows; its output
    // is then in range, so unit 1 is left out.
    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        const FixedFunctionUnitGLES20& unit = state.units[i];
        const bool clampUnseen = previousInRange || (i == lastEnabled && key.fogMode == 0 && key.alphaTest == 0);
        const bool leftOut = unit.enabled && unit.uniformWhite && unit.texDim == kTexDim2D && clampUnseen &&
                             WhiteStagePassesPreviousOn(unit.colorCombiner, unit.alphaCombiner, i == 0);
        key.texUnitEnabled[i] = unit.enabled && !leftOut ? 1 : 0;
        // Skipped units keep the key's initial values, so leftover combiners of a disabled unit
        // cannot produce a new key. Kept units stay at their own index; they are not moved down to
        // fill a gap.
        if (!key.texUnitEnabled[i])
            continue;
        // Set for kept stages only. A stage left out does not clamp, so it passes on whatever
        // range the colour had before.
        previousInRange = true;
        key.texUnitCube[i] = unit.texDim == kTexDimCUBE ? 1 : 0;
        key.colorCombiners[i] = unit.colorCombiner;
        key.alphaCombiners[i] = unit.alphaCombiner;
        // A negative texgen mode is stored as 0, so it shares its key with mode 0.
        key.texGenMode[i] = unit.texGen < 0 ? 0 : unit.texGen;
    }
    return key;
}

// The failure values are written first and replaced only after a successful link, so both early
// returns leave program 0, failed set and all sampler locations at -1. The shaders are not deleted
// here, since other programs may be linked from them too.
void BuildFixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader, FixedFunctionProgramGLES20& out)
{
    out.program = 0;
    out.vertexShader = vertexShader;
    out.fragmentShader = fragmentShader;
    out.failed = true;
    for (GLint& location : out.samplerLocations)
        location = -1;
    if (!gGraphicsCaps.hasGlslPrograms)
        return;

    GLFunctions& gl = GetGLES20Functions();
    GLuint program = gl.CreateProgram();
    // Attribute bindings take effect at link time, so this has to come before LinkProgram.
    BindFixedAttributeLocationsGLES20(program);
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        PrintGlslInfoLog(program, 2);
        gl.DeleteProgram(program);
        return;
    }

    out.program = program;
    out.failed = false;
    GfxDeviceGLES20& device = GetGLES20Device();
    // Uniform1i writes to the program in use, so the new program must be made current before the
    // samplers are assigned.
    device.UseProgram(program);
    for (int unit = 0; unit < kFFMaxTexUnits; ++unit)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "u_sampler%d", unit);
        out.samplerLocations[unit] = gl.GetUniformLocation(program, name);
        // A location of -1 means the linked program has no such active sampler, as for a unit
        // whose stage is absent. The others read the texture unit of the same number: u_sampler2
        // reads unit 2.
        if (out.samplerLocations[unit] >= 0)
            gl.Uniform1i(out.samplerLocations[unit], unit);
    }

    GLint uniformCount = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    // Walks the uniforms that survived linking. The index passed to GetActiveUniform is not a
    // location, hence the separate lookup by name.
    for (GLint i = 0; i < uniformCount; ++i)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, GLuint(i), sizeof(name), &length, &size, &type, name);
        AddUniformParameterGLES20(out.params, name, gl.GetUniformLocation(program, name), type);
    }
}

// The vertex and fragment maps order keys by different comparisons, so two keys with different
// programs can still share one of their shaders. A stored 0 counts as a miss and is generated
// again. A shader that fails to compile is stored as well, and linking a program with it then
// fails.
GLuint FixedFunctionProgramCacheGLES20::GetShader(const FixedFunctionStateKey& key, bool vertex)
{
    GLFunctions& gl = GetGLES20Functions();
    if (vertex)
    {
        auto found = m_VertexShaders.find(key);
        if (found != m_VertexShaders.end() && found->second)
            return found->second;
        const GLuint shader = gl.CreateShader(GL_VERTEX_SHADER);
        CompileGlslShader(shader, GenerateFixedFunctionVertexShader(key));
        m_VertexShaders[key] = shader;
        return shader;
    }
    auto found = m_FragmentShaders.find(key);
    if (found != m_FragmentShaders.end() && found->second)
        return found->second;
    const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
    CompileGlslShader(shader, GenerateFixedFunctionFragmentShader(key));
    m_FragmentShaders[key] = shader;
    return shader;
}

FixedFunctionProgramGLES20& FixedFunctionProgramCacheGLES20::GetProgram(const FixedFunctionStateKey& key)
{
    // m_LastKey means something only while m_LastProgram is set, so the pointer is tested first.
    if (m_LastProgram && FixedFunctionStateKey::Identical(key, m_LastKey))
        return *m_LastProgram;
    auto found = m_Programs.find(key);
    if (found == m_Programs.end())
    {
        const GLuint vertexShader = GetShader(key, true);
        const GLuint fragmentShader = GetShader(key, false);
        std::unique_ptr<FixedFunctionProgramGLES20> program(new FixedFunctionProgramGLES20());
        BuildFixedFunctionProgramGLES20(vertexShader, fragmentShader, *program);
        // A failed program is stored too, so a bad state is not rebuilt on each draw. The map
        // holds pointers, so the returned reference stays valid when other keys are added, until
        // Clear.
        found = m_Programs.emplace(key, std::move(program)).first;
    }
    m_LastKey = key;
    m_LastProgram = found->second.get();
    return *m_LastProgram;
}

// References from GetProgram end here, so a holder that keeps one across draws, as the device does
// in m_FFProgram, must drop it. Entries with name 0 are skipped, as are deletions whose GL entry
// point is null.
void FixedFunctionProgramCacheGLES20::Clear()
{
    GLFunctions& gl = GetGLES20Functions();
    for (auto& entry : m_Programs)
        if (entry.second->program && gl.DeleteProgram)
            gl.DeleteProgram(entry.second->program);
    for (auto& entry : m_VertexShaders)
        if (entry.second && gl.DeleteShader)
            gl.DeleteShader(entry.second);
    for (auto& entry : m_FragmentShaders)
        if (entry.second && gl.DeleteShader)
            gl.DeleteShader(entry.second);
    m_Programs.clear();
    // Points into the map just emptied; left set, the shortcut in GetProgram would return a
    // destroyed program.
    m_LastProgram = nullptr;
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The device's draw-time step

namespace
{
void SetVectorAll(BuiltinShaderParamValues& values, int index, float value)
{
    values.SetVector(index, value, value, value, value);
}

void SetVectorColor(BuiltinShaderParamValues& values, int index, const float color[4])
{
    values.SetVector(index, color[0], color[1], color[2], color[3]);
}

Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f result;
    TransposeMatrix4x4_NEON(m.GetPtr(), result.GetPtr());
    return result;
}

// Storage is column by column, so elements 12 to 14 are the x, y and z of the fourth column.
void ClearTranslation(Matrix4x4f& m)
{
    m[12] = m[13] = m[14] = 0.0f;
}

void ScaleUpperLeft3x3(Matrix4x4f& m, float scale)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) *= scale;
}

// Length of the column's upper three elements, which is the scale the matrix applies along that
// axis. A column (0, 3, 4) gives 5.
float ColumnLength(const Matrix4x4f& m, int column)
{
    return std::sqrt(m.Get(0, column) * m.Get(0, column) + m.Get(1, column) * m.Get(1, column) +
                     m.Get(2, column) * m.Get(2, column));
}

// The index is looked up by name until found and then kept for later calls. A failed lookup resets
// it to -1, which RescaleNormalsFactor turns into a factor of 1, and the next call tries again.
int GetScaleVectorIndex()
{
    static int s_Index = -1;
    if (s_Index < 0 && !FindBuiltinVectorParam("vemta_Scale", &s_Index))
        s_Index = -1;
    return s_Index;
}
}  // namespace

void GfxDeviceGLES20::BeforeDrawCall(bool immediateMode)
{
    // Comes first because ApplyBuiltinMatrices, at the end of this step, reads the model-view
    // matrix from m_State.
    UpdateModelViewMatrix();
    BuiltinShaderParamValues& values = m_BuiltinParamValues;

    // With lighting off the material vectors are not written and keep their values from an earlier
    // lit draw.
    if (m_State.ff.Get().lighting == 1)
    {
        SetVectorColor(values, kShaderVecFFMatEmission, m_State.matEmissive);
        SetVectorColor(values, kShaderVecFFMatAmbient, m_State.matAmbient);
        SetVectorColor(values, kShaderVecFFMatDiffuse, m_State.matDiffuse);
        SetVectorColor(values, kShaderVecFFMatSpecular, m_State.matSpecular);
        SetVectorAll(values, kShaderVecFFMatShininess, m_State.shininess);
    }
    if (m_FogMode >= kFogLinear)
    {
        SetVectorColor(values, kShaderVecFFFogColor, m_FogColor);
        SetVectorAll(values, kShaderVecFFFogDensity, m_FogDensity);
        SetVectorAll(values, kShaderVecFFFogStart, m_FogStart);
        SetVectorAll(values, kShaderVecFFFogEnd, m_FogEnd);
        SetVectorAll(values, kShaderVecFFFogScale, 1.0f);
    }
    SetVectorAll(values, kShaderVecFFAlphaTestRef, m_State.alphaValue);

    const GpuProgramParameters* params;
    UniformCacheGLES20* uniforms;
    if (m_State.activeProgram)
    {
        // Parameters and uniform cache must both come from the variant just applied, since
        // locations and uploaded values belong to one linked program.
        const int variant = ApplyGlslProgram(*m_State.activeProgram, m_State.activeProgramProps);
        params = &m_State.activeProgram->GetVariantParams(variant);
        uniforms = &m_State.activeProgram->GetVariantUniforms(variant);
    }
    else
    {
        SetVectorColor(values, kShaderVecFFColor, m_State.color);
        // Environment colours occupy consecutive vector slots, so unit 2 goes to
        // kShaderVecFFTextureEnvColor0 + 2. Disabled units keep their old value.
        for (int i = 0; i < kMaxTexUnitsGLES20; ++i)
            if (m_State.ff.Get().units[i].enabled)
                SetVectorColor(values, kShaderVecFFTextureEnvColor0 + i, m_State.textures[i].constantColor);

        FixedFunctionProgramGLES20& program = CurrentFixedFunctionProgram();
        const ShaderForm::PropertySheet* sheet =
            m_State.activeProgramProps ? m_State.activeProgramProps : GetGlobalPropertySheetGLES20();
        ApplyGpuProgramParameters(program.program, program.params, sheet, program.uniforms);
        params = &program.params;
        uniforms = &program.uniforms;
    }
    // Keeps the matrix bindings of the program now applied. The size is that of the member array,
    // so the source must be at least as large.
    std::memcpy(m_BuiltinMatrixParams, params->GetBuiltinMatrixParams(), sizeof(m_BuiltinMatrixParams));
    ApplyBuiltinMatrices(*params, *uniforms);
}

FixedFunctionProgramGLES20& GfxDeviceGLES20::CurrentFixedFunctionProgram()
{
    // TakeChanged stands first so that short-circuiting never skips it. Fog mode is compared
    // separately because it is part of the key but not of the recorded state.
    if (m_State.ff.TakeChanged() || m_FFProgramFogMode != m_FogMode || !m_FFProgram)
    {
        m_FFProgram = &m_FFPrograms->GetProgram(BuildFixedFunctionStateKey(m_State.ff.Get(), m_FogMode));
        m_FFProgramFogMode = m_FogMode;
    }
    return *m_FFProgram;
}

// Uploads just the matrices the program binds, and of those just the ones its uniform cache
// reports as changed. The program must already be in use, as the uploads go to the current one.
void GfxDeviceGLES20::ApplyBuiltinMatrices(const GpuProgramParameters& params, UniformCacheGLES20& uniforms)
{
    GLFunctions& gl = GL();
    const BuiltinMatrixParamBinding* bindings = params.GetBuiltinMatrixParams();
    const Matrix4x4f& modelView = m_State.modelViewMatrix;
    const Matrix4x4f& projection = m_State.deviceProjMatrix;
    const bool rescale = m_State.normalization == kRescaleNormals;

    // Each pass takes the lowest set bit and clears it: a mask of binary 1010 visits slot 1, then
    // slot 3. The loop ends at 0, for which __builtin_ctz is undefined.
    for (uint32_t bound = params.GetBuiltinMatrixMask(); bound; bound &= bound - 1)
    {
        const int slot = __builtin_ctz(bound);
        const int location = bindings[slot].gpuIndex;
        if (slot >= kShaderMatTexture0 && slot < kShaderMatTexture0 + kMaxTexUnitsGLES20)
        {
            ApplyTextureMatrix(slot - kShaderMatTexture0, location, uniforms);
            continue;
        }
        // The two matrices of nearly every draw are built in place; the rare ones go through Matrix4x4f.
        if (slot == kShaderMatMVP)
        {
            float mvp[16];
            MultiplyMatrices4x4_NEON(projection.GetPtr(), modelView.GetPtr(), mvp);
            if (uniforms.Changed(slot, mvp, 16))
                gl.UniformMatrix4fv(location, 1, GL_FALSE, mvp);
            continue;
        }
        if (slot == kShaderMatGlesNormalMatrix)
        {
            const float* m = modelView.GetPtr();
            // The upper-left 3x3 of the model-view matrix, column by column; elements 3 and 7 and
            // the fourth column are dropped.
            float normal[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            if (rescale)
            {
                const float scale = RescaleNormalsFactor();
                for (float& value : normal)
                    value *= scale;
            }
            if (uniforms.Changed(slot, normal, 9))
                gl.UniformMatrix3fv(location, 1, GL_FALSE, normal);
            continue;
        }
        Matrix4x4f value;
        switch (slot)
        {
        case kShaderMatModelView:
            value = modelView;
            break;
        case kShaderMatProj:
            value = projection;
            break;
        case kShaderMatTransModelView:
            value = Transposed(modelView);
            break;
        case kShaderMatInvTransModelView:
        {
            Matrix4x4f inverse;
            InvertMatrix4x4Full(modelView, inverse);
            value = Transposed(inverse);
            break;
        }
        case kShaderMatObject2World:
            value = m_State.worldMatrix;
            break;
        case kShaderMatWorld2Object:
            InvertMatrix4x4Full(m_State.worldMatrix, value);
            // Scales the 3x3 part alone, so the inverse's translation stays as computed.
            if (rescale)
                ScaleUpperLeft3x3(value, RescaleNormalsFactor());
            break;
        default:
            // Continues the loop over slots, not the switch, so a bound slot without a value here
            // is not uploaded.
            continue;
        }
        if (uniforms.Changed(slot, value.GetPtr(), 16))
            gl.UniformMatrix4fv(location, 1, GL_FALSE, value.GetPtr());
    }
}

// The factor travels in the fourth component of the vemta_Scale vector, so that vector must be set
// before the matrices are applied.
float GfxDeviceGLES20::RescaleNormalsFactor() const
{
    const int scaleIndex = GetScaleVectorIndex();
    return scaleIndex >= 0 ? m_BuiltinParamValues.vectors[scaleIndex][3] : 1.0f;
}

void GfxDeviceGLES20::ApplyTextureMatrix(int unit, int location, UniformCacheGLES20& uniforms)
{
    const TextureUnitStateGLES20& state = m_State.textures[unit];
    const FixedFunctionUnitGLES20& recorded = m_State.ff.Get().units[unit];
    Matrix4x4f value;  // identity for disabled units and unknown modes
    if (recorded.enabled)
    {
        const Matrix4x4f& modelView = m_State.modelViewMatrix;
        switch (recorded.texGen)
        {
        case kTexGenDisabled:
        case kTexGenObject:
            // An identity texture matrix needs no copy, as value already starts out as identity.
            if (!state.identityMatrix)
                value = state.matrix;
            break;
        // Maps eye-space normals from [-1, 1] to [0, 1] in x and y, then applies the texture
        // matrix. Dividing by the column length removes the object's scale: at length 2, k is
        // 0.25, so a unit normal along x, stretched to 2, ends at 2 * 0.25 + 0.5 = 1. Translation
        // is cleared first, since it would shift the coordinates.
        case kTexGenSphereMap:
        {
            Matrix4x4f rotation = modelView;
            ClearTranslation(rotation);
            const float length = ColumnLength(modelView, 0);
            const float k = length > 0.0f ? 0.5f / length : 0.5f;
            Matrix4x4f bias;
            bias.Get(0, 0) = k;
            bias.Get(1, 1) = k;
            bias.Get(2, 2) = 0.0f;
            bias.Get(0, 3) = 0.5f;
            bias.Get(1, 3) = 0.5f;
            value = MultiplyMatrices4x4(state.matrix, MultiplyMatrices4x4(bias, rotation));
            break;
        }
        case kTexGenEyeLinear:
            value = MultiplyMatrices4x4(state.matrix, modelView);
            break;
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
        {
            // Cube modes ignore the unit's texture matrix. The model-view matrix is stripped of
            // translation and of the world scale, taken from the first world column: at scale 4,
            // the first three columns are multiplied by 0.25. A zero-length column leaves them
            // unscaled instead of dividing by zero.
            value = modelView;
            const float length = ColumnLength(m_State.worldMatrix, 0);
            const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 4; ++row)
                    value.Get(row, column) *= inverse;
            ClearTranslation(value);
            break;
        }
        default:
        {
            char message[64];
            std::snprintf(message, sizeof(message), "Unknown TexGen mode %d", recorded.texGen);
            ErrorString(message);
            break;
        }
        }
    }
    // Reached for disabled units and unknown modes too, so identity replaces a matrix left in the
    // uniform by an earlier draw.
    if (uniforms.Changed(kShaderMatTexture0 + unit, value.GetPtr(), 16))
        GL().UniformMatrix4fv(location, 1, GL_FALSE, value.GetPtr());
}
