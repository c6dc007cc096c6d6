#pragma once
// GUIText: a string drawn on the screen at the viewport position of its Transform, pixel-exact in
// the font's own size (pixel correct) or scaled by the Transform. The layout is the text mesh
// generator's, redone at every draw into the device's dynamic vertex buffer.

#include <string>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeMacros.h"

class Font;
class Material;
class TextMeshGenerator;

class GUIText : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUIText, GUIElement, 132)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUIText(BaseAllocator* allocator);

    void Reset() override;
    void RenderGUIElement() override;
    Rectf GetScreenRect(Camera* camera) override;

    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetText() const { return m_Text; }
    Font* GetFont() const;
    void SetFont(Font* font);
    void SetMaterial(Material* material);
    // The font and material to draw with (built-in fallbacks); false when either is missing.
    bool GetFontAndMaterial(Font*& font, Material*& material) const;

    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }

private:
    void SetupGenerator(TextMeshGenerator& generator, Font& font) const;

    std::string m_Text;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    Vector2f m_PixelOffset;
    int m_FontSize;
    int m_FontStyle;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
};
