#pragma once
// One texture property's state: the bound texture and its dimension, the texture used for drawing
// (the bound one, else one borrowed by default-texture name), a texture matrix built from scale,
// offset, pivot and rotation (or read from a matrix property), texgen mode, UV scale and mip bias.
// Before a draw it becomes a TexEnvData that the device applies to a texture unit.

#include <string>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/CoreTypes/GfxDeviceTypes.h"
#include "External/CoreTypes/IntrusiveList.h"

class Texture;

// The state of one texture unit prepared for the device.
struct TexEnvData
{
    float matrix[16];
    float scaleOffset[4];  // scale x, scale y, offset x, offset y, UV scale folded in
    TextureID textureID;
    FastPropertyName name;  // selects the device's scale-offset parameters
    float mipBias;
    int dimension;
    int texGen;
    bool identityMatrix;
};

// Dimension codes as messages name them: "NONE", "1D", "2D", "3D", "cubemap", "any".
const char* GetTextureDimensionName(int dimension);

namespace ShaderForm
{
class PropertySheet;
struct ParserTextureDefault;
struct TextureDescription;

class TexEnv
{
public:
    TexEnv();
    // A default environment of one dimension: both dimensions set to it, no texture.
    explicit TexEnv(int dimension);
    // From a parsed texture property: default-texture name, matrix property, dimension, texgen.
    explicit TexEnv(const ParserTextureDefault& parsed);
    // Copies every field; the copy joins the same texture's list.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;

    void ResetTextureMatrix();
    // Binds a texture ID; 0 borrows the effective texture of the default-texture name.
    void SetTextureInfo(TextureID textureID, int dimension, Texture* texture);
    // Binds the described texture (ID, dimension, UV scale, mip bias) and joins its list of users.
    void SetDescribedTexture(const TextureDescription& texture);
    // Binds the texture (null clears), reporting a dimension the property does not take; writes
    // the texel-size vector when given.
    void SetTexture(Texture* texture, float* outTexelSize = nullptr);
    // Sets the drawn texture and UV scale directly and leaves any texture's list.
    void SetTextureWithScale(TextureID textureID, float uvScaleX, float uvScaleY);

    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetPivot(float x, float y);
    void SetRotation(float degrees);
    // Index 0-3: scale x, scale y, offset x, offset y.
    void SetScaleOffsetComponent(int index, float value);
    void SetMatrix(const float matrix[16]);
    void SetMatrixName(FastPropertyName name);
    void SetTexGen(int mode) { m_TexGen = mode; }
    void SetMipBias(float bias) { m_MipBias = bias; }
    void SetUVScale(float x, float y) { m_UVScale[0] = x; m_UVScale[1] = y; }
    void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }

    // The unit's state for a draw through the sheet (matrix properties are read through it).
    void PrepareData(FastPropertyName name, const PropertySheet* sheet, TexEnvData& out) const;

    TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    int GetActualDimension() const { return m_ActualDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    int GetTexGen() const { return m_TexGen; }
    const float* GetMatrix() const { return m_Matrix; }
    FastPropertyName GetMatrixName() const { return m_MatrixName; }
    bool IsIdentityMatrix() const { return m_IdentityMatrix; }
    float GetScale(int i) const { return m_Scale[i]; }
    float GetOffset(int i) const { return m_Offset[i]; }
    float GetRotation() const { return m_Rotation; }
    float GetUVScale(int i) const { return m_UVScale[i]; }
    float GetMipBias() const { return m_MipBias; }
    FastPropertyName GetDefaultTextureName() const { return m_DefaultTextureName; }
    bool IsLinkedToTexture() const { return m_TextureUser.IsInList(); }

private:
    void UpdateMatrix();

    int m_ActualDimension;
    int m_DeclaredDimension;
    TextureID m_TextureID;
    TextureID m_EffectiveTextureID;
    ListNode<TexEnv> m_TextureUser;
    float m_UVScale[2];
    float m_MipBias;
    float m_Matrix[16];
    FastPropertyName m_MatrixName;
    float m_Scale[2];
    float m_Offset[2];
    float m_Pivot[2];
    float m_Rotation;
    bool m_IdentityMatrix;
    int m_TexGen;
    FastPropertyName m_DefaultTextureName;
};

// The static environment answering lookups that find nothing, for dimension codes 0..5.
const TexEnv& GetDefaultTexEnv(int dimension);
}  // namespace ShaderForm

// Binds the prepared texture to the unit and passes its transform, scale-offset and bias to the device.
void ApplyTexEnvData(int unit, const TexEnvData& data);
// False for a cube map without cube-map support and for a 3D texture without volume support.
bool IsTexEnvDimensionSupported(int dimension);
