/*
 * Lays a string out into quads and draws it over the current camera, either at whole pixels or
 * scaled in viewport units. RenderGUIElement picks a font and material, configures a
 * TextMeshGenerator, lets it write straight into a dynamic vertex buffer chunk, then sets the
 * matrices and draws the shader's passes. GetScreenRect configures a generator the same way but
 * asks it for bounds and repeats the placement arithmetic on the CPU, so the two have to change
 * together. The built-in font stands in for a missing font or material.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kEditorSimpleMask = 0x800;
const uint32_t kTextChannels = 1 | 8;  // position, uv

// The built-in font, looked up until it loads; the material check runs once, at that lookup.
bool gBuiltinFontChecked = false;
bool gBuiltinFontHasMaterial = false;

// A font without a material is rejected at the first check; later calls return it, and
// GetFontAndMaterial then fails on the null material. The second message is therefore logged once,
// while a missing font is reported at each call.
Font* LookUpBuiltinFont()
{
    Font* font = GetBuiltinFont();
    if (!font)
    {
        LogString("Couldn't load default font!");
        return nullptr;
    }
    if (!gBuiltinFontChecked)
    {
        gBuiltinFontChecked = true;
        gBuiltinFontHasMaterial = font->GetMaterial() != nullptr;
        if (!gBuiltinFontHasMaterial)
        {
            LogString("Couldn't load default font material!");
            return nullptr;
        }
    }
    return font;
}
}  // namespace

GUIText::GUIText(BaseAllocator* allocator)
    : GUIElement(allocator), m_Alignment(0), m_Anchor(0), m_LineSpacing(1.0f), m_TabSize(4.0f),
      m_PixelCorrect(true), m_PixelOffset(0, 0), m_FontSize(0), m_FontStyle(0)
{
}

void GUIText::Reset()
{
    GUIElement::Reset();
    m_Text.clear();
    m_Alignment = m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
    m_FontSize = m_FontStyle = 0;
}

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kEditorSimpleMask);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kEditorSimpleMask);
    transfer.Transfer(m_Alignment, "m_Alignment", kEditorSimpleMask);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
}

// Can still return null when the built-in font isn't loaded, so callers test the result. Unlike
// GetFontAndMaterial it asks for no material, which measuring doesn't need.
Font* GUIText::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = PPtr<Material>(material);
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material) const
{
    font = m_Font.Resolve();
    material = m_Material.Resolve();
    // An explicit material wins over the font's own, and the built-in one comes last. With a
    // material set but no font, the built-in font is drawn with that material.
    if (!material && font)
        material = font->GetMaterial();
    if (!font || !material)
    {
        Font* builtin = LookUpBuiltinFont();
        if (!builtin)
        {
            font = nullptr;
            material = nullptr;
            return false;
        }
        if (!font)
            font = builtin;
        if (!material)
            material = builtin->GetMaterial();
    }
    return font && material;
}

void GUIText::SetupGenerator(TextMeshGenerator& generator, Font& font) const
{
    generator.SetFont(&font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(0.0f);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    // Scalable layout, drawn later at 0.05 per unit, uses characters a tenth the size; grid fonts
    // and pixel-correct text keep 1.
    generator.SetCharacterSize(!m_PixelCorrect && !font.IsGridFont() ? 0.1f : 1.0f);
    generator.SetLineSpacing(m_LineSpacing);
    // m_TabSize counts characters while the generator takes a width: 4 with a tab character 8 wide
    // gives 32.
    generator.SetTabSize(m_TabSize * font.GetTabCharacterWidth());
    generator.SetPixelCorrect(m_PixelCorrect);
    generator.SetFontSize(m_FontSize);
    generator.SetFontStyle(m_FontStyle);
}

void GUIText::RenderGUIElement()
{
    if (m_Text.empty())
        return;
    Font* font = nullptr;
    Material* material = nullptr;
    if (!GetFontAndMaterial(font, material))
        return;
    Shader* shader = material->GetShader();
    if (!shader)
        return;
    TextMeshGenerator generator;
    SetupGenerator(generator, *font);
    // Sixteen-bit indices at four vertices per unit can address 65536 / 4 = 16384 units at most,
    // and the chunk sizes below are multiples of the count, so over-long text is dropped before a
    // chunk is requested.
    if (generator.IsTooLong())
    {
        ErrorStringObject("GUIText text is too long to draw", GetInstanceID());
        return;
    }
    // The chunk holds what the generator can write: four vertices and six indices per UTF-16 unit.
    const int n = generator.GetCharacterCount();
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kTextChannels, uint32_t(4 * n), uint32_t(6 * n), DynamicVBO::kDrawIndexedTriangles, &vertices,
                      &indices))
        return;
    int vertexCount = 0, indexCount = 0;
    Vector3f center, extents;
    generator.Generate(static_cast<TextVertex*>(vertices), static_cast<uint16_t*>(indices), vertexCount, indexCount,
                       center, extents);
    // The chunk was reserved for the worst case; the counts Generate wrote keep the unwritten rest
    // out of the draw. This has to come before DrawChunk.
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));

    SavedDeviceMatrices saved;
    const Rectf cam = GetCurrentCameraPixelRect();
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetLossyScale();
    }
    Matrix4x4f view, scale;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0, 0, cam.width, cam.height));
        // Rounds the position to a whole pixel: a width of 801 at x 0.5 gives 400.5, plus 0.5 and
        // floored 401. A fractional position would blur glyphs drawn at their own size. The
        // Transform's scale plays no part in this mode.
        const float tx = std::floor(cam.width * p.x + m_PixelOffset.x + 0.5f);
        const float ty = std::floor(cam.height * p.y + m_PixelOffset.y + 0.5f);
        const float g = font->GetGridPixelScale();
        view.SetTranslate(Vector3f(tx, ty, 0.0f));
        scale.SetScale(Vector3f(1.0f / g, 1.0f / g, 1.0f));
    }
    else
    {
        GetGfxDevice().SetProjectionMatrix(GetOrthoMatrixForRect(Rectf(0, 0, 1, 1)).GetPtr());
        // The offset is in pixels while this projection spans 0 to 1, so 8 pixels on an 800-wide
        // camera become 0.01. An empty camera rectangle drops the offset instead of dividing by
        // zero.
        const float ox = cam.width != 0.0f ? m_PixelOffset.x / cam.width : 0.0f;
        const float oy = cam.height != 0.0f ? m_PixelOffset.y / cam.height : 0.0f;
        view.SetTranslate(Vector3f(p.x + ox, p.y + oy, 0.0f));
        scale.SetScale(Vector3f(0.05f * s.x, 0.05f * s.y, 1.0f));
    }
    // Translation times scale: the glyphs are scaled around their own origin first and then moved,
    // so the scale doesn't affect the position.
    view *= scale;
    GetGfxDevice().SetViewMatrix(view.GetPtr());
    const int passes = shader->GetPassCount(0);
    for (int i = 0; i < passes; ++i)
        if (const ChannelAssigns* channels = material->SetPassWithShader(i, shader, 0))
            vbo.DrawChunk(*channels, uint32_t(indexCount / 3));
}

Rectf GUIText::GetScreenRect(Camera* camera)
{
    Font* font = GetFont();
    if (m_Text.empty() || !font)
        return Rectf(0, 0, 0, 0);
    TextMeshGenerator generator;
    SetupGenerator(generator, *font);
    Vector3f c, e;
    generator.GetTextBounds(c, e);
    Vector3f p(0, 0, 0), s(1, 1, 1);
    if (Transform* transform = QueryComponent<Transform>())
    {
        p = transform->GetPosition();
        s = transform->GetLossyScale();
    }
    const Rectf& window = RenderManager::GetWindowRect();
    if (m_PixelCorrect)
    {
        const float g = font->GetGridPixelScale();
        const float cx = c.x / g + std::floor(window.width * p.x + m_PixelOffset.x + 0.5f);
        const float cy = c.y / g + std::floor(window.height * p.y + m_PixelOffset.y + 0.5f);
        const float ex = e.x / g, ey = e.y / g;
        // The generator gives a centre and half sizes: centre 120 and extent 20 become x 100 and
        // width 40.
        return Rectf(cx - ex, cy - ey, 2.0f * ex, 2.0f * ey);
    }
    const Rectf base = camera ? camera->GetScreenViewportRect() : window;
    const float cx = 0.05f * s.x * c.x + (base.width != 0.0f ? m_PixelOffset.x / base.width : 0.0f) + p.x;
    const float cy = 0.05f * s.y * c.y + (base.height != 0.0f ? m_PixelOffset.y / base.height : 0.0f) + p.y;
    const float ex = 0.05f * s.x * e.x, ey = 0.05f * s.y * e.y;
    return Rectf((cx - ex) * window.width, (cy - ey) * window.height, 2.0f * ex * window.width,
                 2.0f * ey * window.height);
}

IMPLEMENT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)
