/*
 * Drives OpenGL ES 2.0 behind the graphics device interface, keeping in m_State a copy of what GL
 * was last told so that repeated settings can be skipped. Creation loads the entry points, probes
 * the capabilities and then builds the device, which starts from an invalidated cache. Settings of
 * the fixed-function pipeline, which ES 2.0 lacks, go into the recorded inputs that choose a
 * generated program, or into values kept for its uniforms. Code that changes GL behind the cache
 * must make the device forget the cached values concerned.
 */
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/GfxDevice/GLCapsProbe.h"
#include "Runtime/GfxDevice/GLReadback.h"
#include "Runtime/GfxDevice/GLRenderSurfaces.h"
#include "Runtime/GfxDevice/GLStateCache.h"
#include "Runtime/GfxDevice/GLTextures.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The one table of GL entry points, filled by CreateGfxDeviceGLES20 and handed out by
// GetGLES20Functions; calls through it are meaningful only after loading has succeeded.
GLFunctions s_GLES20Functions;

const float kInvalidColor[4] = {-1.0f, -1.0f, -1.0f, -1.0f};

void CopyColor(float dst[4], const float src[4])
{
    std::memcpy(dst, src, sizeof(float) * 4);
}

// Disabled turns the test off; Never really rejects everything (as on the fixed-function device).
GLenum CompareFunctionToGL(int func)
{
    // Indexed by the compare function's value, so the entries must stay in the enum's order. Entry
    // 0 is no GL function: SetDepthState reads 0 as a request to switch the depth test off. Values
    // outside the table become GL_ALWAYS.
    static const GLenum kTable[kFuncCount] = {0,         GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func >= 0 && func < kFuncCount ? kTable[func] : GL_ALWAYS;
}

GLenum StencilFunctionToGL(int func)
{
    // Whether stencilling is on is a separate flag in the stencil state, so a disabled function
    // still needs a real GL enum here; glStencilFunc would reject the 0 from CompareFunctionToGL.
    return func == kFuncDisabled ? GL_ALWAYS : CompareFunctionToGL(func);
}

// Constant-colour factors have no OpenGL ES 2.0 value here: they fall back to "no blending".
GLenum BlendFactorToGL(int factor, GLenum fallback)
{
    // The order follows the blend factor enum. Callers pass GL_ONE as the source fallback and
    // GL_ZERO as the destination one, so a state whose factors are all out of range ends up as a
    // plain overwrite.
    static const GLenum kTable[kBlendCount] = {GL_ZERO,
                                               GL_ONE,
                                               GL_DST_COLOR,
                                               GL_SRC_COLOR,
                                               GL_ONE_MINUS_DST_COLOR,
                                               GL_SRC_ALPHA,
                                               GL_ONE_MINUS_SRC_COLOR,
                                               GL_DST_ALPHA,
                                               GL_ONE_MINUS_DST_ALPHA,
                                               GL_SRC_ALPHA_SATURATE,
                                               GL_ONE_MINUS_SRC_ALPHA};
    return factor >= 0 && factor < kBlendCount ? kTable[factor] : fallback;
}

GLenum StencilOpToGL(int op)
{
    static const GLenum kTable[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op >= 0 && op < kStencilOpCount ? kTable[op] : GL_KEEP;
}

int ClampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

void SetBuiltinVector(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w)
{
    values.SetVector(index, x, y, z, w);
}

// Holds its own copy of the stage array, so the array given to CreateTextureCombiners may go away
// after the call. Property values are looked up anew at each SetTextureCombiners.
struct TextureCombinersGLES20 : public TextureCombiners
{
    std::vector<ShaderForm::TextureBinding> stages;
};

// Asks the driver directly whether a colour format can be rendered to: the texture gets new 8 by 8
// storage in that format and is attached to the bound framebuffer, whose status is the answer. The
// caller must have its own framebuffer bound, and the texture stays bound and attached on return.
// One texture can serve several calls, since TexImage2D replaces its storage.
bool RenderProbeFormat(GLFunctions& gl, GLuint texture, GLenum format, GLenum type)
{
    gl.BindTexture(GL_TEXTURE_2D, texture);
    SetRenderTextureSampling2D(gl, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, format, 8, 8, 0, format, type, nullptr);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

GLFunctions& GetGLES20Functions()
{
    return s_GLES20Functions;
}

GfxDeviceGLES20& GetGLES20Device()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

// Forgets what the device noted about one unit without touching GL. The texture ID of -1 matches
// no ordinary texture name, so the next SetTexture on the unit binds for real.
void TextureUnitStateGLES20::Reset()
{
    texID = -1;
    CopyColor(constantColor, kInvalidColor);
    matrix.SetIdentity();
    bias = 1000000.0f;
    identityMatrix = true;
    needsPosition = false;
    needsNormal = false;
}

// Fills the capability record from three sources: fixed values, GL queries and extension names. It
// needs a current context and loaded entry points. The framebuffer and renderbuffer bindings are
// put back at the end, but the 2D texture binding of the active unit is left at 0.
void ProbeCapabilitiesGLES20()
{
    GLFunctions& gl = GetGLES20Functions();
    GfxCapabilities& caps = gGraphicsCaps;

    caps.rendererString = "OpenGLES2.0";
    caps.vendorString = "POWERVR";
    caps.driverVersionString = "OpenGL ES 2.0";
    caps.fixedVersionString = "OpenGL ES 2.0";

    PrintGLExtensions(gl);

    caps.shaderCaps = 30;
    caps.floatLimit = 24.0f;
    caps.maxLights = 8;

    ProbeAnisotropyGL(gl, caps);

    // The start value 1 stands if the query fails, because GL leaves the output untouched on an
    // error. A driver reporting 16 units is recorded as 8, one reporting 4 as 4.
    GLint value = 1;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    const int units = ClampInt(value, 1, 8);
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    caps.maxTexUnits = units;
    // Cleared before the query so that a failed one records 0 and not the answer to the previous
    // question.
    value = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    caps.maxTextureSize = value;
    value = 0;
    gl.GetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &value);
    caps.maxCubeMapSize = value;
    value = 0;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &value);
    caps.maxRenderTextureSize = value;

    caps.hasMipLevelBias = HasGLExtension(gl, "GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension(gl, "GL_APPLE_texture_max_level");
    caps.es20Flag1 = true;
    caps.es20Flag2 = true;
    caps.hasMultiSampleResolve = HasGLExtension(gl, "GL_APPLE_framebuffer_multisample");
    const bool furtherFlags[6] = {false, true, true, true, false, true};
    std::copy(furtherFlags, furtherFlags + 6, caps.furtherFlags);
    caps.hasRenderTextureMipGeneration = false;
    caps.flagBothProbesSet = true;

    ProbeTextureFormatExtensionsGL(gl, caps);

    const bool depthTexture =
        HasGLExtension(gl, "GL_OES_depth_texture") || HasGLExtension(gl, "GL_GOOGLE_depth_texture");
    caps.renderTextureFormatSupported[kRTFormatARGB32] = true;
    caps.renderTextureFormatSupported[kRTFormatDepth] = depthTexture;
    caps.renderTextureFormatSupported[kRTFormatARGBHalf] = false;
    caps.hasCubeTextures = true;
    caps.has3DTextures = false;
    caps.hasNPOTRenderTexture = 1;
    caps.hasRenderToTexture = true;
    caps.rtFlag0 = true;
    caps.hasPackedDepthStencil = HasGLExtension(gl, "GL_OES_packed_depth_stencil");
    caps.hasRenderToDepthTexture = depthTexture;
    caps.hasDepthTextureWithStencil = depthTexture && caps.hasPackedDepthStencil;
    caps.hasTwoSidedStencil = caps.hasPackedDepthStencil;
    caps.rtFlag6 = false;
    caps.needsColorSwap = false;

    caps.hasGlslPrograms = 1;
    caps.maxVertexAttributes = 16;
    gl.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &caps.maxVertexAttributes);
    caps.hasDepth24 = HasGLExtension(gl, "GL_OES_depth24");
    // An extension name alone is not enough: the entry points are loaded separately, and a call
    // through a null pointer would crash.
    caps.hasVertexArrayObjectES2 = HasGLExtension(gl, "GL_OES_vertex_array_object") && gl.BindVertexArrayOES &&
                                   gl.GenVertexArraysOES && gl.DeleteVertexArraysOES;
    caps.hasMapBuffer = HasGLExtension(gl, "GL_OES_mapbuffer") && gl.MapBufferOES && gl.UnmapBufferOES;

    // Which 16-bit colour formats can be rendered into.
    GLint oldFramebuffer = 0, oldRenderbuffer = 0;
    // Remembered so that the probe can put the caller's bindings back. The screen need not be
    // framebuffer 0 on this platform, so simply binding 0 afterwards would not do.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);
    GLuint framebuffer = 0, depth = 0, texture = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.GenRenderbuffers(1, &depth);
    gl.GenTextures(1, &texture);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
    // The depth buffer has the same 8 by 8 size as the probe texture: ES 2.0 counts attachments of
    // different sizes as incomplete, which would make a usable format look unsupported.
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    caps.renderTextureFormatSupported[kRTFormatRGB565] =
        RenderProbeFormat(gl, texture, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    caps.renderTextureFormatSupported[kRTFormatARGB4444] =
        RenderProbeFormat(gl, texture, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    caps.renderTextureFormatSupported[kRTFormatARGB1555] =
        RenderProbeFormat(gl, texture, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFramebuffer));
    gl.BindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRenderbuffer));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteRenderbuffers(1, &depth);
    gl.DeleteTextures(1, &texture);
}

