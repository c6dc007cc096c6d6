#pragma once
// Stand-in for the pass's vertex-input binding (which mesh channel feeds which device input) and for the
// parameter record of a GPU program, replaced by the full ShaderForm library in the shading subsystem.

#include <cstdint>
#include <string>
#include <vector>

#include "External/shaderform/Library/FastPropertyName.h"

// Mesh source channels.
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6
};

// Device vertex inputs.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex = 1,
    kVertexCompColor = 2,
    kVertexCompNormal = 3,
    kVertexCompTexCoord = 4,
    kVertexCompTexCoord0 = 5,  // 5-12 units 0-7
    kVertexCompAttrib0 = 13,   // 13-28 further inputs of GPU programs
    kVertexCompCount = 29
};

// Texgen flags of a channel assignment: which vertex data texgen units may take.
enum
{
    kTexGenSourcePositions = 1,
    kTexGenSourceNormals = 2
};

class ChannelAssigns
{
public:
    ChannelAssigns();
    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);
    void MergeFrom(const ChannelAssigns& other);

    ShaderChannel GetSourceForTarget(VertexComponent target) const { return ShaderChannel(m_Targets[target]); }
    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    bool IsDirectlyWired() const { return m_DirectlyWired; }
    int GetTexGenSourceFlags() const { return m_TexGenSourceFlags; }
    void SetTexGenSourceFlags(int flags) { m_TexGenSourceFlags = flags; }

private:
    int32_t m_Targets[kVertexCompCount];
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    bool m_DirectlyWired;
    int m_TexGenSourceFlags;
};

bool IsDirectChannelBinding(ShaderChannel source, VertexComponent target);
ShaderChannel GetShaderChannelFromName(const std::string& name);

// The parameter lists of a GPU program, filled while the program collects its uniforms.
class GpuProgramParameters
{
public:
    struct ValueParameter { int index; FastPropertyName name; int dim; };
    struct MatrixParameter { int index; FastPropertyName name; int rows; int cols; };
    struct TextureParameter { int index; FastPropertyName name; int dim; };
    struct TextureScaleOffsetParameter { int index; FastPropertyName textureName; };

    GpuProgramParameters() : m_ValuesSize(0) {}

    void AddValueParam(FastPropertyName name, int index, int dim);
    void AddMatrixParam(int index, const char* name, int rows, int cols);
    void AddTextureParam(int index, FastPropertyName name, int dim);

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<MatrixParameter>& GetMatrixParams() const { return m_MatrixParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    int GetTextureParamCount() const { return int(m_TextureParams.size()); }
    const std::vector<TextureScaleOffsetParameter>& GetTextureScaleOffsetParams() const { return m_ScaleOffsets; }
    const BuiltinMatrixParamBinding* GetBuiltinMatrixParams() const { return m_BuiltinMatrices; }
    BuiltinMatrixParamBinding* GetBuiltinMatrixParams() { return m_BuiltinMatrices; }
    int GetValuesSize() const { return m_ValuesSize; }

private:
    std::vector<ValueParameter> m_ValueParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<TextureScaleOffsetParameter> m_ScaleOffsets;
    BuiltinMatrixParamBinding m_BuiltinMatrices[kBuiltinGpuProgramMatrixCount];
    int m_ValuesSize;
};

// Program errors of a pass, reported later by the shader.
class ShaderErrors
{
public:
    struct Error { std::string message; int line; bool warning; };
    void AddError(const std::string& message, int line, bool warning) { m_Errors.push_back({message, line, warning}); }
    const std::vector<Error>& GetErrors() const { return m_Errors; }
    bool IsEmpty() const { return m_Errors.empty(); }
    void Clear() { m_Errors.clear(); }

private:
    std::vector<Error> m_Errors;
};
