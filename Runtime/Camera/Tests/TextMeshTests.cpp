// Text meshes: the layout they hand the generator (character size by font kind, tab width), the
// mesh they keep (empty text, no renderer, rebuilt when a font wakes, overlong text refused), and
// glyphs drawn through a mesh renderer on both GL devices.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
class TextMeshTest : public DeviceCameraTest
{
protected:
    void SetUp() override { CameraTest::SetUp(); }

    // A 16 x 16 grid font from character 32 on a 256-pixel sheet: 'A' is lit in its left half
    // only, 'B' whole, everything else clear.
    Font& MakeGridFont()
    {
        Texture2D* sheet = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        m_Assets.push_back(sheet);
        sheet->Reset();
        sheet->InitTexture(256, 256, kTexFormatRGBA32);
        sheet->SetFilterMode(0);
        std::uint8_t* pixels = sheet->GetRawImageData();
        std::memset(pixels, 0, 256 * 256 * 4);
        // Cell rows count down from the top of the sheet; image rows count up from its bottom.
        auto fill = [&](int character, int litColumns) {
            const int cell = character - 32, left = (cell % 16) * 16, bottom = 256 - (cell / 16 + 1) * 16;
            for (int y = bottom; y < bottom + 16; ++y)
                std::memset(pixels + (y * 256 + left) * 4, 255, std::size_t(litColumns) * 4);
        };
        fill('A', 8);
        fill('B', 16);
        sheet->UploadTexture(true);
        Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
        m_Assets.push_back(font);
        font->Reset();
        font->SetGrid(32, 16, 16);
        font->SetTexture(sheet);
        font->SetLineSpacing(1.0f);
        font->Awake(1);
        return *font;
    }

    // A glyph-table font whose glyphs are 3 units wide (so 0.3 once scaled for text meshes).
    Font& MakeTableFont()
    {
        Font& font = MakeGridFont();
        font.SetGridFont(false);
        for (unsigned c = 32; c < 128; ++c)
        {
            CharacterInfo info;
            info.index = c - 32;
            info.width = 3.0f;
            info.vert = Rectf(0, 0, 3, -3);
            info.uv = Rectf(0, 0, 0.1f, 0.1f);
            font.GetCharacterRects().push_back(info);
        }
        font.Awake(1);
        return font;
    }

    TextMesh& MakeTextMesh(Font* font, const std::string& text, bool withRenderer = true)
    {
        GameObject& go = CreateGameObjectWithComponents("Text", withRenderer ? std::vector<std::string>{"MeshRenderer"}
                                                                               : std::vector<std::string>{});
        m_Made.push_back(&go);
        TextMesh* textMesh = TextMesh::Create();
        textMesh->SetFont(font);
        textMesh->SetText(text);
        go.AddComponentInternal(*textMesh);
        return *textMesh;
    }

    // The left edge of the quad of the n-th character.
    static float Left(Mesh& mesh, int character) { return mesh.m_Vertices[std::size_t(character) * 4].x; }
};
}  // namespace

TEST_F(TextMeshTest, CharacterSizeDependsOnTheFontKindAndScalesTheTabStops)
{
    Font& grid = MakeGridFont();
    Font& table = MakeTableFont();
    const struct Case
    {
        Font* font;
        float characterSize, tabSize;
        float secondLeft;  // the glyph after the tab
    } cases[] = {
        {&grid, 1, 4, 4},        // grid glyphs are one unit; the tab character is one wide
        {&grid, 2, 4, 8},        // the tab stop grows with the characters
        {&grid, 1, 2, 2},
        {&table, 1, 4, 1.2f},    // glyph-table fonts lay out at a tenth: four 0.3-wide tab characters
    };
    for (const Case& c : cases)
    {
        TextMesh& textMesh = MakeTextMesh(c.font, "A\tB");
        textMesh.SetCharacterSize(c.characterSize);
        textMesh.SetTabSize(c.tabSize);
        textMesh.ApplyToMesh();
        Mesh& mesh = *textMesh.GetMesh();
        ASSERT_EQ(12u, mesh.GetVertexCount());
        EXPECT_NEAR(c.secondLeft, Left(mesh, 2), 1e-5f) << c.characterSize << " " << c.tabSize;
        EXPECT_EQ(2u * 6u, mesh.GetIndexCount());  // the tab has no quad
    }
}