GfxDevice* CreateGfxDeviceGLES20()
{
    // Loading comes first because both the probe and the constructor call GL through the table. On
    // failure no device is made and the caller gets null.
    if (!LoadGLFunctionsFromContext(GetGLES20Functions()))
    {
        ErrorString("OpenGL ES 2.0 entry points are missing; no graphics device");
        return nullptr;
    }
    ProbeCapabilitiesGLES20();
    return new GfxDeviceGLES20();
}

GfxDeviceGLES20::GfxDeviceGLES20()
    : m_ImmediateQuadIndices(nullptr), m_DynamicVBO(nullptr), m_FFPrograms(new FixedFunctionProgramCacheGLES20())
{
    m_State = DeviceStateGLES20();
    for (TextureUnitStateGLES20& unit : m_State.textures)
        unit.Reset();
    // InvalidateState leaves the framebuffer name alone, so it is set to 0 here, meaning none has
    // been made yet. That function also deletes m_DynamicVBO, which is why the initialiser list
    // must null the pointer first.
    m_State.framebuffer = 0;
    m_ImmediateQuadIndices = new uint16_t[kImmediateQuadTableVertices / 4 * 6];
    FillQuadIndexTable(m_ImmediateQuadIndices, kImmediateQuadTableVertices / 4);
    ResetRenderSurfaceStateGLES20();

    PrintConsole("Creating OpenGLES2.0 graphics device\n");
    InvalidateState();
    m_Stats.ResetFrame();
    m_Renderer = kGfxRendererOpenGLES20;
    m_UsesOpenGLTextureCoords = true;
    m_SecondTexCoordFlag = false;
}

// The programs and the framebuffer are GL objects, so the context they were made in must still be
// current here. A framebuffer name of 0 means there is none to delete.
GfxDeviceGLES20::~GfxDeviceGLES20()
{
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    m_FFPrograms->Clear();
    if (m_State.framebuffer)
        GL().DeleteFramebuffers(1, &m_State.framebuffer);
    delete[] m_ImmediateQuadIndices;
}

// Fills the cache with values that match no real setting, so that later setters do not skip their
// GL calls, and returns matrices, fog, lights and built-in shader values to defaults. In GL itself
// it touches the front face and the vertex attributes. It also destroys the dynamic vertex buffer,
// so a reference from GetDynamicVBO must not be kept across it.
void GfxDeviceGLES20::InvalidateState()
{
    GLFunctions& gl = GL();
    m_FogMode = kFogUnknown;
    CopyColor(m_FogColor, kInvalidColor);
    m_FogStart = m_FogEnd = m_FogDensity = -1.0f;

    DeviceStateGLES20& s = m_State;
    // The framebuffer object survives: it is made once per context (forgetting it here leaked one per
    // destroyed render texture).
    s.depthFunc = s.depthWrite = s.blending = -1;
    m_ClearedDepth.Reset();
    s.srcBlend = s.dstBlend = s.srcBlendAlpha = s.dstBlendAlpha = -1;
    s.culling = s.normalization = s.scissor = s.colorWriteMask = -1;
    s.offsetFactor = s.offsetUnits = -1000.0f;
    s.activeTextureUnit = -1;
    s.currentProgram = -1;
    s.vertexArray = -1;
    // Counted across devices, so that a program that outlived one device never trusts its values on the next.
    static uint32_t s_UniformGenerations = 0;
    m_UniformGeneration = ++s_UniformGenerations;

    // Taking the record through Edit raises its change flag, so the next draw looks up its program
    // again even if the new inputs happen to equal the old ones.
    FixedFunctionInputsGLES20& ff = s.ff.Edit();
    ff = FixedFunctionInputsGLES20();
    for (int& type : ff.lightType)
        type = kLightDirectional;
    s.alphaValue = -1.0f;
    CopyColor(s.matDiffuse, kInvalidColor);
    CopyColor(s.matAmbient, kInvalidColor);
    CopyColor(s.matSpecular, kInvalidColor);
    CopyColor(s.matEmissive, kInvalidColor);
    CopyColor(s.ambient, kInvalidColor);
    s.shininess = -1.0f;
    // The constant colour has no cache to invalidate (every SetColor records it); white until set.
    const float white[4] = {1, 1, 1, 1};
    CopyColor(s.color, white);
    s.positionTexGen = s.normalTexGen = 0;
    s.backface = s.userBackface = false;
    for (TextureUnitStateGLES20& unit : s.textures)
        unit.Reset();

    s.worldMatrix.SetIdentity();
    s.viewMatrix.SetIdentity();
    s.projMatrix.SetIdentity();
    s.deviceProjMatrix.SetIdentity();
    s.modelViewMatrix.SetIdentity();
    s.transformDirty = kWorldMatrixChanged | kViewMatrixChanged | kProjMatrixChanged;
    std::memset(s.viewport, 0, sizeof(s.viewport));
    std::memset(s.scissorRect, 0, sizeof(s.scissorRect));
    s.activeProgram = nullptr;
    s.activeProgramProps = nullptr;
    s.currentBlend = nullptr;
    s.currentDepth = nullptr;
    s.currentStencil = nullptr;
    s.currentRaster = nullptr;
    s.currentAlphaRef = -1.0f;
    s.stencilRef = 0;

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    for (int i = kShaderVecFFMatEmission; i <= kShaderVecFFMatShininess; ++i)
        SetBuiltinVector(values, i, 1.0f, 1.0f, 1.0f, 1.0f);
    SetBuiltinVector(values, kShaderVecFFFogColor, 0, 0, 0, 0);
    SetBuiltinVector(values, kShaderVecFFFogDensity, 0, 0, 0, 0);
    SetBuiltinVector(values, kShaderVecFFFogStart, 0, 0, 0, 0);
    SetBuiltinVector(values, kShaderVecFFFogEnd, 0, 0, 0, 0);
    SetBuiltinVector(values, kShaderVecFFFogScale, 1, 1, 1, 1);
    SetBuiltinVector(values, kShaderVecFFAlphaTestRef, 0, 0, 0, 0);
    SetBuiltinVector(values, kShaderVecFFColor, 1, 1, 1, 1);
    for (int i = 0; i < kMaxTexUnitsGLES20; ++i)
        SetBuiltinVector(values, kShaderVecFFTextureEnvColor0 + i, 0, 0, 0, 0);

    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;

    // Sent without a compare because the cached value says nothing reliable at this point.
    // Clockwise is also what ApplyFrontFace picks for the two false backface flags set above.
    gl.FrontFace(GL_CW);
    s.frontFace = GL_CW;
    UnbindVertexAttributes(*this);
}

