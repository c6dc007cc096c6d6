#pragma once
// One pass of one render object as the render loops sort and draw it, and the order they sort in:
// by queue; opaque entries first passes first, then by batch key and material so that equal
// set-ups meet, then pass, then nearest first; transparent entries farthest first before all that.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/SubShader.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct PassEntry
{
    enum
    {
        kPassIndexMask = 0xff,
        kLightModeShift = 8,
        kFirstPassFlag = 1u << 24,
        kMultiPassFlag = 1u << 25
    };

    int record;
    std::uint32_t flags;  // pass index, light-mode type, first usable pass, more than one usable pass

    static PassEntry Make(int record, int pass, int lightMode, bool first, bool multi)
    {
        return PassEntry{record, std::uint32_t(pass & kPassIndexMask) | (std::uint32_t(lightMode & 0xff) << kLightModeShift) |
                                     (first ? std::uint32_t(kFirstPassFlag) : 0u) |
                                     (multi ? std::uint32_t(kMultiPassFlag) : 0u)};
    }
    int Pass() const { return int(flags & kPassIndexMask); }
    int LightMode() const { return int((flags >> kLightModeShift) & 0xff); }
    bool IsFirstPass() const { return (flags & kFirstPassFlag) != 0; }
    bool IsMultiPass() const { return (flags & kMultiPassFlag) != 0; }
};

// Sorts the entries of a list in drawing order.
void SortPassEntries(std::vector<PassEntry>& entries, const std::vector<RenderObjectRecord>& list, bool opaque);

// The pass options the current quality level offers: bit 0 soft vegetation.
int GetAvailablePassOptions();

// Whether a vertex-lit pass of this light-mode type serves an object with or without a lightmap:
// "always" passes serve both, "vertex" passes only objects without one, "vertex lightmap" passes
// only objects with one (no device here offers RGBM lightmaps, so their passes never serve).
bool IsVertexLitPassUsable(int lightMode, bool hasLightmap);

// Appends one entry per pass of the subshader whose required options are offered and that
// usable(pass) accepts, in pass order, marking the first and whether there are several.
template <class Usable>
void AppendUsablePasses(std::vector<PassEntry>& entries, int record, const ShaderForm::SubShader& subShader,
                        int options, Usable usable)
{
    const int passCount = std::min(subShader.GetValidPassCount(), int(PassEntry::kPassIndexMask) + 1);
    auto accepted = [&](const ShaderForm::Pass& pass) {
        const int required = pass.GetLightModeWord() & 0xffff;
        return (options & required) == required && usable(pass);
    };
    int count = 0;
    for (int k = 0; k < passCount && count < 2; ++k)
        if (accepted(*subShader.GetPass(k)))
            ++count;
    bool first = true;
    for (int k = 0; k < passCount; ++k)
    {
        const ShaderForm::Pass& pass = *subShader.GetPass(k);
        if (!accepted(pass))
            continue;
        entries.push_back(PassEntry::Make(record, k, pass.GetLightMode(), first, count > 1));
        first = false;
    }
}

// Called before drawing an entry of the given queue: when it is past the last queue drawn, draws
// what the batcher holds, runs the queue callbacks up to it and restores the camera's view, and
// returns true (the callbacks drew with pass set-ups of their own, so no batch may continue).
bool EnterQueue(RenderLoop& loop, int queue, int& lastQueue);
