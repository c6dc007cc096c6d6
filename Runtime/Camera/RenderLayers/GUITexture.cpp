/*
 * Draws textures as screen rectangles whose border strips keep their pixel size while the middle
 * stretches. A GUITexture component computes its rectangle from the Transform and draws with the
 * built-in shader and its own property sheet, while DrawGUITexture draws at once with a material,
 * in y-down coordinates. Both write into a dynamic vertex buffer chunk, release it and then run
 * the passes. The component's sheet depends on texture size and mip limit, so RenderGUIElement
 * compares cached values and rebuilds it before drawing. GetGUITextureMaterial fills the shared
 * shader and material pointers.
 */
#include "Runtime/Camera/RenderLayers/GUITexture.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/TexEnv.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kGUITextureShaderName = "Internal-GUITexture.shader";
const uint32_t kGUITextureChannels = 1 | 4 | 8;  // position, colour, uv
const int kEditorSimpleMask = 0x800;
const int kHideAndDontSave = 13;

Shader* gShader = nullptr;
Material* gMaterial = nullptr;

// The vertex writers take the colour already converted, so callers run this first. The parameter
// is a copy, and the element's own colour stays as it was.
ColorRGBA32 DeviceColor(ColorRGBA32 color)
{
    if (gGraphicsCaps.needsColorSwap)
        std::swap(color.r, color.b);
    return color;
}

// Halves round up on both sides of zero (10.5 gives 11, -0.5 gives 0), so two rectangles sharing
// an edge snap it to the same pixel.
float SnapPixel(float value)
{
    return std::floor(value + 0.5f);
}

int EffectiveMipLimit(const Texture& texture)
{
    return texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
}

void WriteGridIndices(uint16_t* indices)
{
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // k is the cell's first corner and k + 4 the one in the next row. Row 1, column 2
            // gives k = 6 and the triangles 6, 10, 7 and 7, 10, 11; nine such cells make 54
            // indices.
            const uint16_t k = uint16_t(4 * row + column);
            const uint16_t quad[6] = {k, uint16_t(k + 4), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + 4),
                                      uint16_t(k + 5)};
            std::copy(quad, quad + 6, indices + n);
            n += 6;
        }
}

// WriteGridIndices relies on this 4 * row + column order. Rows follow ys, so the caller decides
// whether they run up or down the screen.
void WriteGrid(const float xs[4], const float ys[4], const float us[4], const float vs[4], ColorRGBA32 color,
               GUITextureVertex* vertices)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = GUITextureVertex{xs[column], ys[row], 0.0f, color, us[column], vs[row]};
}

// Draws the released chunk with every pass of subshader 0 of the material or shader.
void DrawChunkPasses(DynamicVBO& vbo, Material* material, Shader* shader, const ShaderForm::PropertySheet* sheet,
                     uint32_t triangles)
{
    // A material brings its own properties, so shader and sheet are ignored here; without one,
    // shader must not be null. A pass that returns no channels is skipped.
    if (material)
    {
        const int passes = material->GetPassCount();
        for (int i = 0; i < passes; ++i)
            if (const ChannelAssigns* channels = material->SetPass(i))
                vbo.DrawChunk(*channels, triangles);
        return;
    }
    const int passes = shader->GetPassCount(0);
    for (int i = 0; i < passes; ++i)
        if (const ChannelAssigns* channels = shader->SetPass(0, i, sheet))
            vbo.DrawChunk(*channels, triangles);
}
}  // namespace

// Also fills gShader, which the component's methods use directly, so they call this first. While
// the shader or the material is missing, the next call tries again.
Material* GetGUITextureMaterial()
{
    if (gMaterial)
        return gMaterial;
    gShader = static_cast<Shader*>(
        GetBuiltinResourceManager().GetBuiltinResource(Shader::GetClassIDStatic(), kGUITextureShaderName));
    if (!gShader)
        return nullptr;
    gMaterial = Material::CreateMaterial(gShader, kHideAndDontSave);
    return gMaterial;
}

void GUITexture::CleanupClass()
{
    gMaterial = nullptr;
    gShader = nullptr;
}

GUITexture::GUITexture(BaseAllocator* allocator)
    : GUIElement(allocator), m_LeftBorder(0), m_RightBorder(0), m_TopBorder(0), m_BottomBorder(0),
      m_Color(0.5f, 0.5f, 0.5f, 0.5f), m_PixelInset(0, 0, 0, 0), m_CachedWidth(0), m_CachedHeight(0),
      m_CachedMipLimit(Texture::GetMasterTextureLimit())
{
}

GUITexture::~GUITexture() = default;

void GUITexture::Reset()
{
    GUIElement::Reset();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kEditorSimpleMask);
    transfer.Transfer(m_Color, "m_Color", kEditorSimpleMask);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The sheet isn't serialized, so it is built from the loaded texture here. The cached size is