// ---------------------------------------------------------------------------------------------------------
// Clearing and state objects

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GLFunctions& gl = GL();
    GLbitfield bits = 0;
    // glClear obeys the colour mask, so the mask is opened fully first. The cached blend state is
    // dropped because its mask may no longer match GL; the next SetBlendState then applies it
    // again, even for the same pointer.
    if ((clearFlags & kGfxClearColor) && IsColorWriteAllowedGLES20())
    {
        if (m_State.colorWriteMask != 15)
        {
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            m_State.currentBlend = nullptr;
        }
        gl.ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // A depth clear writes nothing while the depth mask is off.
        if (m_State.depthWrite != 1)
        {
            gl.DepthMask(GL_TRUE);
            m_State.depthWrite = 1;
        }
        gl.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
        // The scissor limits what a clear covers, so it is passed along with the depth. An unknown
        // scissor state, -1, counts as enabled.
        m_ClearedDepth.Cleared(depth, m_State.scissor != 0, m_State.scissorRect);
        // Makes the next SetDepthState run in full even for the state already set: the depth mask
        // may have changed here, and the fresh clear may alter whether the test is needed.
        m_State.currentDepth = nullptr;
    }
    if (clearFlags & kGfxClearStencil)
    {
        gl.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits)
        gl.Clear(bits);
}

// Equal descriptions yield the same object, so SetBlendState can detect a repeat by comparing
// pointers. The device owns the entry and callers hold just the pointer, which needs a container
// whose elements do not move on insertion. The GL factors are worked out once, here.
DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendStateDesc& state)
{
    auto found = m_BlendStates.find(state);
    if (found != m_BlendStates.end())
        return &found->second;
    DeviceBlendStateGLES20& result = m_BlendStates[state];
    result.sourceState = state;
    result.srcFactor = BlendFactorToGL(state.srcBlend, GL_ONE);
    result.dstFactor = BlendFactorToGL(state.dstBlend, GL_ZERO);
    result.srcFactorAlpha = BlendFactorToGL(state.srcBlendAlpha, GL_ONE);
    result.dstFactorAlpha = BlendFactorToGL(state.dstBlendAlpha, GL_ZERO);
    // One times source plus zero times destination is the source itself, for colour and alpha
    // alike, so blending can be switched off with the same result.
    result.blendOff = result.srcFactor == GL_ONE && result.dstFactor == GL_ZERO && result.srcFactorAlpha == GL_ONE &&
                      result.dstFactorAlpha == GL_ZERO;
    return &result;
}

DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthStateDesc& state)
{
    auto found = m_DepthStates.find(state);
    if (found != m_DepthStates.end())
        return &found->second;
    DeviceDepthStateGLES20& result = m_DepthStates[state];
    result.sourceState = state;
    result.depthFunc = CompareFunctionToGL(state.depthFunc);
    return &result;
}

DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilStateDesc& state)
{
    auto found = m_StencilStates.find(state);
    if (found != m_StencilStates.end())
        return &found->second;
    DeviceStencilStateGLES20& result = m_StencilStates[state];
    result.sourceState = state;
    result.funcFront = StencilFunctionToGL(state.stencilFuncFront);
    result.failFront = StencilOpToGL(state.stencilFailOpFront);
    result.depthFailFront = StencilOpToGL(state.depthFailOpFront);
    result.passFront = StencilOpToGL(state.passOpFront);
    result.funcBack = StencilFunctionToGL(state.stencilFuncBack);
    result.failBack = StencilOpToGL(state.stencilFailOpBack);
    result.depthFailBack = StencilOpToGL(state.depthFailOpBack);
    result.passBack = StencilOpToGL(state.passOpBack);
    return &result;
}

DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterStateDesc& state)
{
    auto found = m_RasterStates.find(state);
    if (found != m_RasterStates.end())
        return &found->second;
    DeviceRasterStateGLES20& result = m_RasterStates[state];
    result.sourceState = state;
    return &result;
}

void GfxDeviceGLES20::ApplyColorWriteMask(int mask)
{
    if (SetColorMaskCached(GL(), m_State.colorWriteMask, mask))
        m_Stats.AddChange(kStatStateChanges);
    else
        m_Stats.AddRedundant(kStatStateChanges);
}

