#include "External/shaderform/Library/PropertySheet.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
void SetIdentity(float m[16])
{
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

BuiltinShaderParamValues* GetDeviceBuiltins()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device ? &device->GetBuiltinParamValues() : nullptr;
}

const ShaderForm::TexEnv& GetDefaultTexEnv(int dimension)
{
    static ShaderForm::TexEnv s_Defaults[6] = {ShaderForm::TexEnv(0), ShaderForm::TexEnv(1), ShaderForm::TexEnv(2),
                                               ShaderForm::TexEnv(3), ShaderForm::TexEnv(4), ShaderForm::TexEnv(5)};
    return s_Defaults[(dimension >= 0 && dimension <= 5) ? dimension : 2];
}

bool Fits(const ShaderForm::TexEnv& env, int dimension)
{
    return env.GetTextureID() != 0 && (dimension == kTexDimAny || dimension == env.GetActualDimension());
}
}  // namespace

namespace ShaderForm
{
TexEnv::TexEnv() : TexEnv(kTexDimAny)
{
    m_ActualDimension = 0;
}

TexEnv::TexEnv(int dimension)
    : m_ActualDimension(dimension), m_DeclaredDimension(dimension), m_TextureID(0), m_EffectiveTextureID(0),
      m_UVScale{1, 1}, m_MipBias(0), m_Scale{1, 1}, m_Offset{0, 0}, m_IdentityMatrix(true), m_TexGen(0)
{
    SetIdentity(m_Matrix);
}

void TexEnv::SetTextureInfo(TextureID textureID, int dimension, void* texture)
{
    m_TextureID = textureID;
    m_EffectiveTextureID = textureID;
    m_ActualDimension = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
}

void TexEnv::SetMatrix(const float matrix[16])
{
    m_MatrixName.index = -1;
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_IdentityMatrix = false;
}

void TexEnv::SetScale(float x, float y)
{
    if (std::fabs(x - 1.0f) < 1e-6f && std::fabs(y - 1.0f) < 1e-6f)
        x = y = 1.0f;
    else
        m_IdentityMatrix = false;
    m_Scale[0] = x;
    m_Scale[1] = y;
    UpdateMatrix();
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) < 1e-6f && std::fabs(y) < 1e-6f)
        x = y = 0.0f;
    else
        m_IdentityMatrix = false;
    m_Offset[0] = x;
    m_Offset[1] = y;
    UpdateMatrix();
}

void TexEnv::UpdateMatrix()
{
    SetIdentity(m_Matrix);
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::PrepareData(FastPropertyName name, const PropertySheet* sheet, TexEnvData& out) const
{
    out.textureID = m_EffectiveTextureID;
    out.dimension = (m_ActualDimension == 0 || m_ActualDimension == kTexDimAny) ? kTexDim2D : m_ActualDimension;
    out.name = name;
    if (m_MatrixName.index != -1 && sheet)
        sheet->GetMatrix(m_MatrixName, out.matrix);
    else
        std::memcpy(out.matrix, m_Matrix, sizeof(m_Matrix));
    out.identityMatrix = m_IdentityMatrix && m_MatrixName.index == -1;
    out.scaleOffset[0] = m_Scale[0];
    out.scaleOffset[1] = m_Scale[1];
    out.scaleOffset[2] = m_Offset[0];
    out.scaleOffset[3] = m_Offset[1];
    out.texGen = m_TexGen;
    out.mipBias = m_MipBias;
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_TexEnvs)
        delete entry.second;
}

void PropertySheet::SetVector(FastPropertyName name, const float value[4])
{
    Vec4& v = m_Vectors[name.index];
    std::memcpy(v.v, value, sizeof(v.v));
}

void PropertySheet::SetMatrix(FastPropertyName name, const float value[16])
{
    Mat4& m = m_Matrices[name.index];
    std::memcpy(m.m, value, sizeof(m.m));
}

TexEnv* PropertySheet::GetOrCreateTexEnv(FastPropertyName name)
{
    TexEnv*& env = m_TexEnvs[name.index];
    if (!env)
        env = new TexEnv();
    return env;
}

TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    auto found = m_TexEnvs.find(name.index);
    return found != m_TexEnvs.end() ? found->second : nullptr;
}

float PropertySheet::GetFloat(FastPropertyName name) const
{
    if (name.index == -1)
        return 0.0f;
    if (name.IsBuiltin())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        return builtins && name.IsBuiltinVector() ? builtins->vectors[name.BuiltinIndex()][0] : 0.0f;
    }
    auto found = m_Floats.find(name.index);
    return found != m_Floats.end() ? found->second : 0.0f;
}

