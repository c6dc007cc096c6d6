// GUI elements without drawing: where a GUI texture's rectangle lands and how its bordered grid
// snaps, where a pixel-correct text anchors, and how the registry applies queued changes.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/TexEnv.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// Owns the objects its tests make: Make and MakeAsset record each one, and TearDown destroys them,
// so a test holds only references and must not delete them itself.
class GUIElementTest : public ::testing::Test
{
protected:
    // Fixes the window at 480 x 320, which every expected rectangle in the fixture's tests is
    // computed from; a position of 0.5, 0.5 lands at pixel 240, 160.
    void SetUp() override
    {
        RegisterCameraTestClassesOnce();
        GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320));
    }
    // Game objects go before assets, so a text is gone by the time the font and atlas it was given
    // are deleted.
    void TearDown() override
    {
        for (GameObject* go : m_Made)
            DestroyObjectNow(go, true);
        for (Object* object : m_Assets)
            Object::DestroyAndDelete(object);
    }
    // The className must name the component type T, because the queried component is dereferenced
    // at once.
    template <class T>
    T& Make(const char* className, const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject& go = CreateGameObjectWithComponents("Element", {className});
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetLocalPosition(position);
        go.QueryComponent<Transform>()->SetLocalScale(scale);
        return *go.QueryComponent<T>();
    }
    // Produces the object by class ID and resets it to defaults; further set-up, such as the
    // font's Awake call, is left to the test.
    template <class T>
    T& MakeAsset()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        object->Reset();
        m_Assets.push_back(object);
        return *object;
    }

    std::vector<GameObject*> m_Made;
    std::vector<Object*> m_Assets;
};
}  // namespace

// Scale gives a size centred on the position, and the inset is then added in pixels. In the first
// case 0.5 * 480 = 240 wide, starting at 240 - 120 = 120. With zero scale only the inset counts:
// 240 - 32 = 208. The last case shows y growing upwards, 320 - 20 = 300.
TEST_F(GUIElementTest, GUITextureRectanglesComeFromPositionScaleAndInset)
{
    struct Case
    {
        Vector3f position, scale;
        Rectf inset, expected;
    } cases[] = {
        {Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1), Rectf(0, 0, 0, 0), Rectf(120, 80, 240, 160)},
        {Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1), Rectf(-32, -32, 64, 64), Rectf(208, 128, 64, 64)},
        {Vector3f(0, 1, 0), Vector3f(0, 0, 1), Rectf(10, -20, 30, 20), Rectf(10, 300, 30, 20)},
    };
    for (const Case& c : cases)
    {
        GUITexture& texture = Make<GUITexture>("GUITexture", c.position, c.scale);
        texture.SetPixelInset(c.inset);
        EXPECT_EQ(c.expected, texture.GetScreenRect(nullptr))
            << c.expected.x << ", " << c.expected.y << ", " << c.expected.width << ", " << c.expected.height;
    }
}

TEST(GUITextureGrid, CornersSnapToPixelsAndBordersKeepTheirSize)
{
    GUITextureVertex vertices[16];
    uint16_t indices[54];
    const ColorRGBA32 white(255, 255, 255, 255);
    // The left edge 10.5 rounds up to 11 and the bottom 10.49 down to 10. Borders are 10 pixels at
    // the sides and 4 at top and bottom, so the inner columns fall at 11 + 10 = 21 and 211 - 10 =
    // 201, and the inner rows at 14 and 106.
    BuildBorderedQuads(Rectf(10.5f, 10.49f, 200, 100), 64, 32, 10, 10, 4, 4, white, vertices, indices);
    EXPECT_FLOAT_EQ(11.0f, vertices[0].x);
    EXPECT_FLOAT_EQ(10.0f, vertices[0].y);
    const float xs[4] = {11, 21, 201, 211}, us[4] = {0, 10 / 64.0f, 54 / 64.0f, 1};
    const float ys[4] = {10, 14, 106, 110}, vs[4] = {0, 4 / 32.0f, 28 / 32.0f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& v = vertices[4 * row + column];
            EXPECT_FLOAT_EQ(xs[column], v.x);
            EXPECT_FLOAT_EQ(ys[row], v.y);
            EXPECT_FLOAT_EQ(us[column], v.u);
            EXPECT_FLOAT_EQ(vs[row], v.v);
        }
    // Quad (1, 2): k = 6.
    const uint16_t middleRight[6] = {6, 10, 7, 7, 10, 11};
    // Vertices run four to a row, so k = 4 * 1 + 2. Quads run three to a row, making this one
    // number 3 * 1 + 2 = 5, with its six indices starting at 30.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(middleRight[i], indices[5 * 6 + i]);
}

