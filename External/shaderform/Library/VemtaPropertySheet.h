#pragma once
// The serialized form of a material's properties: texture environments (texture, scale, offset),
// floats and colours keyed by property name, copied into and out of the run-time sheet.

#include <map>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

class Texture;

namespace ShaderForm
{
class PropertySheet;
}

struct VemtaTexEnv
{
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector2f pivot = Vector2f(0.0f, 0.0f);  // not serialized
    float rotation = 0.0f;                  // not serialized, degrees
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "VemtaTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct VemtaPropertySheet
{
    typedef std::map<FastPropertyName, VemtaTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    // Saved values overwrite the properties the sheet already has; other saved entries are ignored.
    void AssignDefinedPropertiesTo(ShaderForm::PropertySheet& sheet) const;
    // Adds every property of the sheet that the saved maps lack (textures without a texture).
    void AddNewShaderformProps(const ShaderForm::PropertySheet& sheet);
    VemtaTexEnv& GetOrCreateTexEnv(FastPropertyName name) { return m_TexEnvs[name]; }
    void Clear();

    static const char* GetTypeString() { return "VemtaPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
