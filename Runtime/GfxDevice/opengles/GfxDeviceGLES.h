/*
 * Implements the engine's graphics device interface by keeping one large record, DeviceStateGLES,
 * of what GL was last told. Setters compare against that record and the inline getters answer
 * straight from it, so the record and the GL context have to change together. Pipeline state goes
 * in two steps: a descriptor becomes a state object kept in a map, and that object is later bound
 * by pointer. Render targets, known-white textures and the cleared depth buffer are tracked beside
 * the record, because uploads, deletions and target changes can make that knowledge stale.
 */
#pragma once
// The graphics device on the OpenGL ES 1.1 fixed-function pipeline: every GL state it touches is shadowed
// so redundant calls are skipped; texgen is emulated with texture matrices; combiners come from packed words.

#include <map>
#include <vector>

#include "Runtime/GfxDevice/ClearedDepthTracker.h"
#include "Runtime/GfxDevice/UniformWhiteTextures.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateMode.h"

// Only pointers to these two types appear here, so users of the header don't need their
// definitions.
class DynamicGLESVBO;
struct RenderSurfaceGLES;

// The device hands this out and takes it back as a plain DeviceBlendState pointer. Reaching the GL
// fields needs a downcast, which is valid only for objects this device created.
struct DeviceBlendStateGLES : DeviceBlendState
{
    uint8_t colorMask;
    // Only the comparison is stored. The reference value arrives with each SetBlendState call, so
    // one state object can serve many alpha references.
    GLenum alphaFunc;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum depthFunc;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    GLenum stencilFuncFront, stencilFailOpFront, depthFailOpFront, depthPassOpFront;
    GLenum stencilFuncBack, stencilFailOpBack, depthFailOpBack, depthPassOpBack;
};
// Adds no fields, but gives raster states their own type so they are created and cached in the
// same way as the other three kinds.
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// The combiners object: the stages stay owned by the caller.
struct TextureCombinersGLES : TextureCombiners
{
    // Number of entries readable through stages. The array is borrowed, so it must stay alive as
    // long as these combiners can still be applied.
    int count;
    const ShaderForm::TextureBinding* stages;
};

struct TextureUnitStateGLES
{
    int texID;
    int combColor;
    int combAlpha;
    int texGen;
    float matrix[16];
    float bias;
    bool identityMatrix;
    bool matrixLoaded;
    bool enabled;
    // This flag and the next state per unit what the positionTexGen and normalTexGen masks state
    // per bit, so flags and masks must change together.
    bool usesPositions;
    bool usesNormals;

    // Skipping redundant calls trusts these fields. If GL was changed behind the device and they
    // were kept, the next request matching the old record would be dropped although GL no longer
    // holds that value.
    void Invalidate();
};

// Shadows just the switch, the quadratic attenuation and the spot angle. Colours and positions
// have no record here, so nothing can tell from this struct whether they changed.
struct LightStateGLES
{
    int enabled;
    float attenQuad;
    float spotAngle;
};

// These size the shadow arrays. The run-time unit limit m_MaxUnits must not exceed 8, or
// IsValidUnit would accept an index past the end of textures.
enum { kMaxSupportedTextureUnitsGLES = 8, kMaxSupportedLightsGLES = 8 };

struct DeviceStateGLES
{
    GLuint framebuffer;  // render-to-texture framebuffer object, 0 until first needed

    int blending;
    int srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    int alphaFunc;
    float alphaValue;
    int depthFunc;
    int depthWrite;

    int culling;
    bool backface;
    bool userBackface;
    int normalization;
    // An int rather than a bool, so it can hold more than on and off. IsScissorEnabled tests for
    // exactly 1, and any other value reads as not enabled.
    int scissor;
    int lighting;

    float matAmbient[4], matDiffuse[4], matSpecular[4], matEmissive[4];
    float matShininess;
    int colorMaterial;

    float offsetFactor, offsetUnits;
    int colorWriteMask;
    float color[4];
    float ambient[4];

    TextureUnitStateGLES textures[kMaxSupportedTextureUnitsGLES];
    // GL applies texture binds, environment settings and texture matrix changes to the active
    // unit. If this index were wrong, they would land on another unit while the record claimed
    // success.
    int activeTextureUnit;
    // With units 0 and 2 taking positions the mask is binary 101, or 5. It is nonzero, so
    // IsPositionRequiredForTexGen returns true without looping over the units.
    uint32_t positionTexGen;  // units whose texgen takes positions
    uint32_t normalTexGen;    // units whose texgen takes normals
    LightStateGLES lights[kMaxSupportedLightsGLES];

    int viewport[4];
    int scissorRect[4];

