/*
 * Moves material property values between three saved maps (texture environments, floats, colours)
 * and a run-time property sheet, and serializes those maps. The two copy methods walk the sheet's
 * own entries and turn each stored index back into a FastPropertyName to look it up in the maps.
 * One direction overwrites sheet values that have a saved counterpart, the other adds saved
 * entries that are lacking, so neither replaces a saved value.
 */
#include "External/shaderform/Library/VemtaPropertySheet.h"

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

// Reading and writing run this same sequence of calls, so the field order stays in step between
// them.
template <class TransferFunction>
void VemtaTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template <class TransferFunction>
void VemtaPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_TexEnvs, "m_TexEnvs");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Colors, "m_Colors");
}

// The template body is visible only in this source file, so a further transfer type used elsewhere
// needs its own instantiation here to link.
template void VemtaPropertySheet::Transfer(TypeTreeTransfer&);
template void VemtaPropertySheet::Transfer(BinaryWriteTransfer&);
template void VemtaPropertySheet::Transfer(BinaryReadTransfer&);
template void VemtaPropertySheet::Transfer(PPtrRemapTransfer&);

void VemtaPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

void VemtaPropertySheet::AssignDefinedPropertiesTo(ShaderForm::PropertySheet& sheet) const
{
    for (const auto& entry : sheet.GetFloats())
    {
        FloatMap::const_iterator saved = m_Floats.find(FastPropertyName::FromIndex(entry.first));
        if (saved != m_Floats.end())
            sheet.SetFloat(saved->first, saved->second);
    }
    for (const auto& entry : sheet.GetVectors())
    {
        ColorMap::const_iterator saved = m_Colors.find(FastPropertyName::FromIndex(entry.first));
        if (saved != m_Colors.end())
            sheet.SetVector(saved->first, saved->second.GetPtr());
    }
    for (const auto& entry : sheet.GetTexEnvs())
    {
        TexEnvMap::const_iterator saved = m_TexEnvs.find(FastPropertyName::FromIndex(entry.first));
        if (saved == m_TexEnvs.end())
            continue;
        const VemtaTexEnv& env = saved->second;
        // Pivot and rotation are not restored by Transfer: they stay zero unless code has set them
        // on the entry in memory.
        sheet.SetTextureWithPlacement(saved->first, env.m_Texture.Resolve(), env.m_Scale.x, env.m_Scale.y,
                                      env.m_Offset.x, env.m_Offset.y, env.pivot.x, env.pivot.y, env.rotation);
    }
}

void VemtaPropertySheet::AddNewShaderformProps(const ShaderForm::PropertySheet& sheet)
{
    // emplace leaves an existing key alone, so a saved value wins over the sheet's.
    for (const auto& entry : sheet.GetFloats())
        m_Floats.emplace(FastPropertyName::FromIndex(entry.first), entry.second);
    for (const auto& entry : sheet.GetVectors())
    {
        const Vector4f& v = entry.second;
        m_Colors.emplace(FastPropertyName::FromIndex(entry.first), ColorRGBAf(v.x, v.y, v.z, v.w));
    }
    for (const auto& entry : sheet.GetTexEnvs())
    {
        const FastPropertyName name = FastPropertyName::FromIndex(entry.first);
        if (m_TexEnvs.count(name))
            continue;
        const float* matrix = entry.second.texEnv->GetMatrix();
        VemtaTexEnv env;
        // Scale comes from the matrix diagonal and offset from its translation: elements 0, 5, 12,
        // 13 holding 2, 3, 0.5, 0 are saved as scale (2, 3), offset (0.5, 0).
        env.m_Scale = Vector2f(matrix[0], matrix[5]);
        env.m_Offset = Vector2f(matrix[12], matrix[13]);
        m_TexEnvs.emplace(name, env);
    }
}