TEST_F(GUIElementTest, PixelCorrectTextAnchorsOnWholePixels)
{
    Texture2D& atlas = MakeAsset<Texture2D>();
    ASSERT_TRUE(atlas.InitTexture(256, 256, kTexFormatAlpha8));
    Font& font = MakeAsset<Font>();
    font.SetGrid(32, 16, 16);
    font.SetTexture(&atlas);
    font.SetLineSpacing(1.0f);
    font.Awake(1);
    // The anchor is rounded after the offset is added: 240.4 falls back to 240, while 240.6 moves
    // on to 241.
    struct Case
    {
        Vector2f offset;
        float left, top;
    } cases[] = {{Vector2f(0, 0), 240, 160}, {Vector2f(0.4f, 0.4f), 240, 160}, {Vector2f(0.6f, 0.6f), 241, 161}};
    for (const Case& c : cases)
    {
        GUIText& text = Make<GUIText>("GUIText", Vector3f(0.5f, 0.5f, 0));
        text.SetFont(&font);
        text.SetText("AB");
        text.SetPixelOffset(c.offset);
        // Two 16-pixel cells hanging below the anchor (upper left).
        EXPECT_EQ(Rectf(c.left, c.top - 16, 32, 16), text.GetScreenRect(nullptr)) << c.offset.x;
    }
    // A text that was never given a string yields an all-zero rectangle, not an empty one at its
    // anchor.
    GUIText& empty = Make<GUIText>("GUIText", Vector3f(0.5f, 0.5f, 0));
    empty.SetFont(&font);
    EXPECT_EQ(Rectf(0, 0, 0, 0), empty.GetScreenRect(nullptr));
}

TEST(GUIElementRegistry, QueuedChangesApplyInOrderAndOnlyWhenAsked)
{
    GUIElementRegistry registry;
    registry.QueueAdd(7);
    registry.QueueAdd(3);
    registry.QueueAdd(9);
    registry.QueueRemove(9);  // enabled and disabled in one frame: not drawn
    // Adding 3 twice must leave one entry, and removing 11, which was never added, must do no
    // harm. The result comes out as 3, 7 although 7 was queued first.
    registry.QueueAdd(3);
    registry.QueueRemove(11);
    EXPECT_TRUE(registry.GetElements().empty());
    registry.ApplyPending();
    EXPECT_EQ((std::vector<int>{3, 7}), registry.GetElements());
    EXPECT_EQ(0u, registry.GetPendingCount());
}

TEST(GUITextureSheet, NonPowerOfTwoTexturesScaleMainTexByDataOverDeviceSize)
{
    RegisterCameraTestClassesOnce();
    // Declared ahead of the loop so that the device outlives each texture, which is uploaded and
    // destroyed within its own pass.
    HeadlessGfx gfx(2, CreateGfxDeviceGLES20);
    if (!gfx.IsValid())
        GTEST_SKIP() << "no OpenGL ES context";
    // One width that is not a power of two and one that is; the height of 60 is not in either
    // case. On a device texture 128 wide, the data's share is 100 / 128 = 0.78 or exactly 1,
    // before the texture's own UV scale.
    for (int side : {100, 128})
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(side, 60, kTexFormatRGB24));
        texture->UploadTexture(false);
        ShaderForm::PropertySheet sheet;
        ApplyMainTexture(sheet, texture);
        const ShaderForm::TexEnv* env = sheet.FindTexEnv(FastPropertyName("_MainTex"));
        ASSERT_NE(nullptr, env);
        // A padded device texture shows only the data's share of it (never 0 from whole numbers).
        EXPECT_FLOAT_EQ(float(side) / float(texture->GetGLWidth()) * texture->GetUVScaleX(), env->GetUVScale(0)) << side;
        EXPECT_FLOAT_EQ(60.0f / float(texture->GetGLHeight()) * texture->GetUVScaleY(), env->GetUVScale(1)) << side;
        EXPECT_GT(env->GetUVScale(0), 0.5f);
        Object::DestroyAndDelete(texture);
    }
}
