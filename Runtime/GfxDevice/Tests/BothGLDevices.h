#pragma once
// The two OpenGL ES devices as test parameters: a suite written once runs on each, named after it.

#include <string>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

struct GLDeviceKind
{
    const char* name;
    int api;
    GfxDeviceFactory factory;
};

inline const GLDeviceKind kBothGLDevices[] = {{"GLES11", 1, &CreateGfxDeviceGLES},
                                              {"GLES20", 2, &CreateGfxDeviceGLES20}};

inline std::string GLDeviceName(const ::testing::TestParamInfo<GLDeviceKind>& info)
{
    return info.param.name;
}

// The GL entry points the device of that API level calls, to look past it at GL's own state.
inline GLFunctions& DeviceGLFunctions(GfxDevice& device, int api)
{
    if (api == 1)
        return static_cast<GfxDeviceGLES&>(device).GetGL();
    return static_cast<GfxDeviceGLES20&>(device).GL();
}
