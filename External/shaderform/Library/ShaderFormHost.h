#pragma once
// What the shader language needs from the engine that runs it, and nothing more: the language
// itself (scanner, parser, property names, keywords, tags) never includes the engine. The engine
// installs its implementation at start-up; tests install a recording one. Apart from errors, every
// call has an answer for an engine without a graphics device (no programs, no built-in values, no
// state objects), so a host needs to override only what it has.

#include <string>

#include "External/CoreTypes/GfxDeviceTypes.h"

class ChannelAssigns;
class IntrusiveList;
class Texture;
class GpuProgram;
class GpuProgramParameters;
class ShaderErrors;
struct BuiltinShaderParamValues;
struct GfxBlendStateDesc;
struct GfxDepthStateDesc;
struct GfxRasterStateDesc;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct TextureCombiners;

namespace ShaderForm
{
class IntShader;
class PropertySheet;
struct TextureBinding;

// What a texture property takes from a texture when it is assigned: its device name and dimension,
// UV scale, mip bias, texel size (1/width, 1/height, device width, device height), and the list of
// environments drawing it, which the texture walks when its scale or bias changes.
struct TextureDescription
{
    TextureID id = 0;
    int dimension = 0;
    float uvScale[2] = {1.0f, 1.0f};
    float mipBias = 0.0f;
    float texelSize[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    IntrusiveList* users = nullptr;
};

// The device's state objects for a pass's blend, depth and raster descriptions.
struct DeviceStateObjects
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
};

class Host
{
public:
    virtual ~Host() {}
    // An error found by the language; file is the reporting source file's __FILE__.
    virtual void ReportError(const std::string& message, const char* file, int line) = 0;
    // Console text that is no error (shaders named by others and not found); standard output by default.
    virtual void PrintConsole(const std::string& text);

    // The running graphics device's renderer kind, or -1 without a device.
    virtual int GetRendererKind() { return -1; }
    bool HasDevice() { return GetRendererKind() >= 0; }
    // Whether the device can render into textures (which a grab pass needs).
    virtual bool CanRenderToTexture() { return false; }
    // The values behind the built-in parameter names (held by the device); null without a device.
    virtual BuiltinShaderParamValues* GetBuiltinParamValues() { return nullptr; }
    // The device's state objects for the descriptions; false (objects left null) without a device.
    virtual bool CreateDeviceStates(const GfxBlendStateDesc&, const GfxDepthStateDesc&, const GfxRasterStateDesc&,
                                    DeviceStateObjects&)
    {
        return false;
    }
    // Textures stay opaque to the library; the engine describes one when a property takes it.
    virtual TextureDescription DescribeTexture(Texture&) { return TextureDescription(); }
    // The texture drawn where a property of the dimension has none (0 when there is none).
    virtual TextureID GetDefaultTextureID(int /*dimension*/) { return 0; }

    // The device's combiner object for a pass's texture stages (which it keeps pointing at), or null
    // when the device cannot combine them.
    virtual TextureCombiners* CreateTextureCombiners(int, const TextureBinding*, const PropertySheet*)
    {
        return nullptr;
    }
    virtual void DeleteTextureCombiners(TextureCombiners*) {}

    // GPU programs stay opaque to the language: the engine makes and shares them per program text.
    virtual bool IsProgramTextSupported(const std::string&) { return false; }
    // The shared program for the text with one reference for the caller, or null.
    virtual GpuProgram* CreateProgram(const std::string&, ShaderErrors&) { return nullptr; }
    // Drops one reference; null is ignored.
    virtual void ReleaseProgram(GpuProgram*) {}
    virtual bool IsProgramUsable(const GpuProgram&) { return false; }
    virtual const ChannelAssigns* GetProgramChannels(const GpuProgram&) { return nullptr; }
    virtual const GpuProgramParameters* GetProgramParams(const GpuProgram&) { return nullptr; }

    // The loaded shader of the name (for fallbacks, dependencies and passes used by name) and the
    // instance ID of its asset; null (the ID untouched) when none is known.
    virtual IntShader* FindShaderByName(const std::string&, int* /*instanceID*/) { return nullptr; }
};

// The host stays the caller's; null uninstalls it. Without a host errors go to standard error.
void SetHost(Host* host);
Host* GetHost();
void ReportError(const std::string& message, const char* file, int line);
// The installed host, else one that answers as an engine without a device (errors to standard error).
Host& ActiveHost();
}  // namespace ShaderForm
