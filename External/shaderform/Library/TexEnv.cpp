/*
 * Keeps the state of one texture property, meaning the texture to draw and its UV transform, and
 * flattens it into a TexEnvData for drawing. The setters do the work early: assigning a texture
 * resolves the effective ID, and changing scale, offset, pivot or rotation rebuilds the matrix.
 * PrepareData then only reads this state, adds the last fallbacks and applies the UV scale. A node
 * in the texture's user list ties the environment to its texture, and the identity flag may be
 * true only while the matrix can be ignored.
 */
#include "External/shaderform/Library/TexEnv.h"

#include <cmath>
#include <cstring>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"

namespace
{
// The diagonal of a 4x4 matrix sits at 0, 5, 10 and 15; translation sits at 12 and 13.
void SetIdentity(float m[16])
{
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

bool NearlyZero(float v)
{
    return std::fabs(v) < 1e-6f;
}

// The drawn texture of a default-texture name: a built-in environment in the device, else the
// global sheet's environment of that name.
TextureID BorrowedTextureID(FastPropertyName defaultName)
{
    // Zero means there is nothing to borrow; PrepareData later replaces it with the host's default
    // texture.
    if (defaultName.index == -1)
        return 0;
    if (defaultName.IsBuiltinTexEnv())
    {
        const BuiltinShaderParamValues* builtins = ShaderForm::ActiveHost().GetBuiltinParamValues();
        return builtins ? builtins->GetTexEnv(defaultName.BuiltinIndex()).GetEffectiveTextureID() : 0;
    }
    // Takes the other environment's effective ID, which may itself be borrowed, so a chain of
    // names needs no recursion here.
    if (const ShaderForm::PropertySheet* global = ShaderForm::GetGlobalProperties())
        if (const ShaderForm::TexEnv* env = global->FindTexEnv(defaultName))
            return env->GetEffectiveTextureID();
    return 0;
}
}  // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return (dimension >= 0 && dimension <= 5) ? kNames[dimension] : "unknown";
}

