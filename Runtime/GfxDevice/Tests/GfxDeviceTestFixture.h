#pragma once
// Test support shared by the device tests: a headless OpenGL ES context of API 1 or 2 with a device made
// for it and installed as the global device, and read-back helpers for the frame it draws.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"

struct RGBA8Pixel
{
    uint8_t r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& out, const RGBA8Pixel& p)
{
    return out << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

// True when every channel is within tolerance.
inline bool PixelNear(const RGBA8Pixel& a, const RGBA8Pixel& b, int tolerance)
{
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

// Expected 8-bit channel of a value in 0..1 (rounded as GL stores it).
inline int ToChannel(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return int(std::lround(value * 255.0f));
}

inline RGBA8Pixel MakePixel(float r, float g, float b, float a)
{
    return RGBA8Pixel{uint8_t(ToChannel(r)), uint8_t(ToChannel(g)), uint8_t(ToChannel(b)), uint8_t(ToChannel(a))};
}

typedef GfxDevice* (*GfxDeviceFactory)();

// A context with its device; the device is the global device while this lives.
class HeadlessGfx
{
public:
    HeadlessGfx(int api, GfxDeviceFactory factory, int width = 64, int height = 64)
        : m_Context(nullptr), m_Device(nullptr), m_Api(api), m_Width(width), m_Height(height)
    {
        m_Context = GLContextCreate(api, width, height);
        if (!m_Context || !GLContextSetCurrent(m_Context))
            return;
        LoadGLFunctionsFromContext(m_GL);
        gGraphicsCaps.ResetToDefaults();
        m_Device = factory();
        SetGfxDevice(m_Device);
    }

    ~HeadlessGfx()
    {
        if (m_Context)
            GLContextSetCurrent(m_Context);
        if (GetGfxDevicePtr() == m_Device)
            SetGfxDevice(nullptr);
        delete m_Device;
        GLContextDestroy(m_Context);
    }

    HeadlessGfx(const HeadlessGfx&) = delete;
    HeadlessGfx& operator=(const HeadlessGfx&) = delete;

    bool IsValid() const { return m_Device != nullptr; }
    GfxDevice& Device() { return *m_Device; }
    GLContext* Context() { return m_Context; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // A table of our own for checks that must not go through the device (and are not counted).
    GLFunctions& GL() { return m_GL; }

    // The context is lost: destroyed, with every GL object in it, and a new one of the same kind made
    // current. The device stays and has to make its objects again (ReleaseAllResources).
    bool LoseContext()
    {
        GLContextSetCurrent(nullptr);
        GLContextDestroy(m_Context);
        m_Context = GLContextCreate(m_Api, m_Width, m_Height);
        if (!m_Context || !GLContextSetCurrent(m_Context))
            return false;
        LoadGLFunctionsFromContext(m_GL);
        return true;
    }

    // Makes this context current again (tests that hold two contexts switch between them).
    void MakeCurrent()
    {
        GLContextSetCurrent(m_Context);
        SetGfxDevice(m_Device);
    }

    // The current framebuffer's pixels, bottom row first.
    std::vector<RGBA8Pixel> ReadPixels(int x, int y, int width, int height)
    {
        std::vector<RGBA8Pixel> pixels(size_t(width) * height);
        m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        m_GL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<RGBA8Pixel> ReadFrame() { return ReadPixels(0, 0, m_Width, m_Height); }
    RGBA8Pixel ReadPixel(int x, int y) { return ReadPixels(x, y, 1, 1)[0]; }

    // GL errors raised since the last call (0 when none).
    GLenum TakeGLError()
    {
        GLenum first = GL_NO_ERROR;
        for (GLenum error = m_GL.GetError(); error != GL_NO_ERROR; error = m_GL.GetError())
            if (first == GL_NO_ERROR)
                first = error;
        return first;
    }

private:
    GLContext* m_Context;
    GfxDevice* m_Device;
    GLFunctions m_GL;
    int m_Api;
    int m_Width;
    int m_Height;
};

// Column-major matrix helpers for tests.
inline void TestSetIdentity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Orthographic projection mapping (left..right, bottom..top, near..far) to clip space, as glOrtho.
inline void TestSetOrtho(float m[16], float left, float right, float bottom, float top, float zNear, float zFar)
{
    TestSetIdentity(m);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (zFar - zNear);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(zFar + zNear) / (zFar - zNear);
}
