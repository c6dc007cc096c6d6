#pragma once
// One pass of one render object as the render loops sort and draw it, and the order they sort in:
// by queue; opaque entries first passes first, then by batch key and material so that equal
// set-ups meet, then pass, then nearest first; transparent entries farthest first before all that.

#include <cstdint>
#include <vector>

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
