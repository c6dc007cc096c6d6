#pragma once
// Stand-in for the run-time shader property values the graphics device reads: texture environments,
// property sheets with their layered lookups, the built-in parameter block and fixed-function texture stages.
// The shading subsystem replaces it with the full ShaderForm library.

#include <cstdint>
#include <map>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The state of one texture unit prepared for the device.
struct TexEnvData
{
    float matrix[16];
    float scaleOffset[4];
    TextureID textureID;
    FastPropertyName name;
    float mipBias;
    int dimension;
    int texGen;
    bool identityMatrix;
};

namespace ShaderForm
{
class PropertySheet;

// One texture property's state.
class TexEnv
{
public:
    TexEnv();
    explicit TexEnv(int dimension);

    void SetTextureInfo(TextureID textureID, int dimension, void* texture);
    void SetMatrix(const float matrix[16]);
    void SetTexGen(int mode) { m_TexGen = mode; }
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetMipBias(float bias) { m_MipBias = bias; }
    void PrepareData(FastPropertyName name, const PropertySheet* sheet, TexEnvData& out) const;

    TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    int GetActualDimension() const { return m_ActualDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    int GetTexGen() const { return m_TexGen; }
    const float* GetMatrix() const { return m_Matrix; }
    bool IsIdentityMatrix() const { return m_IdentityMatrix; }

private:
    void UpdateMatrix();

    int m_ActualDimension;
    int m_DeclaredDimension;
    TextureID m_TextureID;
    TextureID m_EffectiveTextureID;
    float m_UVScale[2];
    float m_MipBias;
    float m_Matrix[16];
    FastPropertyName m_MatrixName;
    float m_Scale[2];
    float m_Offset[2];
    bool m_IdentityMatrix;
    int m_TexGen;
};

class PropertySheet
{
public:
    PropertySheet() {}
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    void SetFloat(FastPropertyName name, float value) { m_Floats[name.index] = value; }
    void SetVector(FastPropertyName name, const float value[4]);
    void SetMatrix(FastPropertyName name, const float value[16]);
    TexEnv* GetOrCreateTexEnv(FastPropertyName name);
    TexEnv* FindTexEnv(FastPropertyName name) const;

    float GetFloat(FastPropertyName name) const;
    void GetVector(FastPropertyName name, float out[4]) const;
    void GetMatrix(FastPropertyName name, float out[16]) const;
    const TexEnv* GetTexEnv(FastPropertyName name, int dimension) const;
    void GetTexEnvDimensionAndTexGen(FastPropertyName name, int& outDimension, int& outTexGen) const;

private:
    struct Vec4 { float v[4]; };
    struct Mat4 { float m[16]; };
    std::map<int, float> m_Floats;
    std::map<int, Vec4> m_Vectors;
    std::map<int, Mat4> m_Matrices;
    std::map<int, TexEnv*> m_TexEnvs;
};

// A four-float value of a pass: a constant, or a property read through the sheet when named.
struct VectorValue
{
    float value[4];
    FastPropertyName name;
    VectorValue() : value{0, 0, 0, 0} {}
    void Evaluate(const PropertySheet* sheet, float out[4]) const;
};

// One fixed-function texture stage of a pass.
struct TextureBinding
{
    FastPropertyName texName;
    FastPropertyName matrixName;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    VectorValue constantColor;
    bool hasConstantColor;

    TextureBinding() : colorCombiner(0), alphaCombiner(0), hasConstantColor(false) {}
    const TexEnv* GetTexEnv(const PropertySheet* sheet) const;
    void GetDimensionAndTexGen(const PropertySheet* sheet, int& outDimension, int& outTexGen) const;
};
}  // namespace ShaderForm

// The values behind the built-in parameter names; one instance lives in the graphics device.
struct BuiltinShaderParamValues
{
    BuiltinShaderParamValues();

    float* GetVector(int index) { return vectors[index]; }
    const float* GetVector(int index) const { return vectors[index]; }
    void SetVector(int index, float x, float y, float z, float w);
    float* GetMatrix(int index) { return matrices[index]; }
    ShaderForm::TexEnv& GetTexEnv(int index) { return texEnvs[index]; }

    float vectors[kShaderVecCount][4];
    float matrices[kShaderMatCount][16];
    ShaderForm::TexEnv texEnvs[kShaderTexEnvCount];
};

// Binds the prepared texture to the unit and passes its transform, scale-offset and bias to the device.
void ApplyTexEnvData(int unit, const TexEnvData& data);
// False for a cube map without cube-map support and for a 3D texture without volume support.
bool IsTexEnvDimensionSupported(int dimension);
