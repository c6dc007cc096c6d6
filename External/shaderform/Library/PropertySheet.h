#pragma once
// Run-time shader property values: floats, four-float vectors (colours included), matrices and
// texture environments keyed by property name. Every material owns one; one global sheet holds
// values set for all shaders; built-in values live in the graphics device. Lookups fall through
// built-in values, the sheet itself, the global sheet and fixed fallbacks, in that order.

#include <map>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/ShaderValues.h"
#include "External/shaderform/Library/TexEnv.h"
#include "External/CoreTypes/Matrix4x4.h"
#include "External/CoreTypes/Vector4.h"

namespace ShaderForm
{
class PropertySheet
{
public:
    struct TexEnvEntry
    {
        TexEnv* texEnv;
        float* texelSize;  // the "<name>_TexelSize" vector (built-in or in this sheet), or null
    };
    typedef std::map<int, float> Floats;
    typedef std::map<int, Vector4f> Vectors;
    typedef std::map<int, Matrix4x4f> Matrices;
    typedef std::map<int, TexEnvEntry> TexEnvs;

    PropertySheet() {}
    // Unlinks every environment from its texture and frees it.
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    void SetFloat(FastPropertyName name, float value) { m_Floats[name.index] = value; }
    void SetVector(FastPropertyName name, const Vector4f& value)
    {
        auto entry = m_Vectors.try_emplace(name.index, value);
        if (entry.second)
            VectorLayoutChanged();
        else
            entry.first->second = value;
    }
    void SetVector(FastPropertyName name, const float value[4]) { SetVector(name, Vector4f(value[0], value[1], value[2], value[3])); }
    // A missing vector is inserted as zeros with that component set.
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value) { m_Matrices[name.index] = value; }
    void SetMatrix(FastPropertyName name, const float value[16]) { SetMatrix(name, Matrix4x4f(value)); }
    // Drop a value of the sheet's own; lookups then fall through to the global sheet.
    void RemoveFloat(FastPropertyName name) { m_Floats.erase(name.index); }
    void RemoveVector(FastPropertyName name)
    {
        if (m_Vectors.erase(name.index))
            VectorLayoutChanged();
    }
    void RemoveMatrix(FastPropertyName name) { m_Matrices.erase(name.index); }

    // The environment of the name, created with defaults (and no texel-size vector) when missing.
    TexEnv* GetOrCreateTexEnv(FastPropertyName name);
    // Stores a copy of env as the environment of the name (replacing any), without texel-size vector.
    TexEnv* SetTexEnv(FastPropertyName name, const TexEnv& env);
    // Assigns a texture (null clears), writing its texel-size vector; a dimension the property does
    // not take is reported and the texture stays assigned.
    TexEnv* SetTexture(FastPropertyName name, Texture* texture);
    // The same, then offset, scale, pivot and rotation in that order.
    TexEnv* SetTextureWithPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY,
                                    float offsetX, float offsetY, float pivotX, float pivotY, float rotation);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);

    bool HasProperty(FastPropertyName name) const;
    TexEnv* FindTexEnv(FastPropertyName name) const;
    const Matrix4x4f* FindMatrix(FastPropertyName name) const;
    const float* FindTexelSize(FastPropertyName name) const;

    // Layered lookups; names whose kind bits do not match the value type give the fallback.
    float GetFloat(FastPropertyName name) const;
    Vector4f GetVector(FastPropertyName name) const;
    void GetVector(FastPropertyName name, float out[4]) const;
    Matrix4x4f GetMatrix(FastPropertyName name) const;
    void GetMatrix(FastPropertyName name, float out[16]) const;
    // An environment with a texture of the wanted dimension (5: any), else the static default.
    const TexEnv* GetTexEnv(FastPropertyName name, int dimension) const;
    // Actual dimension and texgen mode of the name's environment; (-1, -1) when none exists.
    void GetTexEnvDimensionAndTexGen(FastPropertyName name, int& outDimension, int& outTexGen) const;

    // Fills this new, empty sheet with copies of other's values and environments; copied
    // environments get texel-size vectors of their own.
    void CopyFrom(const PropertySheet& other);

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const Matrices& GetMatrices() const { return m_Matrices; }
    const TexEnvs& GetTexEnvs() const { return m_TexEnvs; }

private:
    friend struct VectorValue;
    // The four floats the name resolves to (own value, device built-in or global sheet); null when none.
    const float* FindVectorValue(FastPropertyName name) const;
    static void VectorLayoutChanged();

    float* GetOrCreateTexelSize(FastPropertyName textureName);
    // Binds the texture and writes its texel-size vector; null (after clearing) for no texture.
    TexEnvEntry* AssignTexture(FastPropertyName name, Texture* texture);
    TexEnvEntry& GetOrCreateEntry(FastPropertyName name);

    Floats m_Floats;
    Vectors m_Vectors;
    Matrices m_Matrices;
    TexEnvs m_TexEnvs;
};
}  // namespace ShaderForm

// Texture stages of passes, which the devices read together with sheets.
#include "External/shaderform/Library/TextureBinding.h"
