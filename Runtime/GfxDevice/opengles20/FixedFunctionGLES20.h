#pragma once
// Fixed-function emulation on OpenGL ES 2.0: the recorded state as a key, and the generated programs and
// shaders cached by key so that each distinct state is generated, compiled and linked once.

#include <map>
#include <memory>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionRecordGLES20.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateKey.h"
#include "Runtime/GfxDevice/opengles20/UniformCacheGLES20.h"


struct FixedFunctionProgramGLES20
{
    GLuint program;  // 0 after a failed link
    GLuint vertexShader;
    GLuint fragmentShader;
    GLint samplerLocations[kFFMaxTexUnits];
    GpuProgramParameters params;
    UniformCacheGLES20 uniforms;
    bool failed;
};

// The key of the recorded state (fogMode: the device's fog mode).
FixedFunctionStateKey BuildFixedFunctionStateKey(const FixedFunctionInputsGLES20& state, int fogMode);

class FixedFunctionProgramCacheGLES20
{
public:
    FixedFunctionProgramCacheGLES20() {}
    FixedFunctionProgramCacheGLES20(const FixedFunctionProgramCacheGLES20&) = delete;
    FixedFunctionProgramCacheGLES20& operator=(const FixedFunctionProgramCacheGLES20&) = delete;

    // The program of the key, generated, compiled and linked on first use (also when that fails).
    FixedFunctionProgramGLES20& GetProgram(const FixedFunctionStateKey& key);
    // Deletes every cached shader and program.
    void Clear();

    int GetProgramCount() const { return int(m_Programs.size()); }
    int GetShaderCount() const { return int(m_VertexShaders.size() + m_FragmentShaders.size()); }

private:
    GLuint GetShader(const FixedFunctionStateKey& key, bool vertex);

    std::map<FixedFunctionStateKey, std::unique_ptr<FixedFunctionProgramGLES20>, FixedFunctionStateKey::FullLess>
        m_Programs;
    // Consecutive draws mostly share their state: the last program found skips the map.
    FixedFunctionStateKey m_LastKey;
    FixedFunctionProgramGLES20* m_LastProgram = nullptr;
    std::map<FixedFunctionStateKey, GLuint, FixedFunctionStateKey::VertexLess> m_VertexShaders;
    std::map<FixedFunctionStateKey, GLuint, FixedFunctionStateKey::FragmentLess> m_FragmentShaders;
};

// Links a generated program from two compiled shaders (attributes at their fixed locations, samplers set to
// their units, uniforms registered in the parameters).
void BuildFixedFunctionProgramGLES20(GLuint vertexShader, GLuint fragmentShader, FixedFunctionProgramGLES20& out);
