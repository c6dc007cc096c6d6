#pragma once
// GLSL programs on OpenGL ES 2.0: a "!!GLES" text split into vertex and fragment parts, compiled and linked
// with fixed attribute locations, its uniforms recorded, and fog variants patched in on demand. Also the
// tables and steps the fixed-function programs share: attributes, built-in uniforms, compiling, loading uniforms.

#include <string>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles20/UniformCacheGLES20.h"

namespace ShaderForm
{
class PropertySheet;
}

struct VertexAttributeGLES20
{
    const char* name;
    int location;  // -1: never bound
    const char* channelName;  // null: none
    int component;  // target input of the channel assignment
};
enum { kVertexAttributeRowCount = 12 };
extern const VertexAttributeGLES20 kVertexAttributesGLES20[kVertexAttributeRowCount];

enum BuiltinUniformKind
{
    kBuiltinUniformFloat = 0,
    kBuiltinUniformVec4 = 1,
    kBuiltinUniformMat4 = 2,
    kBuiltinUniformMat3 = 3
};

struct BuiltinUniformGLES20
{
    int index;
    std::string glslName;
    std::string paramName;
    int kind;
    int location;
};
enum { kBuiltinUniformCount = 51 };
// The table of built-in uniforms (filled on first use).
const BuiltinUniformGLES20* GetBuiltinUniformsGLES20();
// The first entry whose GLSL name or parameter name equals the name; null when none.
const BuiltinUniformGLES20* FindBuiltinUniformGLES20(const char* name);

// Binds the rows of the attribute table the device can hold (fixed-function programs).
void BindFixedAttributeLocationsGLES20(GLuint program);
// Compiles a user vertex text into a new shader, binding its attributes in the program and recording which
// mesh channel feeds which input. 0 when the text cannot be compiled.
GLuint CompileGlslVertexShader(GLuint program, const std::string& text, ChannelAssigns& channels);
GLuint CompileGlslFragmentShader(const std::string& text);
// glShaderSource, glCompileShader; false (with the info log printed) when compiling failed.
bool CompileGlslShader(GLuint shader, const std::string& source);
// kind: 0 vertex shader, 1 fragment shader, 2 program.
void PrintGlslInfoLog(GLuint object, int kind);
// Records one float, vector or matrix uniform as a parameter, under the built-in parameter name when the
// uniform is a built-in one; false for other uniform types.
bool AddUniformParameterGLES20(GpuProgramParameters& params, const char* name, GLint location, GLenum type);
// Records the active uniforms of a linked user program (samplers get the next texture units).
void FillGpuProgramParameters(GLuint program, GpuProgramParameters& params);
// Uniform cache slots of a program: one per built-in matrix, then its value parameters, then its matrices.
enum { kValueParamUniformSlot = kBuiltinGpuProgramMatrixCount };
// Makes the program current and sends those of its values and matrices from the sheet that changed.
void ApplyGpuProgramParameters(GLuint program, const GpuProgramParameters& params,
                               const ShaderForm::PropertySheet* sheet, UniformCacheGLES20& uniforms);
// A sheet for draws that were given none (built-in names still resolve to the device's values).
const ShaderForm::PropertySheet* GetGlobalPropertySheetGLES20();

class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    explicit GlslGpuProgramGLES20(const std::string& source);
    ~GlslGpuProgramGLES20() override;

    void ReservedSlot2() override {}
    const ChannelAssigns* GetChannels() const override { return &m_Channels; }
    const GpuProgramParameters* GetParams() const override { return &m_Variants[0].params; }

    // Makes the variant for the device's fog mode current, loads its uniforms; returns the variant used.
    int Apply(const ShaderForm::PropertySheet* sheet);
    const GpuProgramParameters& GetVariantParams(int variant) const { return m_Variants[variant].params; }
    UniformCacheGLES20& GetVariantUniforms(int variant) { return m_Variants[variant].uniforms; }
    GLuint GetGLProgram(int variant) const { return m_Variants[variant].program; }
    bool IsVariantFailed(int variant) const { return m_Variants[variant].failed; }

private:
    struct Variant
    {
        GpuProgramParameters params;
        GLuint program = 0;
        GLuint vertexShader = 0;
        GLuint fragmentShader = 0;
        GLint fogColorLocation = -1;
        GLint fogParamsLocation = -1;
        UniformCacheGLES20 uniforms;
        bool failed = false;
    };

    void Build();
    bool BuildFogVariant(int fogMode);
    void DeleteVariant(Variant& variant);

    Variant m_Variants[4];
    ChannelAssigns m_Channels;
    std::string m_VertexText;
    std::string m_FragmentText;
};

// Makes the program's right fog variant current and loads all its uniforms; returns the variant index.
int ApplyGlslProgram(GlslGpuProgramGLES20& program, const ShaderForm::PropertySheet* sheet);