    // These two remember identity, not content. A property sheet edited in place, or a new one at
    // the same address, still compares equal, so a match alone does not prove that the values are
    // unchanged.
    TextureCombinersHandle lastCombiners;
    const ShaderForm::PropertySheet* lastProps;

    // Borrowed pointers to the bound state objects. They must be cleared before the maps that hold
    // those objects are emptied, or a later comparison would use a dangling address.
    const DeviceBlendState* blendState;
    const DeviceDepthState* depthState;
    const DeviceStencilState* stencilState;
    const DeviceRasterState* rasterState;
    // Part of the stencil binding although it is not in the state object: the same stencilState
    // with another reference is a real change.
    int stencilRef;

    // Fixed-function GL has a single modelview matrix, so view and world are kept apart here and
    // GetWorldViewMatrix has to combine them. A change to either one alters what GL must be given.
    float viewMatrix[16];
    float worldMatrix[16];
    float projectionMatrix[16];

    // An array left enabled with an old pointer would be read by the next draw, so these bits must
    // match GL exactly.
    uint32_t enabledClientArrays;  // vertex arrays left enabled by the previous draw (bit = array target)
};

class GfxDeviceGLES : public GfxDevice
{
public:
    // m_GL is a value member, so the device works through its own GLFunctions object, the one
    // GetGL exposes.
    explicit GfxDeviceGLES(const GLFunctions& gl);
    ~GfxDeviceGLES() override;

