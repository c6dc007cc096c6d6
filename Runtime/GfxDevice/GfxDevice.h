/*
 * Defines the contract between drawing code and the OpenGL ES devices, and the global pointer
 * through which callers reach the current device. Callers obtain state objects, combiners,
 * buffers, surfaces and texture IDs from a device and pass them back to that device to use them.
 * The base class stores the records that subsystems share, such as built-in shader values, pending
 * scale-offsets, frame statistics and fog. A factory builds the device while a GL context is
 * current, and GetGfxDevice may be called only once a device has been installed.
 */
#pragma once
// The one device-independent interface through which everything draws: state objects, matrices,
// fixed-function lighting and texturing, programs, buffers, render targets, textures and immediate mode.

#include <atomic>
#include <cstdint>

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Forward declarations are enough because the interface uses these types only through pointers and
// references.
class GpuProgram;
class VBO;
class DynamicVBO;
class ImageRef;

// Opaque texture-combiner object; each device derives its own record.
struct TextureCombiners
{
    // Virtual so that a device's derived record can be destroyed through this base type.
    virtual ~TextureCombiners() {}
};
typedef TextureCombiners* TextureCombinersHandle;

// A texture scale-offset value waiting for the GPU program parameter it belongs to.
struct TextureScaleOffsetEntry
{
    // The constructor starts the entries with zero values, program handle 0 and parameter index
    // -1, which is not a usable array index.
    float value[4];
    int programHandle;
    FastPropertyName textureName;
    int paramIndex;
};
// Fixed capacity of the pending list. The accessors do not check it, so code that appends must
// test the count against 8 before writing.
enum { kMaxPendingTextureScaleOffsets = 8 };

// Abstract: a concrete device must override the pure virtual methods, while the render texture
// size test, ReservedSlot60 and GetDefaultRTFormat have base versions it may keep.
class GfxDevice
{
public:
    GfxDevice();
    // Deleting through a base pointer runs the derived destructor first, so during it the global
    // pointer can still name this device. The base destructor clears that pointer afterwards.
    virtual ~GfxDevice();

    virtual void InvalidateState() = 0;
    virtual void ResetCombinerCache(void* context) = 0;
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable) = 0;
    virtual bool GetInvertProjectionMatrix() const = 0;

    // State objects are built once from a description and then bound by pointer. The interface has
    // no call to delete one, unlike combiners, vertex buffers and render surfaces.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& state) = 0;
    // The alpha reference is passed at bind time, as the stencil reference is below, so one object
    // can serve draws that differ only in that value.
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;

    // Matrices are 16 floats, column-major.
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    // Because of that reset, set the view first and the world matrix after it; the other order
    // loses the world matrix.
    virtual void SetViewMatrix(const float matrix[16]) = 0;  // also resets the world matrix to identity
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    // Copies the result into the caller's array, while the getters below return pointers. Copy
    // those 16 floats if they must outlast a later matrix change.
    virtual void GetWorldViewMatrix(float outMatrix[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;

    virtual void SetNormalizationBackface(NormalizationMode mode, bool backface) = 0;
    virtual void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) = 0;
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int outRect[4]) const = 0;
    virtual void EnableScissor(bool enable) = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void GetScissorRect(int outRect[4]) const = 0;

    virtual TextureCombinersHandle CreateTextureCombiners(int count, const ShaderForm::TextureBinding* texEnvs,
                                                          const ShaderForm::PropertySheet* props) = 0;
    // Takes the handle by reference, which lets a device change the caller's copy as well; other
    // copies of the handle must not be used afterwards.
    virtual void DeleteTextureCombiners(TextureCombinersHandle& textureCombiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle textureCombiners,
                                     const ShaderForm::PropertySheet* props) = 0;
    virtual void SetTexture(int unit, TextureID texture, TextureDimension dim) = 0;
    virtual void DisableTextureUnit(int unit) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, bool hasMipMap) = 0;
    virtual void SetTextureBias(int unit, float bias) = 0;
    virtual void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                     const float matrix[16]) = 0;

    virtual void SetShaders(GpuProgram* vertexProgram, GpuProgram* fragmentProgram,
                            const ShaderForm::PropertySheet* props) = 0;
    virtual bool IsShaderActive(ShaderType type) const = 0;
    virtual void GpuProgramDeleted(GpuProgram* program) = 0;

    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // Vertex buffers made here go back through DeleteVBO on the device. GetDynamicVBO hands out a
    // reference instead, which the caller does not own.
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;

    // Keep the size written to outSizeBytes together with the handle, since DestroyRenderSurface
    // asks for a byte size again.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height,
                                                         RenderTextureFormat format, bool isPOT, bool isCube,
                                                         bool mipMap, int& outSizeBytes) = 0;
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height,
                                                         DepthBufferFormat depthFormat, bool isPOT,
                                                         bool shadowMap, int& outSizeBytes) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface, int sizeBytes) = 0;
    virtual bool SetRenderTargets(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface,
                                  int faceOrLevel) = 0;
    virtual RenderSurfaceHandle GetActiveRenderColorSurface() = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
    // Both dimensions must fit within maxRenderTextureSize.
    virtual bool IsRenderTextureSizeSupported(int width, int height, RenderTextureFormat format,
                                              DepthBufferFormat depthFormat);
    // The base version ignores its argument, so a device overrides it only if it has something to
    // do here.
    virtual void ReservedSlot60(int value);

    virtual TextureID CreateTextureID() = 0;
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width,
                                 int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                 int usage) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y,
                                        int width, int height, int format) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* srcData, int faceDataSize, int size,
                                   int format, int mipCount) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* srcData, int width, int height, int depth,
                                 int format, int mipCount, uint32_t uploadFlags) = 0;
    virtual bool IsTexture(TextureID texture) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual bool ReservedQuery70() = 0;
    virtual void PresentFrame() = 0;
    virtual bool IsValidState() = 0;
    virtual void FinishRendering() = 0;

    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y) = 0;
    virtual void ImmediateBegin(ImmediatePrimitive type) = 0;
    virtual void ImmediateEnd() = 0;

    // The caller supplies the buffer. At four bytes a pixel, a 640 x 480 capture needs 1,228,800
    // bytes.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX,
                               int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, int x,
                                       int y, int width, int height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void ReleaseAllResources() = 0;

    virtual bool IsPositionRequiredForTexGenUnit(int unit) const = 0;
    virtual bool IsNormalRequiredForTexGenUnit(int unit) const = 0;
    virtual bool IsPositionRequiredForTexGen() const = 0;
    virtual bool IsNormalRequiredForTexGen() const = 0;
    // The base answer is kRTFormatARGB32; a device that needs another default overrides this.
    virtual RenderTextureFormat GetDefaultRTFormat() const;

    // Records the base class owns, read and written by several subsystems.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    // The const overloads let code with a const device read the same record without being able to
    // change it.
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    // A reference rather than a copy, so that the player loop hooks can reset the counters in
    // place.
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    // Stays 0 unless a derived device sets m_Renderer; the base class offers no public setter.
    int GetRenderer() const { return m_Renderer; }
    bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }

    // Read this array together with the count below. Both are handed out for direct change, so
    // code that adds or removes entries must keep the two in step itself.
    TextureScaleOffsetEntry* GetPendingTextureScaleOffsets() { return m_PendingScaleOffsets; }
    int& GetPendingTextureScaleOffsetCount() { return m_PendingScaleOffsetCount; }
    // Points at the first of kBuiltinGpuProgramMatrixCount bindings, and nothing checks an index
    // into them.
    BuiltinMatrixParamBinding* GetBuiltinMatrixParams() { return m_BuiltinMatrixParams; }

    // Fog parameters shared by all devices; fogMode is -1 until first set.
    int m_FogMode;
    // The color, range and density start at zero, so m_FogMode is what tells an unset record from
    // real values.
    float m_FogColor[4];
    float m_FogStart;
    float m_FogEnd;
    float m_FogDensity;

