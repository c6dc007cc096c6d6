#pragma once
// TextMesh: a string laid out as textured quads in its game object's space, kept in a mesh of its
// own that the game object's mesh renderer draws with the font's material. The mesh is rebuilt on
// every awake of an active text mesh and whenever a font wakes outside loading; changing the text
// alone does not rebuild it. Made by code only: the class registry has no entry for it.

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

class Font;
class Mesh;

class TextMesh : public Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Component, 102)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextMesh(BaseAllocator* allocator);
    ~TextMesh() override;

    // A text mesh made and reset with a runtime instance ID (the class is not in the registry).
    static TextMesh* Create();

    void Reset() override;
    void Awake(int awakeMode) override;

    // Lays the text out again into the mesh and hands the mesh to the mesh renderer.
    void ApplyToMesh();
    // The font set, or the built-in font.
    Font* GetFont() const;
    // The generated mesh, made on first use.
    Mesh* GetMesh();
    // Rebuilds every text mesh (a font changed).
    static void RefreshAllTextMeshes();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetFont(Font* font) { m_Font = PPtr<Font>(font); }
    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetAlignment(int alignment) { m_Alignment = std::int16_t(alignment); }
    void SetAnchor(int anchor) { m_Anchor = std::int16_t(anchor); }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }

private:
    void SetupMeshRenderer();

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ;
    std::int16_t m_Alignment;
    std::int16_t m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    Mesh* m_Mesh;
};

DECLARE_REGISTER_CLASS(TextMesh);
