// Shader source text is outside input (a shader asset's text): any bytes must parse to a shader or
// to an error list, without a crash, an over-read, a leak or a hang. The parse runs with a recording
// device of the OpenGL ES 1.1 kind installed, so that state objects, texture combiners and support
// checks run as in the player, and every pass of the result is applied through it. Seeds: the shader
// corpus (External/shaderform/Library/Tests/Corpus) and the built-in shaders (Data/Demo/Builtin);
// finds are replayed from External/shaderform/Library/Tests/FuzzFinds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderBackEnd.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/SubShader.h"
#include "External/shaderform/Library/TextureBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// A device without GL that counts the calls made to it and hands out state objects and combiners.
class RecordingGfxDevice : public GfxDevice
{
public:
    // The renderer kind is set in the constructor, so it already holds when SetGfxDevice installs
    // the device and the first support check can ask for it.
    RecordingGfxDevice() { m_Renderer = kGfxRendererOpenGLES; }

    // The overrides that only record drop their arguments: nothing passed to a setter is kept, so
    // no getter below reflects an earlier call. Const getters cannot count themselves, because
    // Record changes the call map.
    void InvalidateState() override { Record("InvalidateState"); }
    void ResetCombinerCache(void* context) override { Record("ResetCombinerCache"); }
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override { Record("Clear"); }
    void SetInvertProjectionMatrix(bool enable) override { Record("SetInvertProjectionMatrix"); }
    bool GetInvertProjectionMatrix() const override { return false; }
    // Each call stores a new object, even for a description seen before, so two equal descriptions
    // give two different pointers. The device owns the object and the caller must not delete it;
    // it lives until the device is destroyed.
    DeviceBlendState* CreateBlendState(const GfxBlendStateDesc& state) override
    {
        Record("CreateBlendState");
        m_Blend.push_back(DeviceBlendState{state});
        return &m_Blend.back();
    }
    DeviceDepthState* CreateDepthState(const GfxDepthStateDesc& state) override
    {
        Record("CreateDepthState");
        m_Depth.push_back(DeviceDepthState{state});
        return &m_Depth.back();
    }
    DeviceStencilState* CreateStencilState(const GfxStencilStateDesc& state) override
    {
        Record("CreateStencilState");
        m_Stencil.push_back(DeviceStencilState{state});
        return &m_Stencil.back();
    }
    DeviceRasterState* CreateRasterState(const GfxRasterStateDesc& state) override
    {
        Record("CreateRasterState");
        m_Raster.push_back(DeviceRasterState{state});
        return &m_Raster.back();
    }
    // The state pointer is not looked at here or in the three setters that follow, so applying a
    // pass exercises the caller's side only.
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override { Record("SetBlendState"); }
    void SetRasterState(const DeviceRasterState* state) override { Record("SetRasterState"); }
    void SetDepthState(const DeviceDepthState* state) override { Record("SetDepthState"); }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override { Record("SetStencilState"); }
    void SetUserBackfaceMode(bool enable) override { Record("SetUserBackfaceMode"); }
    void SetWorldMatrix(const float matrix[16]) override { Record("SetWorldMatrix"); }
    void SetViewMatrix(const float matrix[16]) override { Record("SetViewMatrix"); }
    void SetProjectionMatrix(const float matrix[16]) override { Record("SetProjectionMatrix"); }
    // The size is taken from the member array, 16 floats, because outMatrix is only a pointer here
    // and its sizeof would be that of a pointer.
    void GetWorldViewMatrix(float outMatrix[16]) const override { std::memcpy(outMatrix, m_Identity, sizeof(m_Identity)); }
    // This and the three getters after it return a pointer into the device itself, so the result
    // must not be used once the device is gone. SetWorldMatrix and its siblings leave it at
    // identity.
    const float* GetWorldMatrix() const override
    {
        return m_Identity;
    }
    const float* GetViewMatrix() const override
    {
        return m_Identity;
    }
    const float* GetProjectionMatrix() const override
    {
        return m_Identity;
    }
    const float* GetDeviceProjectionMatrix() const override
    {
        return m_Identity;
    }
    void SetNormalizationBackface(NormalizationMode mode, bool backface) override { Record("SetNormalizationBackface"); }
    void SetFFLighting(bool on, bool separateSpecular, ColorMaterialMode colorMaterial) override { Record("SetFFLighting"); }
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4], const float emissive[4], float shininess) override { Record("SetMaterial"); }
    void SetColor(const float color[4]) override { Record("SetColor"); }
    void SetViewport(int x, int y, int width, int height) override { Record("SetViewport"); }
    // All four values are written, so a caller that saves the viewport to restore it later reads
    // zeros and not uninitialised memory. GetScissorRect does the same.
    void GetViewport(int outRect[4]) const override { std::fill(outRect, outRect + 4, 0); }
    void EnableScissor(bool enable) override { Record("EnableScissor"); }
    bool IsScissorEnabled() const override { return false; }
    void SetScissorRect(int x, int y, int width, int height) override { Record("SetScissorRect"); }
    void GetScissorRect(int outRect[4]) const override { std::fill(outRect, outRect + 4, 0); }
    // The environments are read for the sake of the reading and their results are dropped. With a
    // count of 0 the loop does nothing and the caller still gets a combiner object.
    TextureCombinersHandle CreateTextureCombiners(int count, const ShaderForm::TextureBinding* texEnvs, const ShaderForm::PropertySheet* props) override
    {
        Record("CreateTextureCombiners");
        // Every stage reads its environment as a real device would when it builds its combiners.
        for (int i = 0; i < count; ++i)
            texEnvs[i].GetTexEnv(props);
        // Ownership passes to the caller, and the device keeps no list of these objects. One that
        // never comes back through DeleteTextureCombiners stays allocated, which a leak checker
        // can report.
        return new TextureCombiners();
    }
    // The handle is taken by reference so that the caller's own copy becomes null. A second call
    // with the same variable then deletes a null pointer, which does nothing.
    void DeleteTextureCombiners(TextureCombinersHandle& textureCombiners) override
    {
        Record("DeleteTextureCombiners");
        delete textureCombiners;
        textureCombiners = nullptr;
    }
    void SetTextureCombiners(TextureCombinersHandle textureCombiners, const ShaderForm::PropertySheet* props) override { Record("SetTextureCombiners"); }
    void SetTexture(int unit, TextureID texture, TextureDimension dim) override { Record("SetTexture"); }
    void DisableTextureUnit(int unit) override { Record("DisableTextureUnit"); }
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel, bool hasMipMap) override { Record("SetTextureParams"); }
    void SetTextureBias(int unit, float bias) override { Record("SetTextureBias"); }
    void SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity, const float matrix[16]) override { Record("SetTextureTransform"); }
    void SetShaders(GpuProgram* vertexProgram, GpuProgram* fragmentProgram, const ShaderForm::PropertySheet* props) override { Record("SetShaders"); }
    bool IsShaderActive(ShaderType type) const override { return false; }
    void GpuProgramDeleted(GpuProgram* program) override { Record("GpuProgramDeleted"); }
    void DisableLights(int startLight) override { Record("DisableLights"); }
    void SetLight(int light, const GfxVertexLight& data) override { Record("SetLight"); }
    void SetAmbient(const float ambient[4]) override { Record("SetAmbient"); }
    void EnableFog(const GfxFogParams& fog) override { Record("EnableFog"); }
    void DisableFog() override { Record("DisableFog"); }
    VBO* CreateVBO() override { return {}; }
    void DeleteVBO(VBO* vbo) override { Record("DeleteVBO"); }
    // The result is a reference, so there is no null to answer with as CreateVBO does. Aborting
    // turns an unexpected draw into a crash that the fuzzer reports.
    DynamicVBO& GetDynamicVBO() override
    {
        // Parsing and applying passes never draw.
        std::abort();
    }
    RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, RenderTextureFormat format, bool isPOT, bool isCube, bool mipMap, int& outSizeBytes) override { return {}; }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, DepthBufferFormat depthFormat, bool isPOT, bool shadowMap, int& outSizeBytes) override { return {}; }
    void DestroyRenderSurface(RenderSurfaceHandle& surface, int sizeBytes) override { Record("DestroyRenderSurface"); }
    bool SetRenderTargets(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, int faceOrLevel) override { return false; }
    RenderSurfaceHandle GetActiveRenderColorSurface() override { return {}; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return {}; }
    // The caller gets an id with no texture behind it: uploads to it are only counted, and
    // IsTexture answers false even for an id just handed out.
    TextureID CreateTextureID() override
    {
        Record("CreateTextureID");
        return NextTextureID();
    }
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width, int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int usage) override { Record("UploadTexture2D"); }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y, int width, int height, int format) override { Record("UploadTextureSubData2D"); }
    void UploadTextureCube(TextureID texture, const uint8_t* srcData, int faceDataSize, int size, int format, int mipCount) override { Record("UploadTextureCube"); }
    void UploadTexture3D(TextureID texture, const uint8_t* srcData, int width, int height, int depth, int format, int mipCount, uint32_t uploadFlags) override { Record("UploadTexture3D"); }
    bool IsTexture(TextureID texture) override { return false; }
    void DeleteTexture(TextureID texture) override { Record("DeleteTexture"); }
    void BeginFrame() override { Record("BeginFrame"); }
    void EndFrame() override { Record("EndFrame"); }
    bool ReservedQuery70() override { return false; }
    void PresentFrame() override { Record("PresentFrame"); }
    // The answer is fixed, so a caller that asks before it goes on is never turned back by this
    // device.
    bool IsValidState() override
    {
        return true;
    }
    void FinishRendering() override { Record("FinishRendering"); }
    void ImmediateVertex(float x, float y, float z) override { Record("ImmediateVertex"); }
    void ImmediateNormal(float x, float y, float z) override { Record("ImmediateNormal"); }
    void ImmediateColor(float r, float g, float b, float a) override { Record("ImmediateColor"); }
    void ImmediateTexCoordAll(float x, float y, float z) override { Record("ImmediateTexCoordAll"); }
    void ImmediateTexCoord(int unit, float x, float y) override { Record("ImmediateTexCoord"); }
    void ImmediateBegin(ImmediatePrimitive type) override { Record("ImmediateBegin"); }
    void ImmediateEnd() override { Record("ImmediateEnd"); }
    // False tells the caller that no pixels were read; rgba32 is left untouched.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override { return false; }
    bool ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX, int destY) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, int x, int y, int width, int height) override { Record("GrabIntoRenderTexture"); }
    void BeforeDrawCall(bool immediateMode) override { Record("BeforeDrawCall"); }
    void ReleaseAllResources() override { Record("ReleaseAllResources"); }
    // This and the next three queries answer no for any unit, whatever texture generation mode
    // SetTextureTransform was given.
    bool IsPositionRequiredForTexGenUnit(int unit) const override { return false; }
    bool IsNormalRequiredForTexGenUnit(int unit) const override { return false; }
    bool IsPositionRequiredForTexGen() const override { return false; }
    bool IsNormalRequiredForTexGen() const override { return false; }

    // Calls by method name. The device is made anew for each input, so the counts never run on
    // from one input to the next.
    std::map<std::string, int> calls;