    void InvalidateState() override;
    void ResetCombinerCache(void* context) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool enable) override {}
    bool GetInvertProjectionMatrix() const override { return false; }

    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetWorldViewMatrix(float outMatrix[16]) const override;
    // These getters return the live arrays, not copies. To restore a matrix later, copy its
    // sixteen floats before setting a new one.
    const float* GetWorldMatrix() const override { return m_State.worldMatrix; }
    const float* GetViewMatrix() const override { return m_State.viewMatrix; }
    const float* GetProjectionMatrix() const override { return m_State.projectionMatrix; }
    // Returns the same array as GetProjectionMatrix, because SetInvertProjectionMatrix does
    // nothing here and there is no separate flipped version.
    const float* GetDeviceProjectionMatrix() const override { return m_State.projectionMatrix; }

    void SetNormalizationBackface(NormalizationMode mode, bool backface) override;
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int outRect[4]) const override;
    void EnableScissor(bool enable) override;
    bool IsScissorEnabled() const override { return m_State.scissor == 1; }
    void SetScissorRect(int x, int y, int width, int height) override;
    void GetScissorRect(int outRect[4]) const override;

    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderForm::TextureBinding* texEnvs,
                                                  const ShaderForm::PropertySheet* props) override;
    void DeleteTextureCombiners(TextureCombinersHandle& textureCombiners) override;
    void SetTextureCombiners(TextureCombinersHandle textureCombiners, const ShaderForm::PropertySheet* props) override;
    void SetTexture(int unit, TextureID texture, TextureDimension dim) override;
    void DisableTextureUnit(int unit) override;
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap) override;
    void SetTextureBias(int unit, float bias) override;
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                             const float matrix[16]) override;

    void SetShaders(GpuProgram* vertexProgram, GpuProgram* fragmentProgram,
                    const ShaderForm::PropertySheet* props) override;
    // The fixed-function pipeline runs no programs, so this is false for each shader type and a
    // deleted program leaves nothing to forget.
    bool IsShaderActive(ShaderType type) const override { return false; }
    void GpuProgramDeleted(GpuProgram* program) override {}

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;

    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height,
                                                 RenderTextureFormat format, bool isPOT, bool isCube, bool mipMap,
                                                 int& outSizeBytes) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height,
                                                 DepthBufferFormat depthFormat, bool isPOT, bool shadowMap,
                                                 int& outSizeBytes) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface, int sizeBytes) override;
    bool SetRenderTargets(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface,
                          int faceOrLevel) override;
    RenderSurfaceHandle GetActiveRenderColorSurface() override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;

    TextureID CreateTextureID() override { return NextTextureID(); }
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width,
                         int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usage) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y, int width,
                                int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int faceDataSize, int size, int format,
                           int mipCount) override;
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int width, int height, int depth, int format,
                         int mipCount, uint32_t uploadFlags) override;
    bool IsTexture(TextureID texture) override;
    void DeleteTexture(TextureID texture) override;

    void BeginFrame() override {}
    void EndFrame() override {}
    bool ReservedQuery70() override { return false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

    // OpenGL ES has no glBegin or glEnd, so vertices have to be gathered in m_Immediate and drawn
    // from memory as arrays.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y) override;
    void ImmediateBegin(ImmediatePrimitive type) override;
    void ImmediateEnd() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, int x, int y,
                               int width, int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    void ReleaseAllResources() override;

    bool IsPositionRequiredForTexGenUnit(int unit) const override;
    bool IsNormalRequiredForTexGenUnit(int unit) const override;
    bool IsPositionRequiredForTexGen() const override { return m_State.positionTexGen != 0; }
    bool IsNormalRequiredForTexGen() const override { return m_State.normalTexGen != 0; }
    RenderTextureFormat GetDefaultRTFormat() const override;

    // Used by the device's vertex buffers and by tests.
    GLFunctions& GetGL() { return m_GL; }
    // Gives write access to the record. Changing a field without the matching GL call makes a
    // later setter believe its work is already done.
    DeviceStateGLES& GetState() { return m_State; }
    void UnbindVertexArrays();
    // Whether colour may be written (no depth-only render texture is active).
    bool IsColorWriteAllowed() const;
    // The framebuffer object name kept for render textures (0 until first needed).
    GLuint GetRenderTextureFramebuffer() const { return m_State.framebuffer; }

private:
    // With m_MaxUnits at 2, units 0 and 1 pass while -1 and 2 are refused. Check this before
    // indexing the textures array.
    bool IsValidUnit(int unit) const { return unit >= 0 && unit < m_MaxUnits; }
    void ActivateTextureUnit(int unit);
    // Takes no argument, so the winding has to come from recorded state. Store the new backface or
    // userBackface value before calling it.
    void ApplyFrontFace();
    void ApplyCombiner(int unit, uint32_t colorWord, uint32_t alphaWord);
    void UpdateTexGenMasks(int unit);
    void EnsureFramebuffer();
    // GL unbinds a deleted texture from the current context and may reuse its name. A unit record
    // still showing the old name would cause the bind of a new texture with that name to be
    // skipped.
    void ResetUnitRecordsForTexture(TextureID texture);
    // A texture's texels were replaced or may have been: it is no longer known white.
    void ForgetWhiteTexture(TextureID texture);
    // The depth buffer is no longer known to hold a clear's far value (another target, a presented frame).
    void ForgetClearedDepth();
    void RecheckDepthTestLeftOff();

    GLFunctions m_GL;
    DeviceStateGLES m_State;
    ClearedDepthTracker m_ClearedDepth;
    UniformWhiteTextures m_WhiteTextures;
    int m_MaxUnits;
    // GetDynamicVBO returns a reference, so this object must exist by the time that call returns.
    DynamicGLESVBO* m_DynamicVBO;
    ImmediateModeData m_Immediate;
    // OpenGL ES has no quad primitive, so a quad needs two triangles: six indices for four
    // vertices. A 16-bit index reaches vertex 65535, which limits one indexed draw to 65536 / 4 =
    // 16384 separate quads.
    std::vector<uint16_t> m_ImmediateQuadIndices;

    // The surfaces being rendered to, held as plain pointers. Neither may be left pointing at a
    // surface that has been destroyed.
    RenderSurfaceGLES* m_ActiveColorSurface;
    RenderSurfaceGLES* m_ActiveDepthSurface;
    int m_ActiveFace;
    // Signed so that -1 can mean unknown, since GL object names are unsigned. The window's
    // framebuffer is not name 0 on every platform, so its real name has to be remembered in order
    // to return to it.
    GLint m_DefaultFramebuffer;  // -1 until the first render-target change
    // Needed beside blendState when looking for redundant binds: the same state object with a
    // reference of 0.5 instead of 0.1 must still reach GL.
    float m_CurrentAlphaRef;     // alpha reference passed with the current blend state

    // Descriptors that the comparator treats as equal share one entry. Inserting into a std::map
    // does not move existing entries, so pointers to these values stay valid until the entry is
    // erased or the map is cleared.
    std::map<GfxBlendStateDesc, DeviceBlendStateGLES, MemoryLess<GfxBlendStateDesc>> m_BlendStates;
    std::map<GfxDepthStateDesc, DeviceDepthStateGLES, MemoryLess<GfxDepthStateDesc>> m_DepthStates;
    std::map<GfxStencilStateDesc, DeviceStencilStateGLES, MemoryLess<GfxStencilStateDesc>> m_StencilStates;
    std::map<GfxRasterStateDesc, DeviceRasterStateGLES, MemoryLess<GfxRasterStateDesc>> m_RasterStates;
};

// Fills gGraphicsCaps for an OpenGL ES 1.1 context (the context must be current).
void ProbeCapabilitiesGLES(GLFunctions& gl);