// Applies the colour mask, the blending and the alpha test of one state. The alpha reference is
// part of the repeat check because it can alter the recorded alpha function. A null state is only
// remembered, with GL and the recorded inputs left as they are.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* baseState, float alphaRef)
{
    const DeviceBlendStateGLES20* state = static_cast<const DeviceBlendStateGLES20*>(baseState);
    if (state == m_State.currentBlend && alphaRef == m_State.currentAlphaRef)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.currentBlend = state;
    m_State.currentAlphaRef = alphaRef;
    if (!state)
        return;

    GLFunctions& gl = GL();
    const GfxBlendStateDesc& desc = state->sourceState;
    ApplyColorWriteMask(IsColorWriteAllowedGLES20() ? int(desc.colorWriteMask & 15) : 0);

    if (state->blendOff)
    {
        if (SetCapabilityCached(gl, GL_BLEND, m_State.blending, false))
            m_Stats.AddChange(kStatStateChanges);
    }
    else
    {
        // The four factors go to GL in one call, so one difference resends them all. States
        // without blending skip this branch and leave the cached factors valid for the next
        // blended state.
        if (m_State.srcBlend != int(state->srcFactor) || m_State.dstBlend != int(state->dstFactor) ||
            m_State.srcBlendAlpha != int(state->srcFactorAlpha) || m_State.dstBlendAlpha != int(state->dstFactorAlpha))
        {
            gl.BlendFuncSeparate(state->srcFactor, state->dstFactor, state->srcFactorAlpha, state->dstFactorAlpha);
            m_State.srcBlend = int(state->srcFactor);
            m_State.dstBlend = int(state->dstFactor);
            m_State.srcBlendAlpha = int(state->srcFactorAlpha);
            m_State.dstBlendAlpha = int(state->dstFactorAlpha);
            m_Stats.AddChange(kStatStateChanges);
        }
        if (SetCapabilityCached(gl, GL_BLEND, m_State.blending, true))
            m_Stats.AddChange(kStatStateChanges);
    }

    // The alpha test is done by the generated fragment program; a "greater than almost nothing" test is none.
    int alphaFunc = desc.alphaTestFunc;
    // With GREATER, a reference of 0.005 turns the test off and one of 0.5 keeps it. These two
    // record different functions and so ask for different programs, while 0.5 and 0.6 record the
    // same one.
    if (alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    if (m_State.ff.Get().alphaFunc != alphaFunc)
        m_State.ff.Edit().alphaFunc = alphaFunc;
    // Kept outside the recorded inputs: a new reference by itself raises no change flag.
    m_State.alphaValue = alphaRef;
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* baseState)
{
    const DeviceRasterStateGLES20* state = static_cast<const DeviceRasterStateGLES20*>(baseState);
    m_State.currentRaster = state;
    if (!state)
        return;
    GLFunctions& gl = GL();
    const GfxRasterStateDesc& desc = state->sourceState;
    if (SetCullModeCached(gl, m_State.culling, desc.cullMode))
        m_Stats.AddChange(kStatStateChanges);
    else
        m_Stats.AddRedundant(kStatStateChanges);
    if (SetPolygonOffsetCached(gl, m_State.offsetFactor, m_State.offsetUnits, desc.slopeScaledDepthBias,
                               desc.depthBias))
        m_Stats.AddChange(kStatStateChanges);
}

// Turns a depth state into GL calls, with one shortcut: m_ClearedDepth may report that the test
// can stay off for the current viewport. The outcome therefore depends on more than the state
// itself. Code that changes those other conditions has to null currentDepth or call
// RecheckDepthTestLeftOff, or the early return would keep the old choice.
void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* baseState)
{
    const DeviceDepthStateGLES20* state = static_cast<const DeviceDepthStateGLES20*>(baseState);
    if (state == m_State.currentDepth)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.currentDepth = state;
    if (!state)
        return;
    GLFunctions& gl = GL();
    const bool writes = state->sourceState.depthWrite;
    // A state that writes with the test on alters the depth buffer, so the knowledge of a
    // uniformly cleared depth ends. With function 0 nothing is written, since GL updates depth
    // only while the depth test is enabled.
    if (writes && state->depthFunc != 0)
        m_ClearedDepth.Forget();
    const bool testLeftOff = m_ClearedDepth.LeaveTestOff(state->depthFunc == GL_LEQUAL, writes, m_State.viewport);
    const GLenum func = testLeftOff ? 0 : state->depthFunc;
    if (int(func) != m_State.depthFunc)
    {
        if (func == 0)
        {
            gl.Disable(GL_DEPTH_TEST);
        }
        else
        {
            gl.DepthFunc(func);
            gl.Enable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = int(func);
        m_Stats.AddChange(kStatStateChanges);
    }
    const int write = writes ? 1 : 0;
    if (write != m_State.depthWrite)
    {
        gl.DepthMask(write ? GL_TRUE : GL_FALSE);
        m_State.depthWrite = write;
        m_Stats.AddChange(kStatStateChanges);
    }
}

// A test left off for a viewport inside the cleared rectangle goes back on for one outside it.
void GfxDeviceGLES20::ForgetClearedDepth()
{
    m_ClearedDepth.Forget();
    RecheckDepthTestLeftOff();
}

void GfxDeviceGLES20::RecheckDepthTestLeftOff()
{
    // MustTurnTestBackOn judges by the stored viewport, so SetViewport has to store the new one
    // before it comes here.
    if (!m_ClearedDepth.MustTurnTestBackOn(m_State.viewport))
        return;
    const DeviceDepthStateGLES20* state = m_State.currentDepth;
    // SetDepthState returns at once for the state it already holds; clearing the pointer first
    // gets the same state applied again.
    m_State.currentDepth = nullptr;
    SetDepthState(state);
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* baseState, int stencilRef)
{
    const DeviceStencilStateGLES20* state = static_cast<const DeviceStencilStateGLES20*>(baseState);
    if (state == m_State.currentStencil && stencilRef == m_State.stencilRef)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.currentStencil = state;
    m_State.stencilRef = stencilRef;
    if (!state)
        return;
    GLFunctions& gl = GL();
    const GfxStencilStateDesc& desc = state->sourceState;
    if (desc.stencilEnable)
        gl.Enable(GL_STENCIL_TEST);
    else
        gl.Disable(GL_STENCIL_TEST);
    if (gGraphicsCaps.hasTwoSidedStencil)
    {
        gl.StencilFuncSeparate(GL_FRONT, state->funcFront, stencilRef, desc.readMask);
        gl.StencilOpSeparate(GL_FRONT, state->failFront, state->depthFailFront, state->passFront);
        gl.StencilFuncSeparate(GL_BACK, state->funcBack, stencilRef, desc.readMask);
        gl.StencilOpSeparate(GL_BACK, state->failBack, state->depthFailBack, state->passBack);
    }
    else
    {
        gl.StencilFunc(state->funcFront, stencilRef, desc.readMask);
        gl.StencilOp(state->failFront, state->depthFailFront, state->passFront);
    }
    gl.StencilMask(desc.writeMask);
    m_Stats.AddChange(kStatStateChanges);
}

void GfxDeviceGLES20::ApplyFrontFace()
{
    // Each flag flips the winding and two flips cancel: with both flags false or both true front
    // faces are clockwise, with just one true they are counter-clockwise.
    const int face = m_State.backface == m_State.userBackface ? GL_CW : GL_CCW;
    if (face == m_State.frontFace)
        return;
    GL().FrontFace(GLenum(face));
    m_State.frontFace = face;
    m_Stats.AddChange(kStatStateChanges);
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    m_State.userBackface = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    m_State.normalization = mode;
    m_State.backface = backface;
    ApplyFrontFace();
}

// ---------------------------------------------------------------------------------------------------------
// Transforms

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_State.worldMatrix.GetPtr(), matrix, sizeof(float) * 16);
    m_State.transformDirty |= kWorldMatrixChanged;
}

void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_State.viewMatrix.GetPtr(), matrix, sizeof(float) * 16);
    // Setting the view discards the world matrix, so callers must set the view first and the world
    // matrix after it.
    m_State.worldMatrix.SetIdentity();
    m_State.transformDirty |= kWorldMatrixChanged | kViewMatrixChanged;
}

void GfxDeviceGLES20::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_State.projMatrix.GetPtr(), matrix, sizeof(float) * 16);
    // projMatrix keeps what the caller gave, while deviceProjMatrix also accounts for a rotated
    // screen. Render textures get no rotation. The choice is made from the surfaces active at this
    // moment, so the render target should be set before the projection.
    m_State.deviceProjMatrix = m_State.projMatrix;
    const bool renderTextureActive = GetActiveRenderColorSurfaceGLES20() || GetActiveRenderDepthSurfaceGLES20();
    if (!renderTextureActive)
    {
        float degrees = 0.0f;
        switch (GetScreenManager().GetOrientation())
        {
        case 4:
            degrees = 90.0f;
            break;
        case 3:
            degrees = -90.0f;
            break;
        case 2:
            degrees = 180.0f;
            break;
        default:
            break;
        }
        if (degrees != 0.0f)
        {
            const float radians = degrees * 3.14159265358979f / 180.0f;
            // In float, the cosine of a quarter turn and the sine of a half turn come out as tiny
            // values instead of 0. Rounding gives exact 0, 1 and -1, so the rotation adds no skew.
            // For 90 degrees c is 0 and s is 1.
            const float c = std::round(std::cos(radians)), s = std::round(std::sin(radians));
            Matrix4x4f rotation;
            rotation.Get(0, 0) = c;
            rotation.Get(0, 1) = -s;
            rotation.Get(1, 0) = s;
            rotation.Get(1, 1) = c;
            m_State.deviceProjMatrix = MultiplyMatrices4x4(rotation, m_State.projMatrix);
        }
    }
    m_State.transformDirty |= kProjMatrixChanged;
}