protected:
    // Atomic increment with a full barrier; the first ID is 1.
    TextureID NextTextureID() { return m_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1; }

    // Handed out by reference, so a value written by one subsystem is seen by the others without a
    // copy step.
    BuiltinShaderParamValues m_BuiltinParamValues;
    TextureScaleOffsetEntry m_PendingScaleOffsets[kMaxPendingTextureScaleOffsets];
    // Starts at 0, which marks the whole array as holding nothing pending even though its entries
    // are already filled in.
    int m_PendingScaleOffsetCount;
    GfxDeviceStats m_Stats;
    int m_Renderer;
    BuiltinMatrixParamBinding m_BuiltinMatrixParams[kBuiltinGpuProgramMatrixCount];
    bool m_UsesOpenGLTextureCoords;
    bool m_SecondTexCoordFlag;
    // Holds the last ID given out. fetch_add returns the old value, so the first call turns 0 into
    // ID 1, and two threads asking together get different IDs. Each device has its own counter, so
    // IDs from two devices can be equal and must not be mixed.
    std::atomic<int> m_TextureIDCounter;
};

// The global device: null until a device exists. Inline, since every draw and pass fetches it.
extern GfxDevice* gCurrentGfxDevice;
// Dereferences without a test, so a device must exist. Code that can run before creation or after
// destruction should use GetGfxDevicePtr and check for null, as the player loop hooks do.
inline GfxDevice& GetGfxDevice()
{
    return *gCurrentGfxDevice;
}
inline GfxDevice* GetGfxDevicePtr()
{
    return gCurrentGfxDevice;
}
// Does not take ownership. Null leaves the process without a device, and the previous one is not
// deleted.
void SetGfxDevice(GfxDevice* device);

// Has whole families of objects drop and rebuild their GPU side.
enum
{
    // Separate bits that can be joined with |: 3 asks for render textures and shaders.
    kReleaseRenderTextures = 1,
    kReleaseShaders = 2,
    kReleaseTextures = 4
};
// The order is fixed whatever the flags: textures, then shaders, then render textures. A value of
// 0 does nothing.
void ReleaseGraphicsResources(uint32_t flags);

// Device factories; each runs its capability probe on gGraphicsCaps, with the calling thread's GL context
// current, then constructs the device.
GfxDevice* CreateGfxDeviceGLES();
GfxDevice* CreateGfxDeviceGLES20();
// API 1 gives the OpenGL ES 1.1 device; 2 or more (an ES 3.x context answers a version-2 request) the 2.0 device.
GfxDevice* CreateGfxDeviceForContextAPI(int apiMajorVersion);
// Has the shell create the context and its device, and installs it as the global device.
bool InitializeGfxDevice();
