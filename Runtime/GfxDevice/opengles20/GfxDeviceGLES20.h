#pragma once
// The graphics device on an OpenGL ES 2.0 context: GL state behind caches that skip redundant calls, and
// the fixed-function state that OpenGL ES 2.0 lacks recorded here and turned into generated programs per draw.

#include <map>
#include <memory>

#include "Runtime/GfxDevice/ClearedDepthTracker.h"
#include "Runtime/GfxDevice/UniformWhiteTextures.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionRecordGLES20.h"
#include "Runtime/Math/Matrix4x4.h"

class DynamicGLES2VBO;
class GlslGpuProgramGLES20;
class FixedFunctionProgramCacheGLES20;
struct FixedFunctionProgramGLES20;
class UniformCacheGLES20;
class GpuProgramParameters;

// The GL entry points of the OpenGL ES 2.0 device (loaded when the device is made; tests count through it).
GLFunctions& GetGLES20Functions();

struct DeviceBlendStateGLES20 : public DeviceBlendState
{
    GLenum srcFactor, dstFactor, srcFactorAlpha, dstFactorAlpha;
    bool blendOff;  // One, Zero, One, Zero
};

struct DeviceDepthStateGLES20 : public DeviceDepthState
{
    GLenum depthFunc;  // 0: depth test off
};

struct DeviceStencilStateGLES20 : public DeviceStencilState
{
    GLenum funcFront, failFront, depthFailFront, passFront;
    GLenum funcBack, failBack, depthFailBack, passBack;
};

struct DeviceRasterStateGLES20 : public DeviceRasterState
{
};

struct TextureUnitStateGLES20
{
    TextureUnitStateGLES20() { Reset(); }
    void Reset();

    // Whether the unit is enabled, its dimension, coordinate source and combiners are in the
    // fixed-function record.
    TextureID texID;
    float constantColor[4];
    Matrix4x4f matrix;
    float bias;
    bool identityMatrix;
    bool needsPosition;
    bool needsNormal;
};

enum
{
    kMaxTexUnitsGLES20 = 8,
    kMaxLightsGLES20 = 8,
    kBuiltinLightsGLES20 = 4
};

static_assert(int(kMaxTexUnitsGLES20) == int(kFFMaxTexUnits) && int(kMaxLightsGLES20) == int(kFFRecordLights),
              "the fixed-function record holds every unit and light of the device");

enum TransformDirtyBits
{
    kWorldMatrixChanged = 1,
    kViewMatrixChanged = 2,
    kProjMatrixChanged = 4
};

// What the device records and caches. -1 means "unknown": the next set call always reaches GL.
struct DeviceStateGLES20
{
    GLuint framebuffer;  // made on first render-surface use and kept while the context lives

    // GL value caches
    int depthFunc;
    int depthWrite;
    int blending;
    int srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    int culling;
    int normalization;
    int scissor;
    int colorWriteMask;
    int frontFace;
    float offsetFactor, offsetUnits;
    int activeTextureUnit;
    int currentProgram;
    int vertexArray;  // the bound vertex-array object (0: the default one)

    // Fixed-function state read at draw time: what picks the generated program, and the values it is fed
    FixedFunctionRecordGLES20 ff;
    float alphaValue;
    float matDiffuse[4], matAmbient[4], matSpecular[4], matEmissive[4];
    float ambient[4];
    float shininess;
    float color[4];
    uint32_t positionTexGen;
    uint32_t normalTexGen;

    bool backface;
    bool userBackface;

    TextureUnitStateGLES20 textures[kMaxTexUnitsGLES20];

    Matrix4x4f worldMatrix, viewMatrix, projMatrix, deviceProjMatrix, modelViewMatrix;
    int transformDirty;

    int viewport[4];
    int scissorRect[4];
    GlslGpuProgramGLES20* activeProgram;
    const ShaderForm::PropertySheet* activeProgramProps;

    const DeviceBlendStateGLES20* currentBlend;
    const DeviceDepthStateGLES20* currentDepth;
    const DeviceStencilStateGLES20* currentStencil;
    const DeviceRasterStateGLES20* currentRaster;
    float currentAlphaRef;
    int stencilRef;
};

class GfxDeviceGLES20 : public GfxDevice
{
public:
    GfxDeviceGLES20();
    ~GfxDeviceGLES20() override;

