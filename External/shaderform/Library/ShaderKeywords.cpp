/*
 * Gives each keyword name a bit number and keeps the set of enabled bits. The registry is created
 * on first use; the enabled set is a separate word that callers switch by bit number, without
 * going through names.
 */
#include "External/shaderform/Library/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>

#include "External/shaderform/Library/ShaderFormHost.h"

namespace
{
// The order fixes the bit numbers: "SPOT" is 0, "SHADOWS_OFF" is 5 and "SOFTPARTICLES_ON" is 14.
const char* const kBuiltinKeywords[] = {
    "SPOT",          "DIRECTIONAL",  "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",   "SHADOWS_DEPTH", "SHADOWS_SCREEN",    "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON",       "VERTEXLIGHT_ON", "SOFTPARTICLES_ON"};

typedef std::map<std::string, int> KeywordRegistry;
std::unique_ptr<KeywordRegistry> gRegistry;
std::uint32_t gKeywordSet = 0;

// The registry size serves as the next free bit: with only the 15 built-ins present, a new name
// gets 15. At 31 entries it is refused, so the highest bit given out is 30. Known names are still
// found when the registry is full.
int Register(KeywordRegistry& registry, const std::string& name)
{
    KeywordRegistry::const_iterator found = registry.find(name);
    if (found != registry.end())
        return found->second;
    const int count = int(registry.size());
    if (count >= kMaxShaderKeywords)
    {
        ShaderForm::ReportError("Maximum number (" + std::to_string(int(kMaxShaderKeywords)) +
                                    ") of shader keywords exceeded, keyword " + name + " ignored.",
                                __FILE__, __LINE__);
        return kInvalidShaderKeyword;
    }
    registry.emplace(name, count);
    return count;
}

KeywordRegistry& GetRegistry()
{
    if (!gRegistry)
    {
        gRegistry.reset(new KeywordRegistry());
        for (const char* name : kBuiltinKeywords)
            Register(*gRegistry, name);
    }
    return *gRegistry;
}

// An index out of range, such as kInvalidShaderKeyword, gives an empty mask, which also avoids an
// undefined shift.
std::uint32_t KeywordBit(int keyword)
{
    return (keyword >= 0 && keyword < 32) ? (1u << keyword) : 0u;
}
}  // namespace

int GetOrCreateShaderKeyword(const char* name)
{
    return Register(GetRegistry(), name);
}

int GetShaderKeywordCount()
{
    return int(GetRegistry().size());
}

// Bit numbers of added keywords must not be kept across this call, since later names may receive
// them.
void CleanupShaderKeywords()
{
    gRegistry.reset();
}

std::uint32_t GetShaderKeywordSet()
{
    return gKeywordSet;
}

void SetShaderKeywordSet(std::uint32_t keywords)
{
    gKeywordSet = keywords;
}

void EnableShaderKeyword(int keyword)
{
    gKeywordSet |= KeywordBit(keyword);
}

void DisableShaderKeyword(int keyword)
{
    gKeywordSet &= ~KeywordBit(keyword);
}

bool IsShaderKeywordEnabled(int keyword)
{
    return (gKeywordSet & KeywordBit(keyword)) != 0;
}

void SetShadowsOffKeywords()
{
    static const char* const kShadowKeywords[] = {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                                  "SHADOWS_NATIVE"};
    // The new set is worked out in a local and stored once. With "SPOT" and "SHADOWS_DEPTH" on,
    // 0x41 becomes 0x61 and then 0x21.
    std::uint32_t set = gKeywordSet | KeywordBit(GetOrCreateShaderKeyword("SHADOWS_OFF"));
    for (const char* name : kShadowKeywords)
        set &= ~KeywordBit(GetOrCreateShaderKeyword(name));
    gKeywordSet = set;
}
