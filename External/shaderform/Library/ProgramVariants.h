#pragma once
// One program slot of a pass: the same GPU program built for several keyword combinations, each
// variant tagged with its keyword mask. Applying the pass picks the variant that best matches the
// global keyword set: every keyword a variant needs that is not enabled costs 16 enabled matches.

#include <cstdint>
#include <string>
#include <vector>

class ChannelAssigns;
class GpuProgram;
class ShaderErrors;

namespace ShaderForm
{
class PropertySheet;

// Holds one reference to a device program (or none).
struct ProgramHolder
{
    GpuProgram* program = nullptr;
};
// A holder for the program the device makes or shares for the text; its program may be null.
ProgramHolder* CreateProgramHolder(const std::string& text, ShaderErrors& errors);

class ProgramVariants
{
public:
    explicit ProgramVariants(int capacity);
    ProgramVariants(const ProgramVariants&) = delete;
    ProgramVariants& operator=(const ProgramVariants&) = delete;

    void Retain() { ++m_RefCount; }
    // The last release releases every program.
    void Release();

    // Null is ignored; an unusable program marks the variants failed and is released.
    void AddVariant(ProgramHolder* holder, uint32_t keywordMask);
    // Something was offered and nothing offered failed.
    bool IsSupported() const { return m_HasVariants && !m_VariantFailed; }
    // The program for the current global keyword set; null without variants.
    GpuProgram* ChooseVariant();
    // Computes the shadow-keyword flag and merges each program's channel assignment.
    void GetChannels(ChannelAssigns& channels);
    // Texture coordinates for each texture parameter of each program, by its property's texgen mode.
    void BindFragmentTexCoords(ChannelAssigns& channels, const PropertySheet* sheet) const;
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }

    int GetCount() const { return int(m_Programs.size()); }
    GpuProgram* GetProgram(int i) const { return m_Programs[i]; }
    uint32_t GetKeywordMask(int i) const { return m_Masks[i]; }
    int GetRefCount() const { return m_RefCount; }
    // The cached choice (-1: none yet).
    int GetCachedIndex() const { return m_CachedIndex; }

private:
    ~ProgramVariants();

    int m_RefCount;
    std::vector<GpuProgram*> m_Programs;
    std::vector<uint32_t> m_Masks;
    uint32_t m_CachedKeywords;
    int m_CachedIndex;
    bool m_HasVariants;
    bool m_VariantFailed;
    bool m_UsesShadowKeywords;
};

// Binds the texture-coordinate source for texture unit `unit` by its texgen mode.
void BindTexGenChannels(ChannelAssigns& channels, int unit, int texGen);
}  // namespace ShaderForm