    void InvalidateState() override;
    void ResetCombinerCache(void* context) override {}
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
    const float* GetWorldMatrix() const override { return m_State.worldMatrix.GetPtr(); }
    const float* GetViewMatrix() const override { return m_State.viewMatrix.GetPtr(); }
    const float* GetProjectionMatrix() const override { return m_State.projMatrix.GetPtr(); }
    const float* GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }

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
    bool IsShaderActive(ShaderType type) const override { return m_State.activeProgram != nullptr; }
    void GpuProgramDeleted(GpuProgram* program) override;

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
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width, int height,
                         int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int usage) override;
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
    bool ReservedQuery70() override { return true; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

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
    bool IsPositionRequiredForTexGen() const override;
    bool IsNormalRequiredForTexGen() const override;
    RenderTextureFormat GetDefaultRTFormat() const override;

    // Used by the buffers, programs and texture code of this device.
    GLFunctions& GL() const { return GetGLES20Functions(); }
    const DeviceStateGLES20& GetState() const { return m_State; }
    // The depth buffer is no longer known to hold a clear's far value (another target, a presented frame).
    void ForgetClearedDepth();
    void SetVertexColorsPresent(bool present)
    {
        if (m_State.ff.Get().vertexColorsPresent != present)
            m_State.ff.Edit().vertexColorsPresent = present;
    }
    // glUseProgram unless the program is current already (then only counted as redundant).
    void UseProgram(GLuint program);
    // Forgets a GL program name that is being deleted, so that a later program with the name binds again.
    void OnGLProgramDeleted(GLuint program);
    // Changes whenever GL state becomes unknown: the uniform values programs remember are then stale too.
    uint32_t GetUniformGeneration() const { return m_UniformGeneration; }
    // glActiveTexture unless the unit is active already.
    void ActivateTextureUnit(int unit);
    // glBindVertexArrayOES unless the object is bound already. A buffer's object stays bound after its draw,
    // so whatever changes the default object's arrays or the index buffer binding binds 0 through here first.
    void BindVertexArray(GLuint array)
    {
        if (m_State.vertexArray == int(array))
            return;
        GL().BindVertexArrayOES(array);
        m_State.vertexArray = int(array);
    }
    // Number of generated programs and shaders made so far (tests).
    int GetFixedFunctionProgramCount() const;
    int GetFixedFunctionShaderCount() const;

private:
    void ApplyFrontFace();
    void LeaveDefaultVertexArrayBound();
    void ApplyColorWriteMask(int mask);
    void UpdateModelViewMatrix();
    void ApplyBuiltinMatrices(const GpuProgramParameters& params, UniformCacheGLES20& uniforms);
    void ApplyTextureMatrix(int unit, int location, UniformCacheGLES20& uniforms);
    // The inverse object scale that rescaled normals are multiplied by.
    float RescaleNormalsFactor() const;
    void UpdateTexGenMasks(int unit);
    // Whether the unit samples a texture known to be white, for the generated program.
    void UpdateUniformWhite(int unit);
    // The texture's whiteness as the tracker now knows it, on every unit it is bound to.
    void UpdateUniformWhiteOf(TextureID texture);
    // A texture's texels were replaced or may have been: it is no longer known white.
    void ForgetWhiteTexture(TextureID texture);
    void RecheckDepthTestLeftOff();
    void ForgetFixedFunctionPrograms();
    FixedFunctionProgramGLES20& CurrentFixedFunctionProgram();

    DeviceStateGLES20 m_State;
    ClearedDepthTracker m_ClearedDepth;
    UniformWhiteTextures m_WhiteTextures;
    std::map<GfxBlendStateDesc, DeviceBlendStateGLES20, MemoryLess<GfxBlendStateDesc>> m_BlendStates;
    std::map<GfxDepthStateDesc, DeviceDepthStateGLES20, MemoryLess<GfxDepthStateDesc>> m_DepthStates;
    std::map<GfxStencilStateDesc, DeviceStencilStateGLES20, MemoryLess<GfxStencilStateDesc>> m_StencilStates;
    std::map<GfxRasterStateDesc, DeviceRasterStateGLES20, MemoryLess<GfxRasterStateDesc>> m_RasterStates;

    ImmediateModeData m_Immediate;
    uint16_t* m_ImmediateQuadIndices;
    DynamicGLES2VBO* m_DynamicVBO;
    std::unique_ptr<FixedFunctionProgramCacheGLES20> m_FFPrograms;
    // The generated program of the recorded state, looked up again after the record or the fog mode changed.
    FixedFunctionProgramGLES20* m_FFProgram = nullptr;
    int m_FFProgramFogMode = -1;
    uint32_t m_UniformGeneration = 0;
};

// The device as this backend's code needs it (the global device must be the OpenGL ES 2.0 one).
GfxDeviceGLES20& GetGLES20Device();

// Fills gGraphicsCaps from the current OpenGL ES 2.0 context.
void ProbeCapabilitiesGLES20();