TEST_F(TextMeshTest, TheMeshIsBuiltWithOrWithoutARendererAndEmptyTextGivesAnEmptySubMesh)
{
    Font& font = MakeGridFont();
    TextMesh& drawn = MakeTextMesh(&font, "AB");
    Mesh* mesh = drawn.GetMesh();
    EXPECT_EQ(8u, mesh->GetVertexCount());
    EXPECT_EQ(mesh, drawn.QueryComponent<MeshRenderer>()->GetSharedMesh().Resolve());
    // Two cells hanging below the pen from the upper-left anchor.
    EXPECT_TRUE(mesh->GetLocalAABB().GetCenter() == Vector3f(1.0f, -0.5f, 0.0f));
    EXPECT_TRUE(mesh->GetLocalAABB().GetExtent() == Vector3f(1.0f, 0.5f, 0.0f));

    TextMesh& alone = MakeTextMesh(&font, "ABC", false);
    EXPECT_EQ(12u, alone.GetMesh()->GetVertexCount());

    TextMesh& empty = MakeTextMesh(&font, "");
    empty.SetAnchor(4);
    empty.ApplyToMesh();
    Mesh& none = *empty.GetMesh();
    EXPECT_EQ(0u, none.GetVertexCount());
    ASSERT_EQ(1u, none.GetSubMeshCount());
    EXPECT_EQ(0u, none.GetSubMesh(0).indexCount);
    EXPECT_TRUE(none.GetLocalAABB().GetExtent() == Vector3f(0, 0, 0));
}

TEST_F(TextMeshTest, ANewTextShowsOnlyAfterAFontWakesOutsideLoading)
{
    Font& font = MakeGridFont();
    TextMesh& textMesh = MakeTextMesh(&font, "A");
    textMesh.SetText("ABC");
    EXPECT_EQ(4u, textMesh.GetMesh()->GetVertexCount());
    font.Awake(1);  // loading
    EXPECT_EQ(4u, textMesh.GetMesh()->GetVertexCount());
    font.Awake(0);
    EXPECT_EQ(12u, textMesh.GetMesh()->GetVertexCount());
}

TEST_F(TextMeshTest, TextsBeyondSixteenBitIndicesAreRefusedWithAnError)
{
    Font& font = MakeGridFont();
    ScopedLogCapture log;
    TextMesh& textMesh = MakeTextMesh(&font, std::string(16384, 'A'));
    EXPECT_TRUE(log.HasError("TextMesh text is too long to lay out"));
    EXPECT_EQ(0u, textMesh.GetMesh()->GetVertexCount());
    EXPECT_EQ(0u, textMesh.GetMesh()->GetIndexCount());
}

class TextMeshDevice : public TextMeshTest
{
protected:
    void SetUp() override { DeviceCameraTest::SetUp(); }
};

// "AB" at depth 5 through an orthographic camera of half-height 1 (160 pixels a unit), the text's
// upper-left corner at (-1, 0.5): 'A' covers pixels 80 to 240 across, lit in its left half only,
// and 'B' 240 to 400.
TEST_P(TextMeshDevice, GlyphCellsOfTheFontSheetAppearWhereTheQuadsLie)
{
    Font& font = MakeGridFont();
    TextMesh& textMesh = MakeTextMesh(&font, "AB");
    textMesh.QueryComponent<Transform>()->SetPosition(Vector3f(-1, 0.5f, 5));
    MeshRenderer& renderer = *textMesh.QueryComponent<MeshRenderer>();
    renderer.SetMaterial(MakeTexturedMaterial(font.GetTexture(), false)->GetInstanceID(), 0);
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    Renderer::ProcessPendingUpdates();
    RenderManager::RenderCameras();

    const struct
    {
        int x, y;
        bool lit;
    } probes[] = {
        {120, 160, true},   // left half of 'A'
        {200, 160, false},  // right half of 'A'
        {320, 160, true},   // 'B'
        {320, 250, false},  // above the line
        {320, 70, false},   // below it
        {440, 160, false},  // after the text
    };
    for (const auto& probe : probes)
    {
        const RGBA8Pixel p = m_Gfx->ReadPixel(probe.x, probe.y);
        const RGBA8Pixel expected = probe.lit ? RGBA8Pixel{255, 255, 255, 255} : RGBA8Pixel{0, 0, 0, 255};
        EXPECT_TRUE(PixelNear(RGBA8Pixel{p.r, p.g, p.b, 255}, expected, 3))
            << probe.x << ", " << probe.y << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, TextMeshDevice, ::testing::Values(1, 2));
