/*
 * Answers the shader language's questions by passing them to the engine's log, graphics device,
 * texture and program code. The host object holds no state: each call that needs the device
 * fetches it at that moment, so a device made or replaced later is picked up without installing
 * again. With no device such calls give -1, null or false, or do nothing. The object is handed
 * over once by a static initialiser and can be handed over again at any time.
 */
#include "Runtime/Shaders/ShaderLanguageHost.h"

#include <string>

#include "External/shaderform/Library/ShaderFormHost.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The file as the log names it: without leading "./" and "../" parts and without its extension.
std::string LogFileName(const char* file)
{
    // The file must not be null, since a string is built from it. Leading parts go in any mix:
    // "./../Runtime/A.b.cpp" loses "./", then "../", then its last extension, giving
    // "Runtime/A.b".
    std::string name(file);
    for (;;)
    {
        // compare clamps its count to the string's length, so a name shorter than the prefix does
        // not match and the loop ends.
        if (name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        else if (name.compare(0, 3, "../") == 0)
            name.erase(0, 3);
        else
            break;
    }
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "Some.dir/file" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name;
}

class EngineShaderLanguageHost : public ShaderForm::Host
{
public:
    void ReportError(const std::string& message, const char* file, int line) override
    {
        // The temporary string behind c_str() lives until this call returns, not longer.
        DebugStringToFile(message, 0, LogFileName(file).c_str(), line, kLogModeError);
    }

    // The text goes through "%s" so that a percent sign in it is not read as a format. The leading
    // :: is needed because the member hides the engine function of the same name.
    void PrintConsole(const std::string& text) override { ::PrintConsole("%s", text.c_str()); }

    int GetRendererKind() override
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device ? device->GetRenderer() : -1;
    }

    bool CanRenderToTexture() override { return gGraphicsCaps.hasRenderToTexture; }

    BuiltinShaderParamValues* GetBuiltinParamValues() override
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device ? &device->GetBuiltinParamValues() : nullptr;
    }

    bool CreateDeviceStates(const GfxBlendStateDesc& blend, const GfxDepthStateDesc& depth,
                            const GfxRasterStateDesc& raster, ShaderForm::DeviceStateObjects& out) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        // On false the output is left as the caller passed it.
        if (!device)
            return false;
        out.blend = device->CreateBlendState(blend);
        out.depth = device->CreateDepthState(depth);
        out.raster = device->CreateRasterState(raster);
        return true;
    }

    ShaderForm::TextureDescription DescribeTexture(Texture& texture) override
    {
        ShaderForm::TextureDescription described;
        described.id = texture.GetTextureID();
        described.dimension = texture.GetDimension();
        described.uvScale[0] = texture.GetUVScaleX();
        described.uvScale[1] = texture.GetUVScaleY();
        described.mipBias = texture.GetSettings().m_MipBias;
        described.texelSize[0] = texture.GetTexelSizeX();
        described.texelSize[1] = texture.GetTexelSizeY();
        described.texelSize[2] = float(texture.GetGLWidth());
        described.texelSize[3] = float(texture.GetGLHeight());
        // This is the address of the texture's own list, while the other fields are values taken
        // now; it must not be used after the texture is gone.
        described.users = &texture.GetTexEnvUsers();
        return described;
    }

    TextureID GetDefaultTextureID(int dimension) override { return GetDefaultTextureIDForDimension(dimension); }

    TextureCombiners* CreateTextureCombiners(int count, const ShaderForm::TextureBinding* stages,
                                             const ShaderForm::PropertySheet* sheet) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        return device ? device->CreateTextureCombiners(count, stages, sheet) : nullptr;
    }

    void DeleteTextureCombiners(TextureCombiners* combiners) override
    {
        GfxDevice* device = GetGfxDevicePtr();
        // A null result of CreateTextureCombiners can be passed back here without a check.
        if (device && combiners)
            device->DeleteTextureCombiners(combiners);
    }

    bool IsProgramTextSupported(const std::string& text) override { return IsGpuProgramSupported(text); }
    GpuProgram* CreateProgram(const std::string& text, ShaderErrors& errors) override
    {
        return CreateGpuProgram(text, errors);
    }
    void ReleaseProgram(GpuProgram* program) override { ReleaseGpuProgram(program); }
    bool IsProgramUsable(const GpuProgram& program) override { return program.IsSupported(); }
    const ChannelAssigns* GetProgramChannels(const GpuProgram& program) override { return program.GetChannels(); }
    const GpuProgramParameters* GetProgramParams(const GpuProgram& program) override { return program.GetParams(); }

    ShaderForm::IntShader* FindShaderByName(const std::string& name, int* instanceID) override
    {
        return FindShaderFormShaderByName(name, instanceID);
    }
};
}  // namespace

void InstallShaderLanguageHost()
{
    // A function static is built on the first call, so this also works from another file's static
    // initialiser, and each call hands over the same object.
    static EngineShaderLanguageHost s_Host;
    ShaderForm::SetHost(&s_Host);
}

namespace
{
// The value is only there to make the call run. The order of static initialisers between files is
// not fixed, so one elsewhere cannot count on the host being installed yet.
const bool kInstalledAtStart = (InstallShaderLanguageHost(), true);
}
