#pragma once
// Redundant-state filtering shared by the OpenGL ES devices: each helper compares the wanted value with the
// device's shadow of the GL state, calls GL only when they differ, updates the shadow and says whether GL
// was called (so each device keeps its own statistics). A shadow of -1 means "unknown": GL is always called.

#include <cstdint>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// glEnable or glDisable of cap; cached is 1 for on, 0 for off.
inline bool SetCapabilityCached(GLFunctions& gl, GLenum cap, int& cached, bool enable)
{
    const int value = enable ? 1 : 0;
    if (cached == value)
        return false;
    if (enable)
        gl.Enable(cap);
    else
        gl.Disable(cap);
    cached = value;
    return true;
}

// glActiveTexture unless the unit is active already.
inline bool SetActiveTextureUnitCached(GLFunctions& gl, int& cachedUnit, int unit)
{
    if (cachedUnit == unit)
        return false;
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    cachedUnit = unit;
    return true;
}

// Face culling of a CullMode (glCullFace then glEnable, or glDisable for Off).
inline bool SetCullModeCached(GLFunctions& gl, int& cachedMode, int cullMode)
{
    if (cullMode == cachedMode)
        return false;
    switch (cullMode)
    {
        case kCullFront:
            gl.CullFace(GL_FRONT);
            gl.Enable(GL_CULL_FACE);
            break;
        case kCullBack:
            gl.CullFace(GL_BACK);
            gl.Enable(GL_CULL_FACE);
            break;
        default:
            gl.Disable(GL_CULL_FACE);
            break;
    }
    cachedMode = cullMode;
    return true;
}

// glPolygonOffset (slope-scaled factor, constant units), with the fill offset on while either is non-zero.
inline bool SetPolygonOffsetCached(GLFunctions& gl, float& cachedFactor, float& cachedUnits, float factor,
                                   float units)
{
    if (units == cachedUnits && factor == cachedFactor)
        return false;
    gl.PolygonOffset(factor, units);
    if (units != 0.0f || factor != 0.0f)
        gl.Enable(GL_POLYGON_OFFSET_FILL);
    else
        gl.Disable(GL_POLYGON_OFFSET_FILL);
    cachedFactor = factor;
    cachedUnits = units;
    return true;
}

// glColorMask of a 4-bit mask: 8 red, 4 green, 2 blue, 1 alpha.
inline bool SetColorMaskCached(GLFunctions& gl, int& cachedMask, int mask)
{
    if (cachedMask == mask)
        return false;
    gl.ColorMask((mask & 8) ? GL_TRUE : GL_FALSE, (mask & 4) ? GL_TRUE : GL_FALSE, (mask & 2) ? GL_TRUE : GL_FALSE,
                 (mask & 1) ? GL_TRUE : GL_FALSE);
    cachedMask = mask;
    return true;
}

// Sets or clears a texture unit's bit in a per-unit mask (such as the units whose texgen takes positions).
inline void SetUnitBit(uint32_t& mask, int unit, bool on)
{
    if (on)
        mask |= 1u << unit;
    else
        mask &= ~(1u << unit);
}

// Stores a rectangle (viewport or scissor) in the shadow record.
inline void StoreRect(int rect[4], int x, int y, int width, int height)
{
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
}