void GfxDeviceGLES20::UpdateModelViewMatrix()
{
    if (m_State.transformDirty & (kWorldMatrixChanged | kViewMatrixChanged))
    {
        m_State.modelViewMatrix = MultiplyMatrices4x4(m_State.viewMatrix, m_State.worldMatrix);
        // The projection bit stays up, because this function has dealt with the other two only.
        m_State.transformDirty &= ~(kWorldMatrixChanged | kViewMatrixChanged);
    }
}

void GfxDeviceGLES20::GetWorldViewMatrix(float outMatrix[16]) const
{
    // Being const, this cannot refresh the cached product, so it computes a temporary one while
    // the cache is stale.
    const Matrix4x4f modelView = (m_State.transformDirty & (kWorldMatrixChanged | kViewMatrixChanged))
                                     ? MultiplyMatrices4x4(m_State.viewMatrix, m_State.worldMatrix)
                                     : m_State.modelViewMatrix;
    std::memcpy(outMatrix, modelView.GetPtr(), sizeof(float) * 16);
}

// ---------------------------------------------------------------------------------------------------------
// Lighting, colour, viewport

void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    // Edit raises the change flag even when the same values are written, so the compare comes
    // first; without it a repeated call would cost the next draw a program lookup.
    const FixedFunctionInputsGLES20& now = m_State.ff.Get();
    const int lighting = on ? 1 : 0, specular = separateSpecular ? 1 : 0;
    if (now.lighting == lighting && now.separateSpecular == specular && now.colorMaterial == int(colorMaterial))
        return;
    FixedFunctionInputsGLES20& ff = m_State.ff.Edit();
    ff.lighting = lighting;
    ff.separateSpecular = specular;
    ff.colorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                  const float emissive[4], float shininess)
{
    const float a[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
    const float s[4] = {specular[0], specular[1], specular[2], 1.0f};
    const float e[4] = {emissive[0], emissive[1], emissive[2], 1.0f};
    CopyColor(m_State.matAmbient, a);
    CopyColor(m_State.matDiffuse, diffuse);
    CopyColor(m_State.matSpecular, s);
    CopyColor(m_State.matEmissive, e);
    // Maps 0 to 1 onto 0 to 128, the exponent range of fixed-function OpenGL: 0.5 becomes 64, and
    // 2 is clamped to 1 and becomes 128.
    m_State.shininess = std::min(std::max(shininess, 0.0f), 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    CopyColor(m_State.color, color);
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    CopyColor(m_State.ambient, ambient);
    SetBuiltinVector(m_BuiltinParamValues, kShaderVecLightModelAmbient, ambient[0], ambient[1], ambient[2],
                     ambient[3]);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    StoreRect(m_State.viewport, x, y, width, height);
    GL().Viewport(x, y, width, height);
    RecheckDepthTestLeftOff();
}

void GfxDeviceGLES20::GetViewport(int outRect[4]) const
{
    std::memcpy(outRect, m_State.viewport, sizeof(m_State.viewport));
}

void GfxDeviceGLES20::EnableScissor(bool enable)
{
    if (SetCapabilityCached(GL(), GL_SCISSOR_TEST, m_State.scissor, enable))
        m_Stats.AddChange(kStatStateChanges);
    else
        m_Stats.AddRedundant(kStatStateChanges);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    StoreRect(m_State.scissorRect, x, y, width, height);
    GL().Scissor(x, y, width, height);
}

void GfxDeviceGLES20::GetScissorRect(int outRect[4]) const
{
    std::memcpy(outRect, m_State.scissorRect, sizeof(m_State.scissorRect));
}

// ---------------------------------------------------------------------------------------------------------
// Texture units and combiners

TextureCombinersHandle GfxDeviceGLES20::CreateTextureCombiners(int count, const ShaderForm::TextureBinding* texEnvs,
                                                               const ShaderForm::PropertySheet* props)
{
    // Attributes 0 to 2 carry position, colour and normal, so stages compete for the rest. With 16
    // attributes, 12 stages pass (15 < 16) and 13 are refused. A refusal returns null, which
    // SetTextureCombiners takes as no stages.
    if (count < 0 || count + 3 >= gGraphicsCaps.maxVertexAttributes || (count > 0 && !texEnvs))
        return nullptr;
    TextureCombinersGLES20* combiners = new TextureCombinersGLES20();
    combiners->stages.assign(texEnvs, texEnvs + count);
    return combiners;
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle& textureCombiners)
{
    delete textureCombiners;
    textureCombiners = nullptr;
}

// Loads the stages into the texture units and switches off the units beyond them in the record; a
// null handle has no stages and so disables them all.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle textureCombiners,
                                          const ShaderForm::PropertySheet* props)
{
    const TextureCombinersGLES20* combiners = static_cast<const TextureCombinersGLES20*>(textureCombiners);
    const int stageCount = combiners ? int(combiners->stages.size()) : 0;
    const int count = std::min(std::min(stageCount, gGraphicsCaps.maxTexUnits), int(kMaxTexUnitsGLES20));
    for (int i = 0; i < count; ++i)
    {
        const ShaderForm::TextureBinding& stage = combiners->stages[i];
        const ShaderForm::TexEnv* env = stage.GetTexEnv(props);
        TexEnvData data;
        env->PrepareData(stage.texName, props, data);
        ApplyTexEnvData(i, data);
        // The constant colour is a value and not part of the program choice, so it bypasses the
        // record; the combiner words below are compared and edited through it.
        stage.constantColor.Evaluate(props, m_State.textures[i].constantColor);
        const FixedFunctionUnitGLES20& unit = m_State.ff.Get().units[i];
        if (unit.colorCombiner != stage.colorCombiner || unit.alphaCombiner != stage.alphaCombiner)
        {
            FixedFunctionUnitGLES20& edited = m_State.ff.Edit().units[i];
            edited.colorCombiner = stage.colorCombiner;
            edited.alphaCombiner = stage.alphaCombiner;
        }
    }
    for (int i = count; i < kMaxTexUnitsGLES20; ++i)
    {
        if (m_State.ff.Get().units[i].enabled)
            m_State.ff.Edit().units[i].enabled = false;
        UpdateTexGenMasks(i);
    }
    // With no active user program a draw falls to the fixed-function path, and the texgen queries
    // further down start to answer for the units.
    m_State.activeProgram = nullptr;
    ActivateTextureUnit(0);
}

void GfxDeviceGLES20::ActivateTextureUnit(int unit)
{
    SetActiveTextureUnitCached(GL(), m_State.activeTextureUnit, unit);
}

// Keeps the record's white flag in step with the unit. It must run after a change to the unit's
// texture or dimension, or to the set of white textures. Edit is called only when the flag really
// flips, so swapping one white texture for another costs no program lookup here.
void GfxDeviceGLES20::UpdateUniformWhite(int unit)
{
    const FixedFunctionUnitGLES20& recorded = m_State.ff.Get().units[unit];
    const bool white =
        recorded.enabled && recorded.texDim == kTexDim2D && m_WhiteTextures.Contains(m_State.textures[unit].texID);
    if (recorded.uniformWhite != white)
        m_State.ff.Edit().units[unit].uniformWhite = white;
}

void GfxDeviceGLES20::UpdateUniformWhiteOf(TextureID texture)
{
    for (int unit = 0; unit < kMaxTexUnitsGLES20; ++unit)
        if (m_State.textures[unit].texID == texture)
            UpdateUniformWhite(unit);
}

// Called before a texture's content is replaced: units holding it lose their white flag, so a draw
// does not go on relying on the old content.
void GfxDeviceGLES20::ForgetWhiteTexture(TextureID texture)
{
    if (m_WhiteTextures.Forget(texture))
        UpdateUniformWhiteOf(texture);
}

// The masks let the two queries over all units test a single word. They are derived from the
// enabled flag and the two needs flags, so a change to any of these must be followed by this call.
void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const TextureUnitStateGLES20& state = m_State.textures[unit];
    const bool enabled = m_State.ff.Get().units[unit].enabled;
    SetUnitBit(m_State.positionTexGen, unit, enabled && state.needsPosition);
    SetUnitBit(m_State.normalTexGen, unit, enabled && state.needsNormal);
}