private:
    // The key is built as a string, so names compare by their text and not by pointer. A name's
    // first call creates its entry at 0 and raises it to 1; after two calls to Clear its entry
    // holds 2.
    void Record(const char* call) { ++calls[call]; }

    // These must be deques: adding at the end leaves the existing elements where they are, so
    // pointers handed out earlier stay valid. A vector would move its elements as it grew and
    // leave those pointers dangling.
    std::deque<DeviceBlendState> m_Blend;
    std::deque<DeviceDepthState> m_Depth;
    std::deque<DeviceStencilState> m_Stencil;
    std::deque<DeviceRasterState> m_Raster;
    const float m_Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
}  // namespace

// The fuzzer calls this many times in one process, so whatever is installed globally here must be
// taken down again before it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Declared first and so destroyed last, the capture also covers what is logged during cleanup
    // and while the device is destroyed.
    ScopedLogCapture quiet;
    RecordingGfxDevice device;
    // The device goes in before the module is cleaned and started, so that any device call made
    // from there on finds it.
    SetGfxDevice(&device);
    // Every input starts from a fresh module, so names, tags and keywords do not pile up.
    CleanupShaderForm();
    // On the first input the cleanup above comes before any start made here, so CleanupShaderForm
    // has to cope with a module that is not running.
    InitShaderForm();
    {
        // The inner block ends the lives of the sheet, shader, parse tree and errors, in that
        // order, while the module is still up and the device still installed.
        ShaderErrors errors;
        std::unique_ptr<ShaderForm::ParserShader> tree;
        // The input has no terminating zero, so its size must go along with the pointer. The
        // returned shader is owned here, and the parse tree comes back separately through the
        // reference.
        std::unique_ptr<ShaderForm::IntShader> shader(
            ShaderForm::ParseShader(reinterpret_cast<const char*>(data), size, tree, errors));
        // A null shader means the parse gave none; the input then goes straight to cleanup.
        if (shader)
        {
            shader->PostLoad();
            // One sheet serves every pass of every subshader. It is declared after the shader and
            // is therefore destroyed before it.
            std::unique_ptr<ShaderForm::PropertySheet> sheet(shader->CreatePropertySheet());
            for (ShaderForm::SubShader* subShader : shader->GetSubShaders())
            {
                // The answer is ignored on purpose of coverage: passes of a subshader reported as
                // unsupported are applied too.
                subShader->IsSupported(sheet.get());
                // Numbering restarts with each subshader: one with two passes followed by one with
                // a single pass gives 0, 1 and then 0. A subshader without passes is skipped.
                for (int pass = 0; pass < subShader->GetTotalPassCount(); ++pass)
                    subShader->GetPass(pass)->ApplyPass(sheet.get(), pass);
            }
        }
    }
    // This has to wait until the shader and sheet are gone, and has to come before the device is
    // removed, so that anything released through the device still reaches it.
    CleanupShaderForm();
    // The device is a local object, so a global pointer left set would dangle after the return.
    SetGfxDevice(nullptr);
    // Zero is the normal result for libFuzzer, whether or not the text parsed; failures show
    // themselves as crashes, sanitizer reports or timeouts.
    return 0;
}
