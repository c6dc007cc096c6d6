#pragma once
// One pass of a subshader, shared by reference count between subshaders (fallback copies, UsePass):
// its render state, vertex-input binding, texture stages and the device's combiner object for them,
// its name and tags, and its light mode.

#include <string>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/ShaderState.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "External/shaderform/Library/TextureBinding.h"

struct TextureCombiners;

namespace ShaderForm
{
class PropertySheet;

// Light modes of passes, by "LIGHTMODE" tag value.
enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10
};
const char* GetLightModeName(int lightMode);

class Pass
{
public:
    enum Kind { kNormalPass = 0, kGrabPass = 2 };

    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // The last release destroys the pass with its device combiners.
    void Release();

    // Whether it can draw on the device (making its texture combiners on first success).
    bool IsSupported(const PropertySheet* sheet);
    // Light mode from the "LIGHTMODE" tag (logging unknown values); stores the light-mode word.
    int CalculateLightMode();
    // Applies the pass; the channel assignment of a normal pass, null for a grab pass.
    const ChannelAssigns* ApplyPass(const PropertySheet* sheet, int passIndex);
    // Explicit bindings (expanding target 4 to the stages' units) or the fixed-function channels,
    // merged into accumulated.
    void GetChannels(const PropertySheet* sheet, ChannelAssigns& accumulated);
    void ComputeFixedFunctionChannels(const PropertySheet* sheet);

    int GetKind() const { return m_Kind; }
    int GetRefCount() const { return m_RefCount; }
    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    ChannelAssigns& GetChannelAssigns() { return m_Channels; }
    const ChannelAssigns& GetChannelAssigns() const { return m_Channels; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    // The stages are fixed once the pass is built (device combiners keep pointing at them).
    void SetStages(const std::vector<TextureBinding>& stages) { m_Stages = stages; }
    const std::vector<TextureBinding>& GetStages() const { return m_Stages; }
    ShaderTagMap& GetTags() { return m_Tags; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    int GetLightModeWord() const { return m_LightModeWord; }
    int GetLightMode() const { return m_LightModeWord >> 16; }
    bool HasCombiners() const { return m_Combiners != nullptr; }

private:
    ~Pass();

    int m_RefCount;
    ShaderState m_State;
    ChannelAssigns m_Channels;
    int m_Kind;
    std::string m_Name;
    std::vector<TextureBinding> m_Stages;
    TextureCombiners* m_Combiners;
    int m_LightModeWord;
    ShaderTagMap m_Tags;
};

// True when the pass's "LIGHTMODE" tag value is "SHADOWCASTER" or "SHADOWCOLLECTOR".
bool IsShadowPass(const Pass& pass);
// The text of the pass's tag, or null when it lacks it.
const std::string* FindTagValueText(const ShaderTagMap& tags, const char* tagName);

// Returns the texture the last grab pass filled to the pool.
void ForgetGrabTexture();
}  // namespace ShaderForm