// still 0 on a new object, so the first draw of a non-empty texture builds it again with the real
// size.
void GUITexture::Awake(int awakeMode)
{
    GUIElement::Awake(awakeMode);
    SetupPropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    SetupPropertySheet();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    SetupPropertySheet();
}

Texture* GUITexture::GetTexture() const
{
    return m_Texture.Resolve();
}

void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void ApplyMainTexture(ShaderForm::PropertySheet& sheet, Texture* texture)
{
    static const FastPropertyName mainTex("_MainTex");
    sheet.SetTexture(mainTex, texture);
    if (!texture || texture->GetDimension() != kTexDim2D)
        return;
    const int dataWidth = texture->GetDataWidth(), dataHeight = texture->GetDataHeight();
    if (IsPowerOfTwo(unsigned(dataWidth)) && IsPowerOfTwo(unsigned(dataHeight)))
        return;
    ShaderForm::TexEnv* env = sheet.FindTexEnv(mainTex);
    if (!env)
        return;
    // The clamp keeps the shift counts below 32, from where shifting a 32-bit int is undefined.
    // Sizes are taken at the mip level in use because halving drops remainders: 101 texels in a
    // 128-wide texture at level 1 give 50 / 64 = 0.78125, not 101 / 128.
    const int d = std::min(EffectiveMipLimit(*texture), 31);
    const int gw = texture->GetGLWidth() >> d, gh = texture->GetGLHeight() >> d;
    // Floating point: the padded device texture is larger than the data.
    const float scaleX = (gw > 0 ? float(dataWidth >> d) / float(gw) : 1.0f) * texture->GetUVScaleX();
    const float scaleY = (gh > 0 ? float(dataHeight >> d) / float(gh) : 1.0f) * texture->GetUVScaleY();
    env->SetTextureWithScale(texture->GetUnscaledTextureID(), scaleX, scaleY);
}

// An early return keeps the previous sheet. The colour isn't stored in it: it travels in the
// vertices.
void GUITexture::SetupPropertySheet()
{
    // Without a texture there is nothing to draw, and no need for the built-in shader.
    Texture* texture = m_Texture.Resolve();
    if (!texture || !GetGUITextureMaterial() || !gShader)
        return;
    m_Sheet.reset(gShader->MakeProperties());
    if (!m_Sheet)
        return;
    // Uses the size cached at the last draw; if the texture's size now differs, RenderGUIElement
    // refreshes the cache and comes back here before drawing.
    if (texture->GetDimension() == kTexDim2D &&
        (!IsPowerOfTwo(unsigned(m_CachedWidth)) || !IsPowerOfTwo(unsigned(m_CachedHeight))))
        ApplyMainTexture(*m_Sheet, texture);
    else
        m_Sheet->SetTexture(FastPropertyName("_MainTex"), texture);
}

// Position is the centre and scale the size, both as fractions of base, and the inset then shifts
// the edges in pixels. On an 800-wide base, x 0.5 and scale 0.5 give 200 to 600; scale 0 with
// inset x -32 and width 64 gives 368 to 432. The result is relative to base's own corner, because
// base.x and base.y aren't used, and y runs upward.
Rectf GUITexture::ComputeScreenRect(const Rectf& base) const
{
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetLossyScale();
    }
    const float w = base.width, h = base.height;
    const float left = m_PixelInset.x + w * (p.x - 0.5f * s.x);
    const float right = m_PixelInset.x + m_PixelInset.width + w * (p.x + 0.5f * s.x);
    const float bottom = m_PixelInset.y + h * (p.y - 0.5f * s.y);
    const float top = m_PixelInset.y + m_PixelInset.height + h * (p.y + 0.5f * s.y);
    return Rectf(left, bottom, right - left, top - bottom);
}

Rectf GUITexture::GetScreenRect(Camera* camera)
{
    return ComputeScreenRect(camera ? camera->GetScreenViewportRect() : RenderManager::GetWindowRect());
}

void GUITexture::RenderGUIElement()
{
    Texture* texture = m_Texture.Resolve();
    if (!texture)
        return;
    const int mipLimit = EffectiveMipLimit(*texture);
    // A change in size or mip limit makes the texture scale in the sheet stale. The cache must be
    // updated before the call, because SetupPropertySheet reads it.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight ||
        mipLimit != m_CachedMipLimit || !m_Sheet)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipLimit = mipLimit;
        SetupPropertySheet();
    }
    const Rectf cam = GetCurrentCameraPixelRect();
    SavedDeviceMatrices saved;
    LoadPixelMatrix(Rectf(0, 0, cam.width, cam.height));
    DrawBordered(ComputeScreenRect(cam));
}

