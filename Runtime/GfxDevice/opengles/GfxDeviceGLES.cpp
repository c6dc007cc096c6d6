/*
 * Implements a graphics device on the fixed-function pipeline of OpenGL ES 1.1. Many setters
 * compare their input with the value recorded in m_State and call GL on a difference, so GL state
 * changed elsewhere has to be followed by InvalidateState. Texture matrices are recorded first and
 * loaded in BeforeDrawCall, because generated coordinates depend on the final view and world
 * matrices. Immediate mode collects vertices in m_Immediate and draws them from client memory in
 * ImmediateEnd. Methods that switch the matrix mode put it back to modelview, which SetViewMatrix
 * and SetWorldMatrix rely on.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/Camera/RenderLoops/TextureInputCache.h"
#include "Runtime/GfxDevice/GLReadback.h"
#include "Runtime/GfxDevice/GLStateCache.h"
#include "Runtime/GfxDevice/GLTextures.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const GLenum kCompareGL[kFuncCount] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Indexed by operation code, so the order must follow that enum. The last two entries repeat
// GL_INCR and GL_DECR, which clamp: an 8-bit stencil value of 255 stays 255 when incremented.
const GLenum kStencilOpGL[kStencilOpCount] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                              GL_DECR, GL_INVERT, GL_INCR, GL_DECR};
// Zero cannot mark a missing factor because GL_ZERO is 0, a valid result.
const GLenum kInvalidFactor = 0xFFFFFFFFu;

// An unknown code lets everything pass instead of reading beyond the table.
GLenum CompareToGL(int func)
{
    return func >= 0 && func < kFuncCount ? kCompareGL[func] : GL_ALWAYS;
}

GLenum StencilOpToGL(int op)
{
    return op >= 0 && op < kStencilOpCount ? kStencilOpGL[op] : GL_KEEP;
}

// ES 1.1 accepts different factors on each side: destination colour is for the source factor,
// source colour for the destination factor. A factor that does not fit its side gives
// kInvalidFactor, and SetBlendState then draws with blending off.
GLenum SourceFactorToGL(int factor)
{
    switch (factor)
    {
        case kBlendZero: return GL_ZERO;
        case kBlendOne: return GL_ONE;
        case kBlendDstColor: return GL_DST_COLOR;
        case kBlendOneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case kBlendSrcAlpha: return GL_SRC_ALPHA;
        case kBlendDstAlpha: return GL_DST_ALPHA;
        case kBlendOneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case kBlendSrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case kBlendOneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        default: return kInvalidFactor;
    }
}

GLenum DestFactorToGL(int factor)
{
    switch (factor)
    {
        case kBlendZero: return GL_ZERO;
        case kBlendOne: return GL_ONE;
        case kBlendSrcColor: return GL_SRC_COLOR;
        case kBlendSrcAlpha: return GL_SRC_ALPHA;
        case kBlendOneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case kBlendDstAlpha: return GL_DST_ALPHA;
        case kBlendOneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case kBlendOneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        default: return kInvalidFactor;
    }
}

void SetIdentity(float m[16])
{
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// Column-major product: out = a x b (b applies first).
void MultiplyMatrices(const float a[16], const float b[16], float out[16])
{
    // Built aside because callers pass an input as the output too, as BeforeDrawCall does with
    // matrix.
    float result[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            // Element (row, column) lies at column x 4 + row, so the x translation, out[12], is
            // a[0] x b[12] + a[4] x b[13] + a[8] x b[14] + a[12] x b[15].
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    std::memcpy(out, result, sizeof(result));
}

// Compares exactly. A colour holding a NaN never matches, so it is sent to GL again.
bool SameColor(const float a[4], const float b[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

void SetColor4(float dst[4], float r, float g, float b, float a)
{
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

// Colours normally lie between 0 and 1, so -1 makes the next SameColor test fail and the real
// colour is sent.
void InvalidateColor(float c[4])
{
    SetColor4(c, -1.0f, -1.0f, -1.0f, -1.0f);
}

// Combiner word fields.
const GLenum kCombinerSourceGL[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
// In an operand code bit 0 picks alpha instead of colour and bit 1 picks one minus the value. The
// alpha combiner takes alpha operands alone, so its table maps the colour codes to their alpha
// counterparts.
const GLenum kCombinerOperandGL[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
const GLenum kCombinerOperandAlphaGL[4] = {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                           GL_ONE_MINUS_SRC_ALPHA};
// Function codes 0-7, with 8-11 repeating 2-5 (add, add signed, subtract, interpolate).
const GLenum kCombinerFunctionGL[12] = {GL_REPLACE,     GL_MODULATE, GL_ADD,      GL_ADD_SIGNED,
                                        GL_SUBTRACT,    GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA,
                                        GL_ADD,         GL_ADD_SIGNED, GL_SUBTRACT, GL_INTERPOLATE};
enum { kCombinerLerpBit = 0x8000 };

// Function and sources are GL enums already, while operands stay two-bit codes, because
// ApplyCombiner maps them through different tables for colour and alpha.
struct DecodedCombiner
{
    GLenum function;
    GLenum source0, source1, source2;
    int operand0, operand1, operand2;
    bool lerpForm;
    float scale;
};

// Unpacks one combiner word: bits 0-1 and 2-3 hold source and operand 1, bits 8-15 the function,
// bits 16-17 and 18-19 source and operand 0, and bits 24-31 the scale. The word 0x01010103 thus
// means texture modulated by the primary colour at scale 1.
DecodedCombiner DecodeCombiner(uint32_t word)
{
    DecodedCombiner c;
    const uint32_t functionByte = (word >> 8) & 0xFF;
    c.source1 = kCombinerSourceGL[word & 3];
    c.operand1 = (word >> 2) & 3;
    c.source0 = kCombinerSourceGL[(word >> 16) & 3];
    c.operand0 = (word >> 18) & 3;
    // GL accepts 1, 2 and 4 as a combiner scale, so the top byte must hold one of these.
    c.scale = float((word >> 24) & 0xFF);
    c.lerpForm = (word & kCombinerLerpBit) != 0;
    if (c.lerpForm)
    {
        // In this form the function byte names the weight instead of a function. For 0x85 the low
        // bits give source 1, the texture, and operand 1, its alpha, so the stage blends by
        // texture alpha.
        c.function = GL_INTERPOLATE;
        c.source2 = kCombinerSourceGL[functionByte & 3];
        c.operand2 = (functionByte >> 2) & 3;
    }
    else
    {
        // Codes of 12 and above fall back to modulate instead of reading beyond the table.
        c.function = functionByte < 12 ? kCombinerFunctionGL[functionByte] : GL_MODULATE;
        // The two-argument interpolate takes its weight from the constant alpha.
        c.source2 = GL_CONSTANT;
        c.operand2 = 1;
    }
    return c;
}
}  // namespace

// Sets the record to values that a real setting does not have, so the next setter calls sees a
// difference and reaches GL. It makes no GL call itself. With matrixLoaded false, BeforeDrawCall
// loads the texture matrix even when it is identity.
void TextureUnitStateGLES::Invalidate()
{
    texID = -1;
    combColor = -1;
    combAlpha = -1;
    texGen = -1;
    SetIdentity(matrix);
    bias = 1000000.0f;
    identityMatrix = true;
    matrixLoaded = false;
    enabled = false;
    usesPositions = false;
    usesNormals = false;
}

GfxDevice* CreateGfxDeviceGLES()
{
    GLFunctions gl;
    if (!LoadGLFunctionsFromContext(gl))
    {
        ErrorString("OpenGL ES 1.1 entry points are missing; no graphics device can be created.");
        return nullptr;
    }
    // Must come before the constructor, which takes its number of texture units from the probed
    // capabilities.
    ProbeCapabilitiesGLES(gl);
    return new GfxDeviceGLES(gl);
}

GfxDeviceGLES::GfxDeviceGLES(const GLFunctions& gl)
    : m_GL(gl), m_MaxUnits(std::min(std::max(gGraphicsCaps.maxTexUnits, 1), int(kMaxSupportedTextureUnitsGLES))),
      m_DynamicVBO(nullptr), m_ActiveColorSurface(nullptr), m_ActiveDepthSurface(nullptr), m_ActiveFace(0),
      m_DefaultFramebuffer(-1), m_CurrentAlphaRef(-1.0f)
{
    // Zeroing comes first because InvalidateState deliberately keeps the framebuffer name, and the
    // destructor deletes whatever nonzero name it finds. It also requires m_State to stay plain
    // data without constructors that matter.
    std::memset(&m_State, 0, sizeof(m_State));
    for (TextureUnitStateGLES& unit : m_State.textures)
        unit.Invalidate();
    // A spot angle of -1 already means a light without a cone, so the unknown state needs another
    // value, -1000.
    for (LightStateGLES& light : m_State.lights)
        light = LightStateGLES{0, -1.0f, -1000.0f};
    // Each quad takes 4 vertices and 6 indices, so a table for 1024 vertices holds 256 quads and
    // 1536 indices.
    m_ImmediateQuadIndices.resize(kImmediateQuadTableVertices / 4 * 6);
    FillQuadIndexTable(m_ImmediateQuadIndices.data(), kImmediateQuadTableVertices / 4);

    PrintConsole("Creating OpenGLES1.x graphics device\n");
    InvalidateState();
    m_Stats.ResetFrame();
    m_Renderer = kGfxRendererOpenGLES;
    m_UsesOpenGLTextureCoords = true;
    m_SecondTexCoordFlag = false;
    m_State.blendState = nullptr;
    m_State.depthState = nullptr;
    m_State.stencilState = nullptr;
    m_State.rasterState = nullptr;
}

// Issues GL calls, so the context has to be current here. A framebuffer name of 0 means none was
// made.
GfxDeviceGLES::~GfxDeviceGLES()
{
    delete m_DynamicVBO;
    if (m_State.framebuffer)
        m_GL.DeleteFramebuffersOES(1, &m_State.framebuffer);
}

// Brings records and GL back into agreement in two ways. Most simple values get an impossible
// record, so that the next setter sends them; texture units, lights, fog, winding and vertex
// arrays are switched in GL at once and recorded as such. Run it whenever GL state may have
// changed outside this class.
void GfxDeviceGLES::InvalidateState()
{
    m_FogMode = kFogUnknown;
    InvalidateColor(m_FogColor);
    m_FogStart = m_FogEnd = m_FogDensity = -1.0f;

    // The render-texture framebuffer object stays: its name is valid as long as the context lives,
    // and forgetting it here would leak one framebuffer per destroyed render texture.
    m_State.blending = -1;
    m_State.srcBlend = m_State.dstBlend = m_State.srcBlendAlpha = m_State.dstBlendAlpha = -1;
    m_State.alphaFunc = -1;
    m_State.alphaValue = -1.0f;
    m_CurrentAlphaRef = -1.0f;
    m_State.depthFunc = -1;
    m_State.depthWrite = -1;
    m_ClearedDepth.Reset();
    m_State.culling = kCullUnknown;
    m_State.normalization = kNormalizationUnknown;
    m_State.scissor = -1;
    m_State.lighting = -1;
    InvalidateColor(m_State.matAmbient);
    InvalidateColor(m_State.matDiffuse);
    InvalidateColor(m_State.matSpecular);
    InvalidateColor(m_State.matEmissive);
    m_State.matShininess = -1.0f;
    m_State.colorMaterial = kColorMatUnknown;
    m_State.offsetFactor = m_State.offsetUnits = -1000.0f;
    m_State.colorWriteMask = -1;
    InvalidateColor(m_State.color);
    InvalidateColor(m_State.ambient);
    m_State.stencilRef = -1;

    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        m_GL.ActiveTexture(GL_TEXTURE0 + unit);
        // Invalidate records the unit as disabled, and DisableTextureUnit skips units recorded so.
        // Without this call a unit left on in GL would stay on.
        m_GL.Disable(GL_TEXTURE_2D);
        m_State.textures[unit].Invalidate();
    }
    m_GL.ActiveTexture(GL_TEXTURE0);
    m_State.activeTextureUnit = 0;
    m_State.positionTexGen = 0;
    m_State.normalTexGen = 0;

    for (int light = 0; light < kMaxSupportedLightsGLES; ++light)
    {
        // Switched off in GL because the record below says 0, which DisableLights takes as nothing
        // to do.
        m_GL.Disable(GL_LIGHT0 + light);
        m_State.lights[light] = LightStateGLES{0, -1.0f, -1000.0f};
    }
    m_GL.Disable(GL_LIGHTING);
    m_GL.Hint(GL_FOG_HINT, GL_NICEST);
    m_GL.LightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
    m_State.backface = false;
    m_State.userBackface = false;
    // Culling is marked unknown by now, so this sets the winding alone and does not apply the old
    // raster state again.
    ApplyFrontFace();

    // GetDynamicVBO makes a new one on demand. A reference obtained from it before this point must
    // not be used any more.
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    m_State.lastCombiners = nullptr;
    m_State.lastProps = nullptr;

    // These are records alone: GL is not given the identities, so view, world and projection have
    // to be set again before drawing.
    SetIdentity(m_State.viewMatrix);
    SetIdentity(m_State.worldMatrix);
    SetIdentity(m_State.projectionMatrix);
    m_GL.MatrixMode(GL_MODELVIEW);
    std::memset(m_State.viewport, 0, sizeof(m_State.viewport));
    std::memset(m_State.scissorRect, 0, sizeof(m_State.scissorRect));
    UnbindVertexArrays();

    m_State.blendState = nullptr;
    m_State.depthState = nullptr;
    m_State.stencilState = nullptr;
    m_State.rasterState = nullptr;

    // Fog is pushed to a known off state, so the mode ends as disabled and not unknown, and
    // DisableFog can return early. Start, end and colour stay invalid until EnableFog sends them.
    m_GL.Fogf(GL_FOG_DENSITY, 0.0f);
    m_GL.Disable(GL_FOG);
    m_FogMode = kFogDisabled;
    m_FogDensity = 0.0f;
}

// Forgets what was applied last, so that the next SetTextureCombiners with a real set goes through
// the units again.
void GfxDeviceGLES::ResetCombinerCache(void* context)
{
    m_State.lastCombiners = nullptr;
    m_State.lastProps = nullptr;
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // The two flags cancel out: with both or neither set the front is clockwise, with just one set
    // it is counter-clockwise.
    m_GL.FrontFace(m_State.backface == m_State.userBackface ? GL_CW : GL_CCW);
    if (m_State.culling != kCullOff && m_State.culling != kCullUnknown && m_State.rasterState)
        SetRasterState(m_State.rasterState);
}

// GL clears obey the colour and depth write masks, so the masks are opened first. A colour clear
// is dropped while colour writes are not allowed, and with no bits left GL is not called.
void GfxDeviceGLES::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) && IsColorWriteAllowed())
    {
        if (m_State.colorWriteMask != 15)
        {
            m_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            // The mask no longer matches the recorded blend state. Without this reset, setting the
            // same state again would return early and leave the four channels writable.
            m_State.blendState = nullptr;
        }
        m_GL.ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        m_GL.DepthMask(GL_TRUE);
        m_State.depthWrite = 1;
        // As with the blend state, a repeated SetDepthState must not return early, because the
        // depth mask was just changed.
        m_State.depthState = nullptr;
        m_GL.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
        // Scissor is passed as on for 1 and also for the unknown value -1; a recorded 0 alone
        // counts as off.
        m_ClearedDepth.Cleared(depth, m_State.scissor != 0, m_State.scissorRect);
    }
    if (clearFlags & kGfxClearStencil)
    {
        m_GL.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits)
        m_GL.Clear(bits);
}

// Equal descriptions yield the same entry, so SetBlendState can compare pointers instead of
// contents. Callers hold on to the pointer, so the container must not move its entries. The depth,
// stencil and raster versions work alike.
DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendStateDesc& state)
{
    auto inserted = m_BlendStates.emplace(state, DeviceBlendStateGLES());
    DeviceBlendStateGLES& result = inserted.first->second;
    // Translation to GL values happens once, when the entry is new.
    if (inserted.second)
    {
        result.sourceState = state;
        result.colorMask = uint8_t(state.colorWriteMask & 15);
        result.alphaFunc = CompareToGL(state.alphaTestFunc);
    }
    return &result;
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthStateDesc& state)
{
    auto inserted = m_DepthStates.emplace(state, DeviceDepthStateGLES());
    DeviceDepthStateGLES& result = inserted.first->second;
    if (inserted.second)
    {
        result.sourceState = state;
        result.depthFunc = CompareToGL(state.depthFunc);
    }
    return &result;
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilStateDesc& state)
{
    auto inserted = m_StencilStates.emplace(state, DeviceStencilStateGLES());
    DeviceStencilStateGLES& result = inserted.first->second;
    if (inserted.second)
    {
        result.sourceState = state;
        result.stencilFuncFront = CompareToGL(state.stencilFuncFront);
        result.stencilFailOpFront = StencilOpToGL(state.stencilFailOpFront);
        result.depthFailOpFront = StencilOpToGL(state.depthFailOpFront);
        result.depthPassOpFront = StencilOpToGL(state.passOpFront);
        // Back-face values are translated too, but SetStencilState sends the front ones, as core
        // ES 1.1 has a single stencil state for both faces.
        result.stencilFuncBack = CompareToGL(state.stencilFuncBack);
        result.stencilFailOpBack = StencilOpToGL(state.stencilFailOpBack);
        result.depthFailOpBack = StencilOpToGL(state.depthFailOpBack);
        result.depthPassOpBack = StencilOpToGL(state.passOpBack);
    }
    return &result;
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterStateDesc& state)
{
    auto inserted = m_RasterStates.emplace(state, DeviceRasterStateGLES());
    if (inserted.second)
        inserted.first->second.sourceState = state;
    return &inserted.first->second;
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    // The reference value is part of the comparison because the alpha test below depends on it as
    // well as on the state.
    if (state == m_State.blendState && alphaRef == m_CurrentAlphaRef)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.blendState = state;
    m_CurrentAlphaRef = alphaRef;
    // Null just clears the record and leaves GL as it is, so the next real state is applied in
    // full.
    if (!state)
        return;
    m_Stats.AddChange(kStatStateChanges);
    const DeviceBlendStateGLES& glState = static_cast<const DeviceBlendStateGLES&>(*state);
    const GfxBlendStateDesc& desc = state->sourceState;

    // IsColorWriteAllowed is read past the early return, so a change in it shows up once another
    // state is set or the recorded one is reset.
    SetColorMaskCached(m_GL, m_State.colorWriteMask, IsColorWriteAllowed() ? glState.colorMask : 0);

    const GLenum src = SourceFactorToGL(desc.srcBlend);
    const GLenum dst = DestFactorToGL(desc.dstBlend);
    const GLenum srcAlpha = SourceFactorToGL(desc.srcBlendAlpha);
    const GLenum dstAlpha = DestFactorToGL(desc.dstBlendAlpha);
    // One and zero for both colour and alpha just copy the source, so blending can be off.
    bool blendingOn = !(desc.srcBlend == kBlendOne && desc.dstBlend == kBlendZero &&
                        desc.srcBlendAlpha == kBlendOne && desc.dstBlendAlpha == kBlendZero);
    if (src == kInvalidFactor || dst == kInvalidFactor)
    {
        if (desc.srcBlend >= kBlendCount || desc.dstBlend >= kBlendCount)
            ErrorString("Blend mode with constant color/alpha are not supported by OpenGLES!");
        else if (dst == kInvalidFactor)
            ErrorString("Blend mode not supported by OpenGLES! Check destination factor");
        else
            ErrorString("Blend mode not supported by OpenGLES! Check source factor");
        // After the error message the draw goes on unblended, and the invalid factor never reaches
        // glBlendFunc.
        blendingOn = false;
    }

    if (blendingOn)
    {
        // glBlendFunc has one pair of factors for colour and alpha together. The separate alpha
        // factors take part in this comparison but are not sent.
        if (int(src) != m_State.srcBlend || int(dst) != m_State.dstBlend || int(srcAlpha) != m_State.srcBlendAlpha ||
            int(dstAlpha) != m_State.dstBlendAlpha)
        {
            m_GL.BlendFunc(src, dst);
            m_State.srcBlend = int(src);
            m_State.dstBlend = int(dst);
            m_State.srcBlendAlpha = int(srcAlpha);
            m_State.dstBlendAlpha = int(dstAlpha);
        }
    }
    SetCapabilityCached(m_GL, GL_BLEND, m_State.blending, blendingOn);

    int alphaFunc = desc.alphaTestFunc;
    // A greater test against a reference near 0 is treated as no test: with 0.005 it is switched
    // off and pixels of alpha 0 pass too, with 0.5 it stays on.
    if (alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    if (alphaFunc != m_State.alphaFunc || alphaRef != m_State.alphaValue)
    {
        if (alphaFunc == kFuncDisabled)
            m_GL.Disable(GL_ALPHA_TEST);
        else
        {
            // The translated function still fits here, because alphaFunc differs from the
            // description just when it was changed to disabled, and that case went the other way.
            m_GL.AlphaFunc(glState.alphaFunc, alphaRef);
            m_GL.Enable(GL_ALPHA_TEST);
        }
        m_State.alphaFunc = alphaFunc;
        m_State.alphaValue = alphaRef;
    }
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_State.depthState)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.depthState = state;
    if (!state)
        return;
    m_Stats.AddChange(kStatStateChanges);
    const DeviceDepthStateGLES& glState = static_cast<const DeviceDepthStateGLES&>(*state);
    int func = state->sourceState.depthFunc;
    const bool writes = state->sourceState.depthWrite;
    // Drawing with depth writes ends the knowledge that the buffer holds its cleared value. With
    // the test disabled GL writes no depth, so the knowledge survives.
    if (writes && func != kFuncDisabled)
        m_ClearedDepth.Forget();
    // While the depth buffer still holds its cleared value, m_ClearedDepth can decide that a
    // less-equal test is not needed for this viewport. The test is then recorded as disabled,
    // which lets a later pass turn it on again.
    const bool testLeftOff = m_ClearedDepth.LeaveTestOff(func == kFuncLEqual, writes, m_State.viewport);
    if (testLeftOff)
        func = kFuncDisabled;
    if (func != m_State.depthFunc)
    {
        if (func == kFuncDisabled)
            m_GL.Disable(GL_DEPTH_TEST);
        else
        {
            m_GL.DepthFunc(glState.depthFunc);
            m_GL.Enable(GL_DEPTH_TEST);
        }
        m_State.depthFunc = func;
    }
    const int write = writes ? 1 : 0;
    // The write mask is kept apart from the test, as GL holds them as separate states.
    if (write != m_State.depthWrite)
    {
        m_GL.DepthMask(write ? GL_TRUE : GL_FALSE);
        m_State.depthWrite = write;
    }
}

// A test left off for a viewport inside the cleared rectangle goes back on for one outside it.
void GfxDeviceGLES::ForgetClearedDepth()
{
    m_ClearedDepth.Forget();
    RecheckDepthTestLeftOff();
}

void GfxDeviceGLES::RecheckDepthTestLeftOff()
{
    if (!m_ClearedDepth.MustTurnTestBackOn(m_State.viewport))
        return;
    const DeviceDepthState* state = m_State.depthState;
    // The same pointer would make SetDepthState return early. With the record cleared it runs in
    // full and decides afresh whether the test can stay off.
    m_State.depthState = nullptr;
    SetDepthState(state);
}

// State and reference are the one filter here: if either differs, the test, function, operations
// and write mask are sent again. A null state resets the pointer and keeps the recorded reference.
void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == m_State.stencilState && stencilRef == m_State.stencilRef)
    {
        m_Stats.AddRedundant(kStatStateChanges);
        return;
    }
    m_State.stencilState = state;
    if (!state)
        return;
    m_Stats.AddChange(kStatStateChanges);
    const DeviceStencilStateGLES& glState = static_cast<const DeviceStencilStateGLES&>(*state);
    const GfxStencilStateDesc& desc = state->sourceState;
    if (desc.stencilEnable)
        m_GL.Enable(GL_STENCIL_TEST);
    else
        m_GL.Disable(GL_STENCIL_TEST);
    m_GL.StencilFunc(glState.stencilFuncFront, stencilRef, desc.readMask);
    m_GL.StencilOp(glState.stencilFailOpFront, glState.depthFailOpFront, glState.depthPassOpFront);
    m_GL.StencilMask(desc.writeMask);
    m_State.stencilRef = stencilRef;
}

// Has no early return for an unchanged pointer, because ApplyFrontFace passes the current state in
// again. The cached helpers drop values that GL already has.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    m_State.rasterState = state;
    if (!state)
        return;
    const GfxRasterStateDesc& desc = state->sourceState;
    if (SetCullModeCached(m_GL, m_State.culling, desc.cullMode))
        m_Stats.AddChange(kStatStateChanges);
    SetPolygonOffsetCached(m_GL, m_State.offsetFactor, m_State.offsetUnits, desc.slopeScaledDepthBias, desc.depthBias);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (m_State.userBackface == enable)
        return;
    // Recorded before the call, since ApplyFrontFace works out the winding from the two flags.
    m_State.userBackface = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetNormalizationBackface(NormalizationMode mode, bool backface)
{
    if (mode != m_State.normalization)
    {
        // GL_NORMALIZE handles non-uniform scale, while GL_RESCALE_NORMAL is cheaper but assumes a
        // uniform one. At most one of them is on, and an unlisted mode turns both off.
        switch (mode)
        {
            case kNormalize:
                m_GL.Enable(GL_NORMALIZE);
                m_GL.Disable(GL_RESCALE_NORMAL);
                break;
            case kRescaleNormals:
                m_GL.Disable(GL_NORMALIZE);
                m_GL.Enable(GL_RESCALE_NORMAL);
                break;
            default:
                m_GL.Disable(GL_NORMALIZE);
                m_GL.Disable(GL_RESCALE_NORMAL);
                break;
        }
        m_State.normalization = mode;
    }
    if (backface != m_State.backface)
    {
        m_State.backface = backface;
        ApplyFrontFace();
    }
}

// Loads the view alone as modelview and resets the world matrix, so the view has to be set before
// the world. Calling it after SetWorldMatrix discards that world matrix.
void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    m_GL.LoadMatrixf(matrix);
    std::memcpy(m_State.viewMatrix, matrix, sizeof(m_State.viewMatrix));
    SetIdentity(m_State.worldMatrix);
}

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_State.worldMatrix, matrix, sizeof(m_State.worldMatrix));
    float worldView[16];
    // The world matrix applies first, then the view. The view comes from the record, not from GL,
    // whose modelview may already include an earlier world matrix.
    MultiplyMatrices(m_State.viewMatrix, m_State.worldMatrix, worldView);
    m_GL.LoadMatrixf(worldView);
}

void GfxDeviceGLES::SetProjectionMatrix(const float matrix[16])
{
    // The record keeps the matrix as given; the screen rotation below goes to GL alone.
    std::memcpy(m_State.projectionMatrix, matrix, sizeof(m_State.projectionMatrix));
    m_GL.MatrixMode(GL_PROJECTION);
    // The back buffer follows the screen orientation; render textures never rotate.
    const int orientation =
        (m_ActiveColorSurface || m_ActiveDepthSurface) ? 1 : GetScreenManager().GetOrientation();
    // Orientation and render target are read at this moment, so the projection must be set again
    // after either of them changes.
    float angle = 0.0f;
    if (orientation == 4)
        angle = 90.0f;
    else if (orientation == 3)
        angle = -90.0f;
    else if (orientation == 2)
        angle = 180.0f;
    if (angle != 0.0f)
    {
        // Yields rotation x projection: vertices are projected first and the picture is then
        // turned about z. For orientation 4 the point (1, 0) at the right edge moves to (0, 1) at
        // the top.
        m_GL.LoadIdentity();
        m_GL.Rotatef(angle, 0.0f, 0.0f, 1.0f);
        m_GL.MultMatrixf(matrix);
    }
    else
        m_GL.LoadMatrixf(matrix);
    m_GL.MatrixMode(GL_MODELVIEW);
}

void GfxDeviceGLES::GetWorldViewMatrix(float outMatrix[16]) const
{
    // Asks GL instead of multiplying the records, so right after SetViewMatrix it returns the view
    // alone.
    m_GL.GetFloatv(GL_MODELVIEW_MATRIX, outMatrix);
}

// ES 1.1 has no control for separate specular colour, so separateSpecular has no effect here.
void GfxDeviceGLES::SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial)
{
    if (SetCapabilityCached(m_GL, GL_LIGHTING, m_State.lighting, on))
        m_Stats.AddChange(kStatStateChanges);
    if (colorMaterial != m_State.colorMaterial)
    {
        if (colorMaterial != kColorMatDisabled && colorMaterial != kColorMatAmbientAndDiffuse)
            ErrorString("Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!");
        // An unsupported mode is reported above but still enables colour material, which in ES 1.1
        // tracks ambient and diffuse.
        if (colorMaterial != kColorMatDisabled)
            m_GL.Enable(GL_COLOR_MATERIAL);
        else
        {
            m_GL.Disable(GL_COLOR_MATERIAL);
            // While colour material was on, GL replaced ambient and diffuse with vertex colours.
            // The records no longer hold, so the next SetMaterial has to send them.
            InvalidateColor(m_State.matAmbient);
            InvalidateColor(m_State.matDiffuse);
        }
        m_State.colorMaterial = colorMaterial;
    }
}

// Ambient, specular and emissive go out with alpha 1. Diffuse keeps its own alpha, because GL
// takes the alpha of a lit vertex from it.
void GfxDeviceGLES::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                const float emissive[4], float shininess)
{
    float color[4];
    SetColor4(color, ambient[0], ambient[1], ambient[2], 1.0f);
    if (!SameColor(color, m_State.matAmbient))
    {
        m_GL.Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
        std::memcpy(m_State.matAmbient, color, sizeof(color));
    }
    if (!SameColor(diffuse, m_State.matDiffuse))
    {
        m_GL.Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        // The size is taken from the local array, as diffuse is a pointer here and its sizeof
        // would be that of a pointer.
        std::memcpy(m_State.matDiffuse, diffuse, sizeof(color));
    }
    SetColor4(color, specular[0], specular[1], specular[2], 1.0f);
    if (!SameColor(color, m_State.matSpecular))
    {
        m_GL.Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
        std::memcpy(m_State.matSpecular, color, sizeof(color));
    }
    SetColor4(color, emissive[0], emissive[1], emissive[2], 1.0f);
    if (!SameColor(color, m_State.matEmissive))
    {
        m_GL.Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
        std::memcpy(m_State.matEmissive, color, sizeof(color));
    }
    if (shininess != m_State.matShininess)
    {
        // Maps the range 0 to 1 onto GL's 0 to 128, so 0.5 becomes 64. The record keeps the
        // unclamped input, so the next call compares like with like.
        const float clamped = std::min(std::max(shininess, 0.0f), 1.0f);
        m_GL.Materialf(GL_FRONT_AND_BACK, GL_SHININESS, clamped * 128.0f);
        m_State.matShininess = shininess;
    }
    // Colour material overwrites the tracked colours, so they are sent again next time.
    if (m_State.colorMaterial == kColorMatEmission)
        InvalidateColor(m_State.matEmissive);
    else
    {
        // This branch also runs with colour material off, so ambient and diffuse go to GL again on
        // the next call.
        InvalidateColor(m_State.matAmbient);
        InvalidateColor(m_State.matDiffuse);
    }
}

void GfxDeviceGLES::SetColor(const float color[4])
{
    if (SameColor(color, m_State.color))
        return;
    m_GL.Color4f(color[0], color[1], color[2], color[3]);
    std::memcpy(m_State.color, color, sizeof(m_State.color));
    // Immediate vertices bring their own colour array, which replaces GL's current colour, so the
    // new colour has to reach m_Immediate as well.
    ImmediateColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES::SetAmbient(const float ambient[4])
{
    if (SameColor(ambient, m_State.ambient))
        return;
    m_GL.LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    std::memcpy(m_State.ambient, ambient, sizeof(m_State.ambient));
}

// GL transforms the light position and spot direction by the modelview matrix current at the call,
// so the matrix that the data is expressed in must be loaded beforehand.
void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    // Indexes outside the lights this device drives are ignored.
    if (light < 0 || light >= std::min(gGraphicsCaps.maxLights, int(kMaxSupportedLightsGLES)))
        return;
    const GLenum glLight = GL_LIGHT0 + light;
    LightStateGLES& record = m_State.lights[light];
    if (record.enabled != 1)
    {
        m_GL.Enable(glLight);
        record.enabled = 1;
    }

    if (data.position[3] != 0.0f)
        m_GL.Lightfv(glLight, GL_POSITION, data.position);
    else
    {
        // A w of 0 means a directional light. GL expects the direction towards the light, so the
        // given vector is negated: (0, -1, 0), shining down, becomes (0, 1, 0).
        const float direction[4] = {-data.position[0], -data.position[1], -data.position[2], 0.0f};
        m_GL.Lightfv(glLight, GL_POSITION, direction);
    }
    if (data.spotAngle != -1.0f)
        m_GL.Lightfv(glLight, GL_SPOT_DIRECTION, data.spotDirection);
    m_GL.Lightfv(glLight, GL_DIFFUSE, data.color);
    m_GL.Lightfv(glLight, GL_SPECULAR, data.color);
    // Lights add no ambient of their own; ambient light comes from SetAmbient.
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_GL.Lightfv(glLight, GL_AMBIENT, black);

    // With constant 1 and no linear term set here, intensity falls as 1 / (1 + q x d x d): q =
    // 0.25 halves it at distance 2.
    if (data.quadAtten != record.attenQuad)
    {
        m_GL.Lightf(glLight, GL_CONSTANT_ATTENUATION, 1.0f);
        m_GL.Lightf(glLight, GL_QUADRATIC_ATTENUATION, data.quadAtten);
        record.attenQuad = data.quadAtten;
    }
    if (data.spotAngle != record.spotAngle)
    {
        if (data.spotAngle != -1.0f)
        {
            // The given angle spans the full cone and GL wants half of it. An angle of 60 gives a
            // cutoff of 30 and an exponent of 18 - 6 = 12. Angles from 0 to 180 keep both values
            // within GL's range.
            m_GL.Lightf(glLight, GL_SPOT_CUTOFF, data.spotAngle * 0.5f);
            m_GL.Lightf(glLight, GL_SPOT_EXPONENT, 18.0f - data.spotAngle * 0.1f);
        }
        else
            m_GL.Lightf(glLight, GL_SPOT_CUTOFF, 180.0f);
        record.spotAngle = data.spotAngle;
    }
}

void GfxDeviceGLES::DisableLights(int startLight)
{
    const int end = std::min(gGraphicsCaps.maxLights, int(kMaxSupportedLightsGLES));
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int light = std::max(startLight, 0); light < end; ++light)
    {
        // Unknown lights, recorded as -1, do not match 0 and are switched off as well.
        if (m_State.lights[light].enabled == 0)
            continue;
        // SetLight sends the diffuse colour on every accepted call, so this black needs no
        // undoing.
        m_GL.Lightfv(GL_LIGHT0 + light, GL_DIFFUSE, black);
        m_GL.Disable(GL_LIGHT0 + light);
        m_State.lights[light].enabled = 0;
    }
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    if (fog.mode <= kFogDisabled || fog.mode >= kFogModeCount)
    {
        DisableFog();
        return;
    }
    if (fog.mode != m_FogMode)
    {
        // glFogx takes enum values as they are, without 16.16 scaling. The first slot is not
        // reached, since disabled fog returned above.
        static const GLfixed kFogModeGL[kFogModeCount] = {0, GL_LINEAR, GL_EXP, GL_EXP2};
        m_GL.Fogx(GL_FOG_MODE, kFogModeGL[fog.mode]);
        m_GL.Enable(GL_FOG);
        m_FogMode = fog.mode;
    }
    if (fog.start != m_FogStart)
    {
        m_GL.Fogf(GL_FOG_START, fog.start);
        m_FogStart = fog.start;
    }
    if (fog.end != m_FogEnd)
    {
        m_GL.Fogf(GL_FOG_END, fog.end);
        m_FogEnd = fog.end;
    }
    // DisableFog records a density of 0, so a nonzero density is sent again when fog comes back.
    if (fog.density != m_FogDensity)
    {
        m_GL.Fogf(GL_FOG_DENSITY, fog.density);
        m_FogDensity = fog.density;
    }
    if (!SameColor(fog.color, m_FogColor))
    {
        m_GL.Fogfv(GL_FOG_COLOR, fog.color);
        std::memcpy(m_FogColor, fog.color, sizeof(m_FogColor));
    }
}

void GfxDeviceGLES::DisableFog()
{
    // An unknown mode passes this test, so fog is really switched off after the records were
    // invalidated.
    if (m_FogMode == kFogDisabled)
        return;
    m_GL.Fogf(GL_FOG_DENSITY, 0.0f);
    m_GL.Disable(GL_FOG);
    m_FogMode = kFogDisabled;
    m_FogDensity = 0.0f;
}

void GfxDeviceGLES::SetViewport(int x, int y, int width, int height)
{
    // Recorded first, because the recheck below reads the viewport from the record to decide
    // whether a depth test left off must return.
    StoreRect(m_State.viewport, x, y, width, height);
    m_GL.Viewport(x, y, width, height);
    RecheckDepthTestLeftOff();
}

void GfxDeviceGLES::GetViewport(int outRect[4]) const
{
    std::memcpy(outRect, m_State.viewport, sizeof(m_State.viewport));
}

void GfxDeviceGLES::EnableScissor(bool enable)
{
    SetCapabilityCached(m_GL, GL_SCISSOR_TEST, m_State.scissor, enable);
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int width, int height)
{
    StoreRect(m_State.scissorRect, x, y, width, height);
    m_GL.Scissor(x, y, width, height);
}

void GfxDeviceGLES::GetScissorRect(int outRect[4]) const
{
    std::memcpy(outRect, m_State.scissorRect, sizeof(m_State.scissorRect));
}

void GfxDeviceGLES::ActivateTextureUnit(int unit)
{
    SetActiveTextureUnitCached(m_GL, m_State.activeTextureUnit, unit);
}

// A unit counts in these masks while it is enabled and its coordinates are generated from
// positions or normals. Call it after changing the enabled flag or the texgen mode, or the masks
// go stale.
void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    const TextureUnitStateGLES& record = m_State.textures[unit];
    SetUnitBit(m_State.positionTexGen, unit, record.enabled && record.usesPositions);
    SetUnitBit(m_State.normalTexGen, unit, record.enabled && record.usesNormals);
}

TextureCombinersHandle GfxDeviceGLES::CreateTextureCombiners(int count, const ShaderForm::TextureBinding* texEnvs,
                                                             const ShaderForm::PropertySheet* props)
{
    // Null tells the caller that this device cannot draw the set: too many stages, a word it
    // cannot express or an unsupported texture dimension.
    if (count > gGraphicsCaps.maxTexUnits || count < 0)
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t word = texEnvs[i].colorCombiner;
        // The interpolate form of DecodeCombiner uses the low four bits of the function byte and
        // bit 7. A colour word that also sets bits 5 or 6 is refused rather than drawn with them
        // ignored.
        if ((word & kCombinerLerpBit) && (word & 0x6000))
            return nullptr;
        int dimension, texGen;
        texEnvs[i].GetDimensionAndTexGen(props, dimension, texGen);
        if (!IsTexEnvDimensionSupported(dimension))
            return nullptr;
    }
    TextureCombinersGLES* combiners = new TextureCombinersGLES();
    combiners->count = count;
    // Just the pointer is kept, so the texEnvs array must outlive the combiners.
    combiners->stages = texEnvs;
    return combiners;
}

void GfxDeviceGLES::DeleteTextureCombiners(TextureCombinersHandle& textureCombiners)
{
    // A later allocation can get the same address, and SetTextureCombiners would then take the new
    // set for the one already applied.
    if (m_State.lastCombiners == textureCombiners)
        m_State.lastCombiners = nullptr;
    delete textureCombiners;
    textureCombiners = nullptr;
}

void GfxDeviceGLES::SetTextureCombiners(TextureCombinersHandle textureCombiners,
                                        const ShaderForm::PropertySheet* props)
{
    // Matching pointers are not enough: the property values behind them may have changed, which
    // the validity of the input cache stands for.
    if (IsTextureInputCacheValid() && textureCombiners == m_State.lastCombiners && props == m_State.lastProps)
        return;
    m_State.lastCombiners = textureCombiners;
    m_State.lastProps = props;

    const TextureCombinersGLES* combiners = static_cast<const TextureCombinersGLES*>(textureCombiners);
    const int count = combiners ? combiners->count : 0;
    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        // Units beyond the set are switched off, or textures of an earlier pass would still take
        // part in the result.
        if (unit >= count)
        {
            DisableTextureUnit(unit);
            continue;
        }
        const ShaderForm::TextureBinding& stage = combiners->stages[unit];
        const ShaderForm::TexEnv* texEnv = stage.GetTexEnv(props);
        TexEnvData data;
        texEnv->PrepareData(stage.texName, props, data);
        // A disabled unit hands its previous colour on: the rasteriser samples nothing for it.
        if (data.dimension == kTexDim2D && m_WhiteTextures.Contains(data.textureID) &&
            WhiteStagePassesPreviousOn(stage.colorCombiner, stage.alphaCombiner, unit == 0))
        {
            // If this texture later stops being plain white, ForgetWhiteTexture resets the cache,
            // since the unit would otherwise stay off for an unchanged set.
            DisableTextureUnit(unit);
            continue;
        }
        ApplyTexEnvData(unit, data);
        ActivateTextureUnit(unit);
        if (stage.hasConstantColor)
        {
            float color[4];
            stage.constantColor.Evaluate(props, color);
            // The constant colour has no record and is sent on each pass through here, as its
            // value can depend on the properties.
            m_GL.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
        }
        ApplyCombiner(unit, stage.colorCombiner, stage.alphaCombiner);
    }
    ActivateTextureUnit(0);
}

// Sends the colour and alpha words separately, each when it differs from the unit's record. The
// records start at -1, so the first use after Invalidate goes through.
void GfxDeviceGLES::ApplyCombiner(int unit, uint32_t colorWord, uint32_t alphaWord)
{
    TextureUnitStateGLES& record = m_State.textures[unit];
    ActivateTextureUnit(unit);
    if (int(colorWord) != record.combColor)
    {
        const DecodedCombiner c = DecodeCombiner(colorWord);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, c.function);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, c.source0);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, kCombinerOperandGL[c.operand0]);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, c.source1);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, kCombinerOperandGL[c.operand1]);
        // The third source matters to interpolate alone. Other functions ignore what an earlier
        // stage left there.
        if (c.function == GL_INTERPOLATE)
        {
            m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, c.source2);
            m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, kCombinerOperandAlphaGL[c.operand2]);
        }
        m_GL.TexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, c.scale);
        record.combColor = int(colorWord);
    }

    const uint32_t functionLowBits = (colorWord >> 8) & 7;
    if (functionLowBits == 6 || functionLowBits == 7)
    {
        // Dot3 leaves the alpha combiner as it is. The cache must not claim the alpha word was applied,
        // or the next stage using that word would skip sending it.
        record.combAlpha = -1;
        return;
    }
    if (int(alphaWord) != record.combAlpha)
    {
        const DecodedCombiner c = DecodeCombiner(alphaWord);
        // Dot3 exists for the colour combiner alone, so an alpha word that asks for it gets
        // modulate.
        const GLenum function = (c.function == GL_DOT3_RGB || c.function == GL_DOT3_RGBA) ? GL_MODULATE : c.function;
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, function);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, c.source0);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, kCombinerOperandAlphaGL[c.operand0]);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, c.source1);
        m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, kCombinerOperandAlphaGL[c.operand1]);
        if (function == GL_INTERPOLATE)
        {
            m_GL.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, c.source2);
            m_GL.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, kCombinerOperandAlphaGL[c.operand2]);
        }
        m_GL.TexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, c.scale);
        record.combAlpha = int(alphaWord);
    }
}

void GfxDeviceGLES::SetTexture(int unit, TextureID texture, TextureDimension dim)
{
    if (!IsValidUnit(unit))
        return;
    // The unit is selected even when the texture turns out to be bound already, because
    // SetTextureParams goes on to change the texture of the active unit.
    ActivateTextureUnit(unit);
    TextureUnitStateGLES& record = m_State.textures[unit];
    if (record.enabled && record.texID == texture)
    {
        m_Stats.AddRedundant(kStatTextureChanges);
        return;
    }
    m_GL.Enable(GL_TEXTURE_2D);
    m_GL.BindTexture(GL_TEXTURE_2D, GLuint(texture));
    m_Stats.AddChange(kStatTextureChanges);
    record.enabled = true;
    record.texID = texture;
    UpdateTexGenMasks(unit);
}

// Leaves texID in the record, but SetTexture also checks the enabled flag, so bringing the same
// texture back enables and binds it again.
void GfxDeviceGLES::DisableTextureUnit(int unit)
{
    if (!IsValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textures[unit];
    if (!record.enabled)
    {
        m_Stats.AddRedundant(kStatTextureChanges);
        return;
    }
    ActivateTextureUnit(unit);
    m_GL.Disable(GL_TEXTURE_2D);
    m_Stats.AddChange(kStatTextureChanges);
    record.enabled = false;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    // GL sets sampling on the bound texture, so it is bound to unit 0 first. As a side effect unit
    // 0 stays enabled with this texture.
    SetTexture(0, texture, texDim);
    if (!SetTextureSamplingGL(m_GL, GL_TEXTURE_2D, filter, wrap, anisoLevel, hasMipMap))
        ErrorString("Wrap mode not supported by OpenGLES!");
}

void GfxDeviceGLES::SetTextureBias(int unit, float bias)
{
    if (!IsValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textures[unit];
    if (bias == record.bias)
        return;
    // Without the extension the bias is recorded and has no effect on sampling.
    if (gGraphicsCaps.hasMipLevelBias)
    {
        // The bias belongs to this unit's texture environment, whichever unit the caller touched last.
        ActivateTextureUnit(unit);
        m_GL.TexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, bias);
    }
    record.bias = bias;
}

// Records the transform without touching GL. BeforeDrawCall loads it, since some modes need view
// and world matrices that may still change. A null matrix counts as identity.
void GfxDeviceGLES::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                        const float matrix[16])
{
    if (!IsValidUnit(unit))
        return;
    TextureUnitStateGLES& record = m_State.textures[unit];
    record.texGen = texGen;
    record.usesPositions = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    record.usesNormals = texGen == kTexGenSphereMap;
    if (identity || !matrix)
        SetIdentity(record.matrix);
    else
        std::memcpy(record.matrix, matrix, sizeof(record.matrix));
    record.identityMatrix = identity || !matrix;
    UpdateTexGenMasks(unit);
}

bool GfxDeviceGLES::IsPositionRequiredForTexGenUnit(int unit) const
{
    if (!IsValidUnit(unit))
        return false;
    const TextureUnitStateGLES& record = m_State.textures[unit];
    return record.enabled && (record.texGen == kTexGenObject || record.texGen == kTexGenEyeLinear);
}

bool GfxDeviceGLES::IsNormalRequiredForTexGenUnit(int unit) const
{
    if (!IsValidUnit(unit))
        return false;
    const TextureUnitStateGLES& record = m_State.textures[unit];
    return record.enabled && record.texGen == kTexGenSphereMap;
}

void GfxDeviceGLES::SetShaders(GpuProgram* vertexProgram, GpuProgram* fragmentProgram,
                               const ShaderForm::PropertySheet* props)
{
    if (vertexProgram || fragmentProgram)
        ErrorString("Shaders are not supported by OpenGLES!");
}

// Loads the texture matrix of each enabled unit. Core ES 1.1 has no glTexGen, so generated
// coordinates come from transforming positions or normals by this matrix. Call it after matrices,
// textures and transforms are final and before the draw itself.
void GfxDeviceGLES::BeforeDrawCall(bool immediateMode)
{
    bool textureStackSelected = false;
    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        TextureUnitStateGLES& record = m_State.textures[unit];
        if (!record.enabled)
            continue;
        ActivateTextureUnit(unit);
        switch (record.texGen)
        {
            case kTexGenSphereMap:
            {
                // GL is about to hold another matrix, so a later return to identity must not be
                // skipped.
                record.matrixLoaded = false;
                float worldView[16];
                MultiplyMatrices(m_State.viewMatrix, m_State.worldMatrix, worldView);
                // Normals are directions, so the translation is removed; as texture coordinates
                // they have w = 1 and would be shifted by it.
                worldView[12] = worldView[13] = worldView[14] = 0.0f;
                // The length of the first column is the scale of the matrix, which assumes that
                // the scale is uniform.
                const float length =
                    std::sqrt(worldView[0] * worldView[0] + worldView[1] * worldView[1] + worldView[2] * worldView[2]);
                // Divides out the scale and maps -1..1 to 0..1 together with the 0.5 offsets. At
                // scale 2, s is 0.25: a unit normal along eye x comes out as 2, and 2 x 0.25 + 0.5
                // = 1. A zero length avoids the division.
                const float s = length > 0.0f ? 0.5f / length : 0.5f;
                float scaleBias[16];
                SetIdentity(scaleBias);
                scaleBias[0] = s;
                scaleBias[5] = s;
                scaleBias[10] = 0.0f;
                scaleBias[12] = 0.5f;
                scaleBias[13] = 0.5f;
                float matrix[16];
                // The order from right to left is world-view, then scale and bias, then the unit's
                // own matrix.
                MultiplyMatrices(record.matrix, scaleBias, matrix);
                MultiplyMatrices(matrix, worldView, matrix);
                m_GL.MatrixMode(GL_TEXTURE);
                textureStackSelected = true;
                m_GL.LoadMatrixf(matrix);
                break;
            }
            case kTexGenEyeLinear:
            {
                record.matrixLoaded = false;
                float matrix[16];
                // Takes object positions through world and view into eye space before the unit's
                // own matrix applies.
                MultiplyMatrices(record.matrix, m_State.viewMatrix, matrix);
                MultiplyMatrices(matrix, m_State.worldMatrix, matrix);
                m_GL.MatrixMode(GL_TEXTURE);
                textureStackSelected = true;
                m_GL.LoadMatrixf(matrix);
                break;
            }
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
                record.matrixLoaded = false;
                m_GL.MatrixMode(GL_TEXTURE);
                textureStackSelected = true;
                m_GL.LoadIdentity();
                ErrorString("TexGen cube modes are not supported by OpenGLES!");
                break;
            default:
                // Object-space generation lands here too, as positions need the unit's own matrix
                // alone. Loading is skipped when the matrix is identity and GL already holds
                // identity.
                if (record.identityMatrix && record.matrixLoaded)
                    break;
                m_GL.MatrixMode(GL_TEXTURE);
                textureStackSelected = true;
                if (record.identityMatrix)
                    m_GL.LoadIdentity();
                else
                    m_GL.LoadMatrixf(record.matrix);
                // True for identity alone, so another matrix is loaded again on each draw.
                record.matrixLoaded = record.identityMatrix;
                break;
        }
    }
    if (textureStackSelected)
        m_GL.MatrixMode(GL_MODELVIEW);
}

// The caller owns the result and returns it through DeleteVBO. Until then it is in the global VBO
// list, so RecreateAllVBOs reaches it.
VBO* GfxDeviceGLES::CreateVBO()
{
    return new GLESVBO(*this);
}

void GfxDeviceGLES::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

// Created on first use. The reference holds until InvalidateState, which deletes the object.
DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = new DynamicGLESVBO(*this);
    return *m_DynamicVBO;
}

bool GfxDeviceGLES::IsTexture(TextureID texture)
{
    return m_GL.IsTexture(GLuint(texture)) == GL_TRUE;
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    const GLuint name = GLuint(texture);
    m_GL.DeleteTextures(1, &name);
    // GL may hand the freed name to a new texture. A unit record still holding it would make
    // SetTexture skip the bind.
    ResetUnitRecordsForTexture(texture);
    ForgetWhiteTexture(texture);
}

void GfxDeviceGLES::ForgetWhiteTexture(TextureID texture)
{
    // The combiners last set may have left a unit of this texture out.
    if (m_WhiteTextures.Forget(texture))
        ResetCombinerCache(nullptr);
}

void GfxDeviceGLES::ResetUnitRecordsForTexture(TextureID texture)
{
    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        if (m_State.textures[unit].texID != texture)
            continue;
        m_State.textures[unit].Invalidate();
        // Invalidate cleared the enabled flag, so this takes the unit's bits out of the texgen
        // masks.
        UpdateTexGenMasks(unit);
    }
}

void GfxDeviceGLES::PresentFrame()
{
    PresentFrameToShell();
    // The cleared depth of the finished frame says nothing about the next one, so a depth test
    // left off comes back on.
    ForgetClearedDepth();
}

void GfxDeviceGLES::FinishRendering()
{
    m_GL.Finish();
}

void GfxDeviceGLES::ImmediateBegin(ImmediatePrimitive type)
{
    m_Immediate.Begin(type);
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    if (m_Immediate.NeedsFlushBeforeAdd())
    {
        ::ImmediateVertex carry[2];
        // Copied out before ImmediateEnd clears the batch. A strip needs its last two vertices
        // again in the next batch to go on without a gap; the primitive type is saved for the same
        // reason.
        const int carried = m_Immediate.CopyCarryOver(carry);
        const ImmediatePrimitive primitive = m_Immediate.GetPrimitive();
        ImmediateEnd();
        ImmediateBegin(primitive);
        m_Immediate.Append(carry, carried);
    }
    ::ImmediateVertex& current = m_Immediate.Current();
    current.vertex[0] = x;
    current.vertex[1] = y;
    current.vertex[2] = z;
    // Adds the current vertex with the normal, colour and texture coordinates it holds now, so
    // these have to be set before the position.
    m_Immediate.AddCurrentVertex();
}

void GfxDeviceGLES::ImmediateNormal(float x, float y, float z)
{
    ::ImmediateVertex& current = m_Immediate.Current();
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
}

void GfxDeviceGLES::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.SetColor(r, g, b, a);
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float z)
{
    ::ImmediateVertex& current = m_Immediate.Current();
    // Fills the eight sets whatever the number of units in use. The z value is not stored, as
    // ImmediateEnd draws with two components.
    for (int unit = 0; unit < 8; ++unit)
    {
        current.texCoords[unit][0] = x;
        current.texCoords[unit][1] = y;
    }
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y)
{
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    ::ImmediateVertex& current = m_Immediate.Current();
    current.texCoords[unit][0] = x;
    current.texCoords[unit][1] = y;
}

// Draws the collected vertices from client memory and empties the batch. The pointers refer to the
// vertex storage of m_Immediate, so nothing may be added to it between the pointer calls and the
// draw.
void GfxDeviceGLES::ImmediateEnd()
{
    const int count = m_Immediate.GetDrawableVertexCount();
    if (count == 0)
    {
        // Vertices too few to draw are thrown away here, or they would end up in the next batch.
        m_Immediate.Clear();
        return;
    }
    const ::ImmediateVertex* vertices = m_Immediate.GetVertices().data();
    const GLsizei stride = sizeof(::ImmediateVertex);

    // With another vertex array object bound, the pointers below would be recorded in that object.
    if (gGraphicsCaps.hasVertexArrayObject)
        m_GL.BindVertexArrayOES(0);
    // With a buffer bound, GL would read the pointers below as offsets into it.
    m_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_GL.VertexPointer(3, GL_FLOAT, stride, vertices->vertex);
    m_GL.EnableClientState(GL_VERTEX_ARRAY);
    m_GL.NormalPointer(GL_FLOAT, stride, vertices->normal);
    m_GL.EnableClientState(GL_NORMAL_ARRAY);
    m_GL.ColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices->color);
    m_GL.EnableClientState(GL_COLOR_ARRAY);
    uint32_t enabled = (1u << kVertexCompVertex) | (1u << kVertexCompNormal) | (1u << kVertexCompColor);
    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        // Texture coordinate arrays follow the client active unit, which GL keeps apart from the
        // unit chosen by ActivateTextureUnit.
        m_GL.ClientActiveTexture(GL_TEXTURE0 + unit);
        m_GL.TexCoordPointer(2, GL_FLOAT, stride, vertices->texCoords[unit]);
        m_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        enabled |= 1u << (kVertexCompTexCoord0 + unit);
    }
    m_State.enabledClientArrays = enabled;

    BeforeDrawCall(true);
    const ImmediatePrimitive primitive = m_Immediate.GetPrimitive();
    const int64_t start = GetGfxTicks();
    switch (primitive)
    {
        case kPrimitiveTriangles: m_GL.DrawArrays(GL_TRIANGLES, 0, count); break;
        case kPrimitiveTriangleStripDeprecated: m_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, count); break;
        case kPrimitiveQuads:
        {
            // The table covers 1024 vertices; a batch never holds that many, but stay inside it.
            const int quads = std::min(count / 4, int(kImmediateQuadTableVertices / 4));
            // ES has no quad primitive, so the table splits each quad into two triangles: 8
            // vertices make 2 quads and 12 indices.
            m_GL.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, m_ImmediateQuadIndices.data());
            break;
        }
        case kPrimitiveLines: m_GL.DrawArrays(GL_LINES, 0, count); break;
    }
    const int triangles = ImmediateModeData::GetTriangleCount(primitive, count);
    m_Stats.AddDrawCall(triangles, count, GetGfxTicks() - start, 0);

    // Comes before Clear so that no enabled array still points at vertices that are gone when the
    // next draw starts.
    UnbindVertexArrays();
    m_Immediate.Clear();
}

void GfxDeviceGLES::UnbindVertexArrays()
{
    // Object 0 is bound first, so the calls below switch off arrays of the default state and not
    // those stored in another object.
    if (gGraphicsCaps.hasVertexArrayObject && m_GL.BindVertexArrayOES)
        m_GL.BindVertexArrayOES(0);
    m_GL.DisableClientState(GL_VERTEX_ARRAY);
    m_GL.DisableClientState(GL_NORMAL_ARRAY);
    m_GL.DisableClientState(GL_COLOR_ARRAY);
    for (int unit = 0; unit < m_MaxUnits; ++unit)
    {
        m_GL.ClientActiveTexture(GL_TEXTURE0 + unit);
        m_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    m_GL.ClientActiveTexture(GL_TEXTURE0);
    m_State.enabledClientArrays = 0;
}

// The buffer must have room for width x height x 4 bytes, for example 614400 for 320 x 480.
bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ReadPixelsRGBA32(m_GL, left, bottom, width, height, rgba32);
    return true;
}

void GfxDeviceGLES::ReleaseAllResources()
{
    // The context was made anew: names of the old one are void.
    m_State.framebuffer = 0;
    m_DefaultFramebuffer = -1;
    m_WhiteTextures.Clear();
    // Rebuilds the buffers in the new context before textures and shaders are released and the
    // state is reset.
    RecreateAllVBOs();
    ReleaseGraphicsResources(kReleaseShaders | kReleaseTextures);
    // Runs last to bring the new context and the records into agreement. It keeps the framebuffer
    // name, which is why that was set to 0 above instead of being deleted.
    InvalidateState();
}