void PropertySheet::GetVector(FastPropertyName name, float out[4]) const
{
    std::memset(out, 0, sizeof(float) * 4);
    if (name.index == -1)
        return;
    if (name.IsBuiltin())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        if (builtins && name.IsBuiltinVector())
            std::memcpy(out, builtins->vectors[name.BuiltinIndex()], sizeof(float) * 4);
        return;
    }
    auto found = m_Vectors.find(name.index);
    if (found != m_Vectors.end())
        std::memcpy(out, found->second.v, sizeof(float) * 4);
}

void PropertySheet::GetMatrix(FastPropertyName name, float out[16]) const
{
    SetIdentity(out);
    if (name.index == -1)
        return;
    if (name.IsBuiltin())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        if (builtins && name.IsBuiltinMatrix())
            std::memcpy(out, builtins->matrices[name.BuiltinIndex()], sizeof(float) * 16);
        return;
    }
    auto found = m_Matrices.find(name.index);
    if (found != m_Matrices.end())
        std::memcpy(out, found->second.m, sizeof(float) * 16);
}

const TexEnv* PropertySheet::GetTexEnv(FastPropertyName name, int dimension) const
{
    if (name.IsBuiltinTexEnv())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        if (builtins && Fits(builtins->texEnvs[name.BuiltinIndex()], dimension))
            return &builtins->texEnvs[name.BuiltinIndex()];
    }
    if (name.index != -1)
    {
        const TexEnv* env = FindTexEnv(name);
        if (env && Fits(*env, dimension))
            return env;
    }
    return &GetDefaultTexEnv(dimension);
}

void PropertySheet::GetTexEnvDimensionAndTexGen(FastPropertyName name, int& outDimension, int& outTexGen) const
{
    const TexEnv* env = nullptr;
    if (name.IsBuiltinTexEnv())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        env = builtins ? &builtins->texEnvs[name.BuiltinIndex()] : nullptr;
    }
    else if (name.index != -1)
        env = FindTexEnv(name);
    outDimension = env ? env->GetActualDimension() : -1;
    outTexGen = env ? env->GetTexGen() : -1;
}

void VectorValue::Evaluate(const PropertySheet* sheet, float out[4]) const
{
    if (name.index != -1 && sheet)
        sheet->GetVector(name, out);
    else
        std::memcpy(out, value, sizeof(value));
}

const TexEnv* TextureBinding::GetTexEnv(const PropertySheet* sheet) const
{
    if (!sheet)
        return &GetDefaultTexEnv(kTexDimAny);
    return sheet->GetTexEnv(texName, kTexDimAny);
}

void TextureBinding::GetDimensionAndTexGen(const PropertySheet* sheet, int& outDimension, int& outTexGen) const
{
    outDimension = -1;
    outTexGen = -1;
    if (sheet)
        sheet->GetTexEnvDimensionAndTexGen(texName, outDimension, outTexGen);
}
}  // namespace ShaderForm

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    std::memset(vectors, 0, sizeof(vectors));
    std::memset(matrices, 0, sizeof(matrices));
    for (int i = 0; i < 4; ++i)
        vectors[kShaderVecLight0Position + i][0] = 1.0f;
}

void BuiltinShaderParamValues::SetVector(int index, float x, float y, float z, float w)
{
    vectors[index][0] = x;
    vectors[index][1] = y;
    vectors[index][2] = z;
    vectors[index][3] = w;
}

void ApplyTexEnvData(int unit, const TexEnvData& data)
{
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(unit, data.textureID, TextureDimension(data.dimension));
    if (unit < 8)
        device.SetTextureTransform(unit, TextureDimension(data.dimension), TexGenMode(data.texGen),
                                   data.identityMatrix, data.matrix);
    TextureScaleOffsetEntry* entries = device.GetPendingTextureScaleOffsets();
    const int count = device.GetPendingTextureScaleOffsetCount();
    for (int i = 0; i < count; ++i)
        if (entries[i].textureName == data.name)
            std::memcpy(entries[i].value, data.scaleOffset, sizeof(data.scaleOffset));
    device.SetTextureBias(unit, data.mipBias);
}

bool IsTexEnvDimensionSupported(int dimension)
{
    if (dimension == kTexDimCUBE)
        return gGraphicsCaps.hasCubeTextures;
    if (dimension == kTexDim3D)
        return gGraphicsCaps.has3DTextures;
    return true;
}