void GfxDeviceGLES20::SetTexture(int unit, TextureID texture, TextureDimension dim)
{
    if (unit < 0 || unit >= kMaxTexUnitsGLES20)
        return;
    TextureUnitStateGLES20& state = m_State.textures[unit];
    const FixedFunctionUnitGLES20& recorded = m_State.ff.Get().units[unit];
    // Comes before the redundancy check because SetTextureParams sets its parameters on the active
    // unit right after this call, even when the bind was skipped.
    ActivateTextureUnit(unit);
    // The enabled test matters: DisableTextureUnit leaves texID in place, so without it a unit
    // that was switched off would not be switched on again by the same texture.
    if (recorded.enabled && state.texID == texture && recorded.texDim == dim)
    {
        m_Stats.AddRedundant(kStatTextureChanges);
        return;
    }
    GL().BindTexture(dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GLuint(texture));
    m_Stats.AddChange(kStatTextureChanges);
    state.texID = texture;
    if (!recorded.enabled || recorded.texDim != dim || recorded.texGen == -1)
    {
        FixedFunctionUnitGLES20& edited = m_State.ff.Edit().units[unit];
        edited.enabled = true;
        edited.texDim = dim;
        if (edited.texGen == -1)
            edited.texGen = 0;
    }
    UpdateTexGenMasks(unit);
    UpdateUniformWhite(unit);
}

void GfxDeviceGLES20::DisableTextureUnit(int unit)
{
    if (unit < 0 || unit >= kMaxTexUnitsGLES20)
        return;
    if (!m_State.ff.Get().units[unit].enabled)
    {
        m_Stats.AddRedundant(kStatTextureChanges);
        return;
    }
    // ES 2.0 has no fixed-function switch for a texture unit. Only the record changes, which
    // steers the choice of program, while the texture itself stays bound in GL.
    ActivateTextureUnit(unit);
    m_Stats.AddChange(kStatTextureChanges);
    m_State.ff.Edit().units[unit].enabled = false;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    // Sampling settings belong to the texture bound to the active unit, so the texture is bound to
    // unit 0 first. This displaces what unit 0 held and leaves the unit enabled in the record.
    SetTexture(0, texture, texDim);
    const GLenum target = texDim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (!SetTextureSamplingGL(GL(), target, filter, wrap, anisoLevel, hasMipMap))
        ErrorString("Wrap mode not supported by OpenGLES!");
}