namespace ShaderForm
{
// A declared dimension of "any" lets SetTexture accept every texture without a mismatch report.
TexEnv::TexEnv()
    : m_ActualDimension(kTexDimNone), m_DeclaredDimension(kTexDimAny), m_TextureID(0), m_EffectiveTextureID(0),
      m_TextureUser(this), m_UVScale{1, 1}, m_MipBias(0), m_Scale{1, 1}, m_Offset{0, 0}, m_Pivot{0, 0},
      m_Rotation(0), m_IdentityMatrix(true), m_TexGen(0)
{
    SetIdentity(m_Matrix);
}

TexEnv::TexEnv(int dimension) : TexEnv()
{
    m_ActualDimension = m_DeclaredDimension = dimension;
}

TexEnv::TexEnv(const ParserTextureDefault& parsed) : TexEnv()
{
    // The name is only stored here. The effective ID stays 0 until SetDescribedTexture resolves
    // it.
    m_DefaultTextureName.Init(parsed.defaultTextureName.c_str());
    if (!parsed.matrixName.empty())
    {
        m_MatrixName.Init(parsed.matrixName.c_str());
        // A named matrix is looked up at draw time, so its value cannot be assumed to be identity.
        m_IdentityMatrix = false;
    }
    m_TexGen = parsed.texGen;
    m_ActualDimension = m_DeclaredDimension = parsed.dimension;
}

// The list node is built anew for this object rather than copied, because it must point back to
// its own environment and hold its own links.
TexEnv::TexEnv(const TexEnv& other)
    : m_ActualDimension(other.m_ActualDimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_TextureID(other.m_TextureID), m_EffectiveTextureID(other.m_EffectiveTextureID), m_TextureUser(this),
      m_UVScale{other.m_UVScale[0], other.m_UVScale[1]}, m_MipBias(other.m_MipBias), m_MatrixName(other.m_MatrixName),
      m_Scale{other.m_Scale[0], other.m_Scale[1]}, m_Offset{other.m_Offset[0], other.m_Offset[1]},
      m_Pivot{other.m_Pivot[0], other.m_Pivot[1]}, m_Rotation(other.m_Rotation),
      m_IdentityMatrix(other.m_IdentityMatrix), m_TexGen(other.m_TexGen),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    std::memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    // The copy draws the same texture, so it joins the same user list, next to the source. Linking
    // changes the source node's pointers, hence the const_cast.
    if (other.m_TextureUser.IsInList())
        IntrusiveList::InsertBefore(const_cast<ListNode<TexEnv>&>(other.m_TextureUser), m_TextureUser);
}

// Drops both the named matrix and the local transform, but leaves the texture and its UV scale
// alone. This is where the identity flag becomes true again; the setters below only clear it.
void TexEnv::ResetTextureMatrix()
{
    m_MatrixName = FastPropertyName();
    SetIdentity(m_Matrix);
    m_IdentityMatrix = true;
    m_Scale[0] = m_Scale[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    m_Pivot[0] = m_Pivot[1] = 0.0f;
    m_Rotation = 0.0f;
}

void TexEnv::SetTextureInfo(TextureID textureID, int dimension, Texture* texture)
{
    TextureDescription described = texture ? ActiveHost().DescribeTexture(*texture) : TextureDescription();
    // The caller's ID and dimension override what the host described; UV scale, mip bias and user
    // list still come from the description.
    described.id = textureID;
    described.dimension = dimension;
    SetDescribedTexture(described);
}

void TexEnv::SetDescribedTexture(const TextureDescription& texture)
{
    m_TextureID = texture.id;
    // The fallback is resolved once, at assignment. A later change to the borrowed environment is
    // not seen until a texture is set here again.
    m_EffectiveTextureID = texture.id != 0 ? texture.id : BorrowedTextureID(m_DefaultTextureName);
    m_ActualDimension = texture.dimension;
    m_UVScale[0] = texture.uvScale[0];
    m_UVScale[1] = texture.uvScale[1];
    m_MipBias = texture.mipBias;
    // The node can sit in one list at a time, so it must leave the old texture's list before
    // joining the new one. Without a user list it stays unlinked.
    m_TextureUser.RemoveFromList();
    if (texture.users)
        texture.users->PushBack(m_TextureUser);
}

void TexEnv::SetTexture(Texture* texture, float* outTexelSize)
{
    if (!texture)
    {
        // Clearing returns early, so outTexelSize keeps whatever the caller had in it.
        SetTextureInfo(0, kTexDimNone, nullptr);
        return;
    }
    const TextureDescription described = ActiveHost().DescribeTexture(*texture);
    SetDescribedTexture(described);
    // The mismatch is reported after the assignment, so the texture stays set. A cubemap given to
    // a 2D property is such a case.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != described.dimension)
        ReportError(std::string("Error assigning ") + GetTextureDimensionName(described.dimension) +
                        " texture to " + GetTextureDimensionName(m_DeclaredDimension) +
                        " texture property: Dimensions must match",
                    __FILE__, __LINE__);
    if (outTexelSize)
        std::memcpy(outTexelSize, described.texelSize, sizeof(described.texelSize));
}

// Replaces only the drawn ID; m_TextureID and the dimension keep their values. Leaving the user
// list cuts the tie to the previously assigned texture.
void TexEnv::SetTextureWithScale(TextureID textureID, float uvScaleX, float uvScaleY)
{
    m_EffectiveTextureID = textureID;
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_MipBias = 0.0f;
    m_TextureUser.RemoveFromList();
}

// Rebuilds the whole matrix from scale, rotation, pivot and offset, so it overwrites one given to
// SetMatrix.
void TexEnv::UpdateMatrix()
{
    float c = 1.0f, s = 0.0f;
    if (m_Rotation != 0.0f)
    {
        const float radians = m_Rotation / 360.0f * 2.0f * 3.1415927f;
        s = std::sin(radians);
        c = std::cos(radians);
    }
    const float sx = m_Scale[0], sy = m_Scale[1];
    const float px = m_Pivot[0], py = m_Pivot[1];
    std::memset(m_Matrix, 0, sizeof(m_Matrix));
    m_Matrix[0] = sx * c;
    m_Matrix[1] = -(sx * s);
    m_Matrix[4] = sy * s;
    m_Matrix[5] = sy * c;
    // Translation is chosen so that the pivot lands on itself plus the offset. With scale 2, pivot
    // 0.5, no rotation and no offset, this gives 0.5 - 1 = -0.5, so u = 0.5 stays at 0.5 while u =
    // 1 goes to 1.5.
    m_Matrix[12] = px + m_Offset[0] - px * (sx * c) - py * (sy * s);
    m_Matrix[13] = py + m_Offset[1] + px * (sx * s) - py * (sy * c);
    m_Matrix[10] = 1.0f;
    m_Matrix[15] = 1.0f;
}

void TexEnv::SetScale(float x, float y)
{
    // Both values must be within the tolerance to snap to exactly 1; (1, 2) clears the flag.
    // Returning to 1 later does not restore it, which costs a shortcut but never gives a wrong
    // matrix.
    if (NearlyZero(x - 1.0f) && NearlyZero(y - 1.0f))
    {
        x = y = 1.0f;
    }
    else
    {
        m_IdentityMatrix = false;
    }
    m_Scale[0] = x;
    m_Scale[1] = y;
    UpdateMatrix();
}

void TexEnv::SetOffset(float x, float y)
{
    if (NearlyZero(x) && NearlyZero(y))
    {
        x = y = 0.0f;
    }
    else
    {
        m_IdentityMatrix = false;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    UpdateMatrix();
}

// The flag needs no change: with scale 1 and no rotation the pivot cancels out of the translation.
void TexEnv::SetPivot(float x, float y)
{
    m_Pivot[0] = x;
    m_Pivot[1] = y;
    UpdateMatrix();
}

void TexEnv::SetRotation(float degrees)
{
    m_Rotation = degrees;
    if (!NearlyZero(degrees))
        m_IdentityMatrix = false;
    UpdateMatrix();
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    // Indices 0 and 1 are the scale, 2 and 3 the offset; others are ignored.
    if (index < 0 || index > 3)
        return;
    m_IdentityMatrix = false;
    float* const components[4] = {&m_Scale[0], &m_Scale[1], &m_Offset[0], &m_Offset[1]};
    *components[index] = value;
    if (m_Rotation != 0.0f)
    {
        UpdateMatrix();
        return;
    }
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    // A name would win over the local matrix in PrepareData, so it has to go for this one to be
    // used.
    m_MatrixName = FastPropertyName();
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_IdentityMatrix = false;
}

void TexEnv::SetMatrixName(FastPropertyName name)
{
    m_MatrixName = name;
    m_IdentityMatrix = false;
}

void TexEnv::PrepareData(FastPropertyName name, const PropertySheet* sheet, TexEnvData& out) const
{
    out.textureID = m_EffectiveTextureID;
    out.dimension = m_ActualDimension;
    // Last step of the fallback: own texture, then borrowed, then the host's default for the
    // declared dimension.
    if (out.textureID == 0)
        out.textureID = ActiveHost().GetDefaultTextureID(m_DeclaredDimension);
    // Nothing binds as "none" or "any": the drawn texture (own, borrowed or default) is 2D then.
    if (out.dimension == kTexDimNone || out.dimension == kTexDimAny)
        out.dimension = kTexDim2D;
    out.name = name;

    if (m_MatrixName.index != -1)
    {
        Matrix4x4f matrix;
        if (sheet)
            matrix = sheet->GetMatrix(m_MatrixName);
        std::memcpy(out.matrix, matrix.GetPtr(), sizeof(out.matrix));
    }
    else
    {
        std::memcpy(out.matrix, m_Matrix, sizeof(out.matrix));
    }
    // Both conditions matter, since the flag describes the local matrix and a named one replaces
    // it.
    out.identityMatrix = m_IdentityMatrix && m_MatrixName.index == -1;
    out.scaleOffset[0] = m_Scale[0];
    out.scaleOffset[1] = m_Scale[1];
    out.scaleOffset[2] = m_Offset[0];
    out.scaleOffset[3] = m_Offset[1];
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Entries 0, 4, 8 and 12 produce u, and 1, 5, 9 and 13 produce v, so the UV scale applies
        // after the whole transform. Scale 2 and offset 0.25 with a UV scale of 0.5 give 1 and
        // 0.125. Only the output is changed, so repeated calls do not accumulate the factor.
        for (int i = 0; i < 4; ++i)
        {
            out.matrix[i * 4] *= m_UVScale[0];
            out.matrix[i * 4 + 1] *= m_UVScale[1];
        }
        out.scaleOffset[0] *= m_UVScale[0];
        out.scaleOffset[1] *= m_UVScale[1];
        out.identityMatrix = false;
    }
    out.texGen = m_TexGen;
    out.mipBias = m_MipBias;
}

const TexEnv& GetDefaultTexEnv(int dimension)
{
    static const TexEnv s_Defaults[6] = {TexEnv(0), TexEnv(1), TexEnv(2), TexEnv(3), TexEnv(4), TexEnv(5)};
    // The table position equals the dimension, and out-of-range values share the "any" entry. The
    // array is built on first use, and callers share its elements by const reference.
    return s_Defaults[(dimension >= 0 && dimension <= 5) ? dimension : kTexDimAny];
}
}  // namespace ShaderForm
