#pragma once
// GUITexture: a texture drawn as a screen-space rectangle placed by the Transform (position and
// scale are fractions of the viewport), with pixel borders that keep their size while the middle
// stretches. DrawGUITexture is the immediate textured-rectangle draw the GUI and scripts use.

#include <memory>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeMacros.h"

class Material;
class Texture;
namespace ShaderForm
{
class PropertySheet;
}

class GUITexture : public GUIElement
{
    REGISTER_DERIVED_CLASS(GUITexture, GUIElement, 131)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUITexture(BaseAllocator* allocator);
    ~GUITexture() override;

    static void InitializeClass() {}
    static void CleanupClass();

    void Reset() override;
    void Awake(int awakeMode) override;

    void RenderGUIElement() override;
    Rectf GetScreenRect(Camera* camera) override;
    Rectf ComputeScreenRect(const Rectf& base) const;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int left, int right, int top, int bottom);

private:
    void SetupPropertySheet();
    void DrawBordered(const Rectf& rect);

    int m_LeftBorder, m_RightBorder, m_TopBorder, m_BottomBorder;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    std::unique_ptr<ShaderForm::PropertySheet> m_Sheet;
    int m_CachedWidth, m_CachedHeight, m_CachedMipLimit;
};

// The material of the built-in GUI texture shader, made on first use; null without the shader.
Material* GetGUITextureMaterial();
// Sets _MainTex, scaling its coordinates for a non-power-of-two 2D texture padded on the device.
void ApplyMainTexture(ShaderForm::PropertySheet& sheet, Texture* texture);

// Immediate draws in GUI coordinates (y down; the caller sets up the matrices).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureFullRect(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                            int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureNoBorders(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);

// The vertex layout of GUI textures: position, colour, uv (24 bytes; channels 13).
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
// Writes the 4 x 4 bordered grid (16 vertices, 54 indices), snapped to whole pixels, rows upward.
void BuildBorderedQuads(const Rectf& rect, int textureWidth, int textureHeight, int left, int right, int top,
                        int bottom, ColorRGBA32 color, GUITextureVertex* vertices, uint16_t* indices);