void GfxDeviceGLES20::SetTextureBias(int unit, float bias)
{
    if (unit >= 0 && unit < kMaxTexUnitsGLES20)
        m_State.textures[unit].bias = bias;
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float matrix[16])
{
    if (unit < 0 || unit >= kMaxTexUnitsGLES20)
        return;
    TextureUnitStateGLES20& state = m_State.textures[unit];
    if (m_State.ff.Get().units[unit].texGen != texGen)
        m_State.ff.Edit().units[unit].texGen = texGen;
    if (identity || !matrix)
        state.matrix.SetIdentity();
    else
        std::memcpy(state.matrix.GetPtr(), matrix, sizeof(float) * 16);
    state.identityMatrix = identity;
    // Object and eye-linear modes take their coordinates from the position, while the sphere,
    // reflection and normal modes need the normal; the vertex data must then supply it.
    state.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    UpdateTexGenMasks(unit);
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGenUnit(int unit) const
{
    // An active user program makes its own coordinates, so texgen asks for nothing then; the same
    // holds for a unit that is off.
    if (unit < 0 || unit >= kMaxTexUnitsGLES20 || m_State.activeProgram || !m_State.ff.Get().units[unit].enabled)
        return false;
    const int mode = m_State.ff.Get().units[unit].texGen;
    return mode == kTexGenObject || mode == kTexGenEyeLinear;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGenUnit(int unit) const
{
    if (unit < 0 || unit >= kMaxTexUnitsGLES20 || m_State.activeProgram || !m_State.ff.Get().units[unit].enabled)
        return false;
    const int mode = m_State.ff.Get().units[unit].texGen;
    return mode == kTexGenSphereMap || mode == kTexGenCubeReflect || mode == kTexGenCubeNormal;
}

bool GfxDeviceGLES20::IsPositionRequiredForTexGen() const
{
    return m_State.positionTexGen != 0 && !m_State.activeProgram;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen() const
{
    return m_State.normalTexGen != 0 && !m_State.activeProgram;
}

// ---------------------------------------------------------------------------------------------------------
// Programs

void GfxDeviceGLES20::SetShaders(GpuProgram* vertexProgram, GpuProgram* fragmentProgram,
                                 const ShaderForm::PropertySheet* props)
{
    // Only the vertex slot is examined: a GLSL program there becomes the active one, whatever the
    // fragment slot holds. Null or another type leaves no active program. The cast relies on that
    // type value belonging to this one class.
    if (vertexProgram && vertexProgram->GetType() == kGpuProgramGLSL)
        m_State.activeProgram = static_cast<GlslGpuProgramGLES20*>(vertexProgram);
    else
        m_State.activeProgram = nullptr;
    m_State.activeProgramProps = props;
}

void GfxDeviceGLES20::GpuProgramDeleted(GpuProgram* program)
{
    // A program that goes away must not stay active.
    if (program && program == m_State.activeProgram)
        m_State.activeProgram = nullptr;
}

void GfxDeviceGLES20::UseProgram(GLuint program)
{
    if (m_State.currentProgram == int(program))
    {
        m_Stats.AddRedundant(kStatShaderChanges);
        return;
    }
    GL().UseProgram(program);
    m_State.currentProgram = int(program);
    m_Stats.AddChange(kStatShaderChanges);
}

void GfxDeviceGLES20::OnGLProgramDeleted(GLuint program)
{
    // GL may hand a deleted name to a new program. If the cache still held it, UseProgram would
    // take the new program for the current one and skip the call.
    if (m_State.currentProgram == int(program))
        m_State.currentProgram = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Lights and fog

void GfxDeviceGLES20::DisableLights(int startLight)
{
    const int first = std::max(startLight, 0);
    // For startLight 2 the count becomes 2, and the built-in slots from 2 up are blackened below,
    // so a shader that reads all slots gets no light from them.
    const int count = std::min(std::min(first, gGraphicsCaps.maxLights), int(kMaxLightsGLES20));
    if (m_State.ff.Get().lightCount != count)
        m_State.ff.Edit().lightCount = count;
    for (int i = first; i < kBuiltinLightsGLES20; ++i)
    {
        SetBuiltinVector(m_BuiltinParamValues, kShaderVecLight0Diffuse + i, 0, 0, 0, 0);
        SetBuiltinVector(m_BuiltinParamValues, kShaderVecLight0Position + i, 0, 0, 1, 0);
    }
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kBuiltinLightsGLES20)
        return;
    // Setting a light enables it: the active lights reach at least up to this one.
    const FixedFunctionInputsGLES20& recorded = m_State.ff.Get();
    if (recorded.lightCount < light + 1 || recorded.lightType[light] != data.type)
    {
        FixedFunctionInputsGLES20& ff = m_State.ff.Edit();
        ff.lightCount = std::max(ff.lightCount, light + 1);
        ff.lightType[light] = data.type;
    }
    // Positions and directions are turned into view space with the view matrix held now. A view
    // set later does not update them, so lights must be set after it.
    const Matrix4x4f& view = m_State.viewMatrix;
    BuiltinShaderParamValues& values = m_BuiltinParamValues;

    if (data.spotAngle > 0.0f)
    {
        const Vector3f dir = view.MultiplyVector3(Vector3f(data.spotDirection[0], data.spotDirection[1],
                                                           data.spotDirection[2]));
        SetBuiltinVector(values, kShaderVecLight0SpotDirection + light, -dir.x, -dir.y, -dir.z, 0.0f);
    }
    else
    {
        SetBuiltinVector(values, kShaderVecLight0SpotDirection + light, 0, 0, 1, 0);
    }

    const Vector3f position(data.position[0], data.position[1], data.position[2]);
    if (data.type == kLightDirectional)
    {
        const Vector3f dir = view.MultiplyVector3(position);
        // Stored negated, pointing from the surface towards the light, with w 0 to mark a
        // direction; other light types store a point with w 1.
        SetBuiltinVector(values, kShaderVecLight0Position + light, -dir.x, -dir.y, -dir.z, 0.0f);
    }
    else
    {
        const Vector3f p = view.MultiplyPoint3(position);
        SetBuiltinVector(values, kShaderVecLight0Position + light, p.x, p.y, p.z, 1.0f);
    }

    SetBuiltinVector(values, kShaderVecLight0Diffuse + light, data.color[0], data.color[1], data.color[2],
                     data.color[3]);

    if (data.spotAngle > 0.0f)
    {
        const float r = data.spotAngle * 3.14159265358979f / 180.0f;
        const float cosOuter = std::cos(r * 0.5f);
        const float difference = std::cos(r * 0.25f) - cosOuter;
        // For a 60 degree spot the outer cosine is cos 30 = 0.866 and the inner one cos 15 =
        // 0.966, so the scale is 1 / 0.0999, about 10. Then (cosine - 0.866) * 10 runs from 0 at
        // the cone's edge to 1 half-way in. An angle too small for floats to tell the cosines
        // apart gives scale 1 instead of a division by zero.
        const float scale = difference != 0.0f ? 1.0f / difference : 1.0f;
        SetBuiltinVector(values, kShaderVecLight0Atten + light, cosOuter, scale, data.quadAtten, 0.0f);
    }
    else
    {
        // A cosine is never below -1, so this cutoff leaves out no direction.
        SetBuiltinVector(values, kShaderVecLight0Atten + light, -1.0f, 1.0f, data.quadAtten, 0.0f);
    }
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    m_FogMode = fog.mode;
    CopyColor(m_FogColor, fog.color);
    m_FogStart = fog.start;
    m_FogEnd = fog.end;
    m_FogDensity = fog.density;
}

void GfxDeviceGLES20::DisableFog()
{
    if (m_FogMode != kFogDisabled)
    {
        m_FogMode = kFogDisabled;
        m_FogDensity = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Buffers, surfaces, textures

VBO* GfxDeviceGLES20::CreateVBO()
{
    return new GLES2VBO(*this);
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = new DynamicGLES2VBO(*this);
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID textureID, int width, int height,
                                                              RenderTextureFormat format, bool isPOT, bool isCube,
                                                              bool mipMap, int& outSizeBytes)
{
    ForgetWhiteTexture(textureID);
    if (!m_State.framebuffer && gGraphicsCaps.hasRenderToTexture)
        GL().GenFramebuffers(1, &m_State.framebuffer);
    RenderSurfaceHandle surface =
        CreateRenderColorSurfaceGLES20(*this, textureID, width, height, format, isPOT, isCube, mipMap, outSizeBytes);
    m_Stats.ChangeRenderTextureBytes(outSizeBytes);
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID textureID, int width, int height,
                                                              DepthBufferFormat depthFormat, bool isPOT,
                                                              bool shadowMap, int& outSizeBytes)
{
    if (!m_State.framebuffer && gGraphicsCaps.hasRenderToTexture)
        GL().GenFramebuffers(1, &m_State.framebuffer);
    RenderSurfaceHandle surface = CreateRenderDepthSurfaceGLES20(*this, textureID, width, height, depthFormat, isPOT,
                                                                 shadowMap, outSizeBytes);
    m_Stats.ChangeRenderTextureBytes(outSizeBytes);
    return surface;
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface, int sizeBytes)
{
    DestroyRenderSurfaceGLES20(*this, m_State.framebuffer, surface);
    m_Stats.ChangeRenderTextureBytes(-int64_t(sizeBytes));
    // The cache is dropped as a whole, since destroying a surface can change bindings behind it.
    // This also resets matrices, lights and the stored viewport, so callers must set those again
    // afterwards.
    InvalidateState();
}

bool GfxDeviceGLES20::SetRenderTargets(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface,
                                       int faceOrLevel)
{
    if (!m_State.framebuffer && gGraphicsCaps.hasRenderToTexture && colorSurface && depthSurface)
        GL().GenFramebuffers(1, &m_State.framebuffer);
    const bool changed = SetRenderTargetsGLES20(*this, m_State.framebuffer, colorSurface, depthSurface, faceOrLevel);
    if (changed)
    {
        m_Stats.AddChange(kStatRenderTargetChanges);
        m_State.currentBlend = nullptr;  // the colour mask depends on the target
    }
    return changed;
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface()
{
    return GetActiveRenderColorSurfaceGLES20();
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return GetActiveRenderDepthSurfaceGLES20();
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultRTFormat() const
{
    return GetDefaultRTFormatGLES20();
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData,
                                      int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                      int skipMipLevels, int usage)
{
    // The old knowledge goes first, so a failed upload leaves the texture counted as not white.
    // Only after a successful upload are the new pixels considered, and units already holding the
    // texture are then updated.
    ForgetWhiteTexture(texture);
    if (UploadTexture2DGLES20(*this, texture, dimension, srcData, width, height, format, mipCount, skipMipLevels) &&
        m_WhiteTextures.Uploaded(texture, srcData, width, height, format, mipCount))
        UpdateUniformWhiteOf(texture);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y,
                                             int width, int height, int format)
{
    ForgetWhiteTexture(texture);
    UploadTextureSubData2DGLES20(*this, texture, srcData, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* srcData, int faceDataSize, int size,
                                        int format, int mipCount)
{
    ForgetWhiteTexture(texture);
    UploadTextureCubeGLES20(*this, texture, srcData, faceDataSize, size, format, mipCount);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID texture, const uint8_t* srcData, int width, int height, int depth,
                                      int format, int mipCount, uint32_t uploadFlags)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDeviceGLES20::IsTexture(TextureID texture)
{
    return GL().IsTexture(GLuint(texture)) == GL_TRUE;
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    const GLuint name = GLuint(texture);
    GL().DeleteTextures(1, &name);
    m_WhiteTextures.Forget(texture);
    // GL unbinds a deleted texture and may reuse its name. Each unit that recorded the name is
    // reset, or SetTexture could mistake a new texture with the same name for one already bound.
    for (int i = 0; i < kMaxTexUnitsGLES20; ++i)
    {
        if (m_State.textures[i].texID == texture)
        {
            m_State.textures[i].Reset();
            m_State.ff.Edit().units[i] = FixedFunctionUnitGLES20();
            UpdateTexGenMasks(i);
        }
    }
}

bool GfxDeviceGLES20::ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    return ReadbackImageGLES20(*this, image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface,
                                            int x, int y, int width, int height)
{
    GrabIntoRenderTextureGLES20(*this, m_State.framebuffer, colorSurface, depthSurface, x, y, width, height);
}

// ---------------------------------------------------------------------------------------------------------
// Frames

void GfxDeviceGLES20::PresentFrame()
{
    LeaveDefaultVertexArrayBound();
    PresentFrameToShell();
    // Knowledge of the cleared depth ends with the frame, and a test that was left off because of
    // it is put back.
    ForgetClearedDepth();
}

void GfxDeviceGLES20::FinishRendering()
{
    LeaveDefaultVertexArrayBound();
    GL().Finish();
}

void GfxDeviceGLES20::LeaveDefaultVertexArrayBound()
{
    // GL code outside the device between frames sets up its arrays on the default object, not on a buffer's.
    if (gGraphicsCaps.hasVertexArrayObjectES2)
        BindVertexArray(0);
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ReadPixelsRGBA32(GL(), left, bottom, width, height, rgba32);
    return true;
}

void GfxDeviceGLES20::ReleaseAllResources()
{
    // The context was made anew: names of the old one (our framebuffer, the screen's) mean nothing now.
    m_State.framebuffer = 0;
    m_WhiteTextures.Clear();
    ResetRenderSurfaceStateGLES20();
    RecreateAllVBOs();
    // Generated programs go before user shaders are rebuilt: program and shader names share one space.
    ForgetFixedFunctionPrograms();
    ReleaseGraphicsResources(kReleaseRenderTextures | kReleaseShaders | kReleaseTextures);
    // Last, because the rebuilding above may itself bind objects and set state that the cache must
    // not claim to know.
    InvalidateState();
}

void GfxDeviceGLES20::ForgetFixedFunctionPrograms()
{
    // Once the cache is cleared, the pointer to the program in use must go as well. The unknown
    // program name makes the next UseProgram reach GL, even if a new program gets an old name.
    m_FFPrograms->Clear();
    m_FFProgram = nullptr;
    m_State.currentProgram = -1;
}

int GfxDeviceGLES20::GetFixedFunctionProgramCount() const
{
    return m_FFPrograms->GetProgramCount();
}

int GfxDeviceGLES20::GetFixedFunctionShaderCount() const
{
    return m_FFPrograms->GetShaderCount();
}

// ---------------------------------------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    ::ImmediateVertex& current = m_Immediate.Current();
    // The position completes a vertex: normal, colour and texture coordinates must be given before
    // it, since AddCurrentVertex stores them together.
    current.vertex[0] = x;
    current.vertex[1] = y;
    current.vertex[2] = z;
    if (m_Immediate.NeedsFlushBeforeAdd())
    {
        ::ImmediateVertex carry[2];
        // A flush is due in the middle of a primitive. Vertices its continuation still needs, two
        // at most, are copied out before ImmediateEnd clears the buffer, then put at the front of
        // the new batch. The current vertex has to come through this unchanged, since it is added
        // afterwards.
        const int carried = m_Immediate.CopyCarryOver(carry);
        const ImmediatePrimitive primitive = m_Immediate.GetPrimitive();
        ImmediateEnd();
        ImmediateBegin(primitive);
        m_Immediate.Append(carry, carried);
    }
    m_Immediate.AddCurrentVertex();
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    ::ImmediateVertex& current = m_Immediate.Current();
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.SetColor(r, g, b, a);
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    const int units = std::min(gGraphicsCaps.maxTexCoords, int(kMaxTexUnitsGLES20));
    ::ImmediateVertex& current = m_Immediate.Current();
    for (int i = 0; i < units; ++i)
    {
        current.texCoords[i][0] = x;
        current.texCoords[i][1] = y;
    }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y)
{
    if (unit < 0 || unit >= kMaxTexUnitsGLES20)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    ::ImmediateVertex& current = m_Immediate.Current();
    current.texCoords[unit][0] = x;
    current.texCoords[unit][1] = y;
}

void GfxDeviceGLES20::ImmediateBegin(ImmediatePrimitive type)
{
    m_Immediate.Begin(type);
}

// Draws the collected vertices from client memory and empties the buffer. The order matters:
// buffers unbound, attributes pointed at the vertices, draw prepared and issued, attributes
// released, buffer cleared. ImmediateVertex also calls this in the middle of a primitive.
void GfxDeviceGLES20::ImmediateEnd()
{
    int count = m_Immediate.GetDrawableVertexCount();
    const ImmediatePrimitive primitive = m_Immediate.GetPrimitive();
    // The index table covers this many vertices; more would read past its end.
    if (primitive == kPrimitiveQuads)
        count = std::min(count, int(kImmediateQuadTableVertices));
    if (count == 0)
    {
        m_Immediate.Clear();
        return;
    }

    GLFunctions& gl = GL();
    if (gGraphicsCaps.hasVertexArrayObjectES2)
        BindVertexArray(0);  // client-memory arrays need the default vertex-array object
    // While a buffer is bound, GL takes the pointers given below as offsets into it, so both
    // bindings must be 0. The element binding belongs to the vertex-array object, hence the
    // default object is bound before.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    const ::ImmediateVertex* vertices = m_Immediate.GetVertices().data();
    const GLsizei stride = sizeof(::ImmediateVertex);
    uint32_t mask = (1u << kVertexCompVertex) | (1u << kVertexCompColor) | (1u << kVertexCompNormal);
    const int units = std::min(gGraphicsCaps.maxTexUnits, int(kMaxTexUnitsGLES20));
    // Attributes 0 to 2 are taken, so with 8 attributes units 0 to 4 get coordinates (3 + 4 = 7 <
    // 8) and further ones none.
    for (int i = 0; i < units && 3 + i < gGraphicsCaps.maxVertexAttributes; ++i)
        mask |= 1u << (kVertexCompTexCoord0 + i);
    SetEnabledVertexAttributes(*this, mask);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, vertices->vertex);
    gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, vertices->normal);
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &vertices->color);
    for (int i = 0; i < units && 3 + i < gGraphicsCaps.maxVertexAttributes; ++i)
        gl.VertexAttribPointer(3 + i, 2, GL_FLOAT, GL_FALSE, stride, vertices->texCoords[i]);

    // The vertex-colour flag is one of the recorded inputs that choose the program, so it is
    // settled before BeforeDrawCall.
    SetVertexColorsPresent(true);
    BeforeDrawCall(true);

    const int64_t start = GetGfxTicks();
    switch (primitive)
    {
    case kPrimitiveTriangles:
        gl.DrawArrays(GL_TRIANGLES, 0, count);
        break;
    case kPrimitiveTriangleStripDeprecated:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
        break;
    case kPrimitiveQuads:
        // Eight vertices make 8 / 4 * 6 = 12 indices; the integer division drops a leftover of one
        // to three vertices. The indices come from client memory, which works because no element
        // buffer is bound.
        gl.DrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, m_ImmediateQuadIndices);
        break;
    case kPrimitiveLines:
        gl.DrawArrays(GL_LINES, 0, count);
        break;
    }
    const int64_t ticks = GetGfxTicks() - start;
    const int triangles = ImmediateModeData::GetTriangleCount(primitive, count);
    m_Stats.AddDrawCall(triangles, count, ticks, primitive == kPrimitiveLines ? count / 2 : 0);

    // The attributes still point into the immediate buffer, whose content goes next; leaving them
    // enabled could let a later draw read stale vertices.
    UnbindVertexAttributes(*this);
    m_Immediate.Clear();
}
