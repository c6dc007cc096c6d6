/*
 * Turns a string into a mesh of textured quads and hands that mesh to the mesh renderer on the
 * same game object. Settings are only stored by their setters; ApplyToMesh passes them to a
 * TextMeshGenerator and copies the result into the mesh. Awake starts this for an active
 * component, and the font code can start it for all live instances through a hook. A static list
 * of instances serves that hook, so the constructor and destructor must keep it exact.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include <algorithm>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const std::uint32_t kHideAndDontSave = 13;

// Live text meshes, for the font refresh (the registry cannot find an unregistered class).
std::vector<TextMesh*>& LiveTextMeshes()
{
    // A local static is built on first use, so the list exists even if a text mesh is made during
    // static initialisation.
    static std::vector<TextMesh*> meshes;
    return meshes;
}
}  // namespace

TextMesh::TextMesh(BaseAllocator* allocator)
    : Component(allocator),
      m_OffsetZ(0.0f),
      m_Alignment(0),
      m_Anchor(0),
      m_CharacterSize(1.0f),
      m_LineSpacing(1.0f),
      m_TabSize(4.0f),
      m_FontSize(0),
      m_FontStyle(0),
      m_Mesh(nullptr)
{
    LiveTextMeshes().push_back(this);
    // Each instance sets the same function again, which is harmless and means the hook is in place
    // as soon as one text mesh exists.
    SetFontRefreshTextMeshesHook(&TextMesh::RefreshAllTextMeshes);
}

TextMesh::~TextMesh()
{
    // The instance leaves the list first, so a refresh cannot reach a text mesh whose mesh is
    // gone. The generated mesh belongs to this object and is destroyed with it.
    std::vector<TextMesh*>& live = LiveTextMeshes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_Mesh)
        Object::DestroyAndDelete(m_Mesh);
}

// Produces the object directly and then gives it an instance ID as a separate step. It is reset
// but not woken, so nothing is laid out until the caller calls Awake or ApplyToMesh.
TextMesh* TextMesh::Create()
{
    TextMesh* textMesh = static_cast<TextMesh*>(PRODUCE(&GetDefaultAllocator(), 0));
    if (!textMesh)
        return nullptr;
    Object::AllocateAndAssignInstanceID(textMesh);
    textMesh->Reset();
    return textMesh;
}

// Restores the constructor's defaults. The generated mesh is kept and shows the old text until the
// next ApplyToMesh.
void TextMesh::Reset()
{
    Super::Reset();
    m_Text.clear();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0f;
    m_FontSize = 0;
    m_FontStyle = 0;
    m_Font = PPtr<Font>();
}

// The generated mesh is not stored, because Awake can rebuild it from these fields. The names and
// their order form the stored layout, so a change to either affects existing data.
template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Font, "m_Font");
}

void TextMesh::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if (IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// The mesh is made once and then refilled in place, so a renderer that holds it sees new text
// without being handed another one.
Mesh* TextMesh::GetMesh()
{
    if (!m_Mesh)
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        m_Mesh->Reset();
        m_Mesh->Awake(4);
        m_Mesh->SetHideFlags(kHideAndDontSave);
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

// Does not check whether the object is active, so a font refresh also updates inactive text
// meshes. With no mesh renderer the mesh is still built, but not handed on.
void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    TextMeshGenerator generator;
    Font* font = GetFont();
    generator.SetFont(font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(m_OffsetZ);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    generator.SetLineSpacing(m_LineSpacing);
    generator.SetFontSize(m_FontSize);
    generator.SetFontStyle(m_FontStyle);
    // Cell-sized units suit grid fonts; glyph-table fonts are measured in pixels.
    const float characterSize = font && !font->IsGridFont() ? m_CharacterSize * 0.1f : m_CharacterSize;
    generator.SetCharacterSize(characterSize);
    // The tab size counts space widths. With the default of 4 and a glyph-table space 10 pixels
    // wide, a tab is 4 * 10 * 0.1 = 4 units; without a font it is 0.
    generator.SetTabSize(m_TabSize * (font ? font->GetTabCharacterWidth() : 0.0f) * characterSize);

    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    mesh->Clear();
    // Must come before the buffers are sized. Emptying the text lets the rest run as usual and
    // leaves an empty mesh rather than the previous text.
    if (generator.IsTooLong())
    {
        ErrorStringObject("TextMesh text is too long to lay out", GetInstanceID());
        generator.SetText(std::string());
    }

    // Sized by the generator's own count (UTF-16 units), which bounds what it writes.
    const int n = generator.GetCharacterCount();
    // Each character can take one quad of 4 vertices and 6 indices, so "ab" reserves 8 and 12.
    // With 16-bit indices a mesh can address at most 65536 vertices, or 16384 quads.
    std::vector<TextVertex> vertices(std::size_t(4 * n));
    std::vector<std::uint16_t> indices(std::size_t(6 * n));
    int vertexCount = 0, indexCount = 0;
    Vector3f center(0, 0, 0), extents(0, 0, 0);
    generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, center, extents);

    // The generator reports how much it really wrote, which can be less than was reserved, so the
    // mesh is cut to that count.
    mesh->m_Vertices.resize(std::size_t(vertexCount));
    mesh->m_UV.resize(std::size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
    {
        mesh->m_Vertices[i] = vertices[i].position;
        mesh->m_UV[i] = vertices[i].uv;
    }
    mesh->SetBounds(AABB(center, extents));
    mesh->SetSubMeshCount(1);
    mesh->SetIndicesUInt16(indices.data(), unsigned(indexCount), 0, false);
    mesh->SetChannelsDirty(true, true);
}

void TextMesh::RefreshAllTextMeshes()
{
    // A rebuild may not add or remove text meshes, but iterate a copy all the same.
    const std::vector<TextMesh*> live = LiveTextMeshes();
    for (TextMesh* textMesh : live)
        textMesh->ApplyToMesh();
}

IMPLEMENT_CLASS(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)
