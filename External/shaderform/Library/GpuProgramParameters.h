#pragma once
// The parameter lists of a GPU program (values, matrices, textures, texture scale-offsets and the
// built-in matrix slots), filled by the device's program loader while it collects its uniforms.
// Texture parameters take sampler units in list order.

#include <cstdint>
#include <vector>

#include "External/shaderform/Library/FastPropertyName.h"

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
    // Bit n set: the built-in matrix n has a binding (a draw walks only these).
    uint32_t GetBuiltinMatrixMask() const { return m_BuiltinMatrixMask; }
    int GetValuesSize() const { return m_ValuesSize; }

private:
    std::vector<ValueParameter> m_ValueParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<TextureScaleOffsetParameter> m_ScaleOffsets;
    BuiltinMatrixParamBinding m_BuiltinMatrices[kBuiltinGpuProgramMatrixCount];
    uint32_t m_BuiltinMatrixMask = 0;
    int m_ValuesSize;
};