void BuildBorderedQuads(const Rectf& rect, int textureWidth, int textureHeight, int left, int right, int top,
                        int bottom, ColorRGBA32 color, GUITextureVertex* vertices, uint16_t* indices)
{
    // Edges are snapped, not the size: x 10.4 and width 100 give 10 and 110. With left and right
    // borders of 8 and a 64-wide texture, xs are 10, 18, 102, 110 and us are 0, 0.125, 0.875, 1,
    // so a border texel covers one pixel.
    const float x0 = SnapPixel(rect.x), x3 = SnapPixel(rect.x + rect.width);
    const float y0 = SnapPixel(rect.y), y3 = SnapPixel(rect.y + rect.height);
    const float xs[4] = {x0, x0 + float(left), x3 - float(right), x3};
    const float ys[4] = {y0, y0 + float(bottom), y3 - float(top), y3};
    const float dw = textureWidth > 0 ? float(textureWidth) : 1.0f, dh = textureHeight > 0 ? float(textureHeight) : 1.0f;
    const float us[4] = {0.0f, float(left) / dw, 1.0f - float(right) / dw, 1.0f};
    const float vs[4] = {0.0f, float(bottom) / dh, 1.0f - float(top) / dh, 1.0f};
    WriteGrid(xs, ys, us, vs, color, vertices);
    WriteGridIndices(indices);
}

void GUITexture::DrawBordered(const Rectf& rect)
{
    // Called for its side effect of filling gShader.
    GetGUITextureMaterial();
    Texture* texture = m_Texture.Resolve();
    if (!gShader || !m_Sheet || !texture)
        return;
    const ColorRGBA32 color = DeviceColor(ConvertColorToRGBA32(m_Color));
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // The grid has 16 vertices and 18 triangles even with zero borders; the border cells then have
    // no area.
    if (!vbo.GetChunk(kGUITextureChannels, 16, 54, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return;
    BuildBorderedQuads(rect, texture->GetDataWidth(), texture->GetDataHeight(), m_LeftBorder, m_RightBorder,
                       m_TopBorder, m_BottomBorder, color, static_cast<GUITextureVertex*>(vertices),
                       static_cast<uint16_t*>(indices));
    vbo.ReleaseChunk(16, 54);
    DrawChunkPasses(vbo, nullptr, gShader, m_Sheet.get(), 18);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Material* material)
{
    Material* guiMaterial = GetGUITextureMaterial();
    if (!texture)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    color = DeviceColor(color);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const bool bordered = left != 0 || right != 0 || top != 0 || bottom != 0;
    const uint32_t vertexCount = bordered ? 16 : 4, indexCount = bordered ? 54 : 6;
    void* vertexArea = nullptr;
    void* indexArea = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vertexArea,
                      &indexArea))
        return;
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(vertexArea);
    uint16_t* indices = static_cast<uint16_t*>(indexArea);
    const float x0 = SnapPixel(screenRect.x), x3 = SnapPixel(screenRect.x + screenRect.width);
    // With y down, ya is the upper edge and yb the lower. Vertices start at yb with the source's
    // lowest v, so the image stands upright and the corner order matches the y-up grid: for y 0
    // and height 50, row 0 lies at 50.
    const float ya = SnapPixel(screenRect.y), yb = SnapPixel(screenRect.y + screenRect.height);
    const float sx = sourceRect.x, sy = sourceRect.y, sw = sourceRect.width, sh = sourceRect.height;
    if (!bordered)
    {
        vertices[0] = GUITextureVertex{x0, yb, 0.0f, color, sx, sy};
        vertices[1] = GUITextureVertex{x3, yb, 0.0f, color, sx + sw, sy};
        vertices[2] = GUITextureVertex{x0, ya, 0.0f, color, sx, sy + sh};
        vertices[3] = GUITextureVertex{x3, ya, 0.0f, color, sx + sw, sy + sh};
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
    }
    else
    {
        // Borders are texels of the whole texture, so they are converted with its full size even
        // when sourceRect covers a part of it: 8 texels of 64 add 0.125 to sx.
        const float dw = std::max(1, texture->GetDataWidth()), dh = std::max(1, texture->GetDataHeight());
        const float xs[4] = {x0, x0 + float(left), x3 - float(right), x3};
        const float ys[4] = {yb, yb - float(bottom), ya + float(top), ya};
        const float us[4] = {sx, sx + float(left) / dw, sx + sw - float(right) / dw, sx + sw};
        const float vs[4] = {sy, sy + float(bottom) / dh, sy + sh - float(top) / dh, sy + sh};
        WriteGrid(xs, ys, us, vs, color, vertices);
        WriteGridIndices(indices);
    }
    vbo.ReleaseChunk(vertexCount, indexCount);
    Material* drawWith = material ? material : guiMaterial;
    // Tested after ReleaseChunk, so a chunk that was obtained is released even when nothing is
    // drawn.
    if (!drawWith)
        return;
    // Writes into the material itself, so a caller's material keeps this texture after the draw.
    ApplyMainTexture(drawWith->GetProperties(), texture);
    DrawChunkPasses(vbo, drawWith, nullptr, nullptr, bordered ? 18 : 2);
}

void DrawGUITextureFullRect(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                            ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), left, right, top, bottom, color, material);
}

// Zero borders select the four-vertex path.
void DrawGUITextureNoBorders(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

IMPLEMENT_CLASS_HAS_INIT(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)
