// Shaders and materials drawn on both devices: a data folder written with the serialized-file writer
// (a shader, a 2x2 point-filtered texture and a material) loaded on the main thread and on a loading
// thread, then drawn over the whole viewport; the error shader; a shader that needs separate alpha
// blend factors falling back on OpenGL ES 1.1; and the built-in textures.

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The quadrant centres read in DrawQuadrants, 16 and 48, are a quarter and three quarters of this
// size, so the two change together.
const int kSize = 64;

// Multiplies the texture by _Color in one fixed-function pass. The defaults matter as much as the
// combine: a material that sets neither property must draw white times (1, 1, 1, 1), which
// BuiltinTexturesAreBoundToTheirNames checks.
const char kTexturedShader[] =
    "Shader \"Test/Textured\" {\n"
    "Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) _MainTex (\"Base\", 2D) = \"white\" { } }\n"
    "SubShader { Pass { Cull Off ZTest Always ZWrite Off\n"
    "  SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } }\n"
    "}\n";

// 2x2 RGBA32, bottom row first: red, green / blue, white.
const uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
// Each colour channel has its own factor, so a lost tint or two swapped channels change the
// result. The white texel, for example, must come out as (0.5, 1, 0.25).
const ColorRGBAf kTint(0.5f, 1.0f, 0.25f, 1.0f);

// Works out on the CPU what the pass should draw for one texel, numbered in the order of kTexels.
// Alpha is simply 1, since the texels and the tint are all opaque.
RGBA8Pixel Tinted(int texel)
{
    const uint8_t* t = kTexels + texel * 4;
    return MakePixel(t[0] / 255.0f * kTint.r, t[1] / 255.0f * kTint.g, t[2] / 255.0f * kTint.b, 1.0f);
}

// The parameter chooses the device: 1 makes an OpenGL ES 1.1 device, any other value an OpenGL ES
// 2.0 one. Each test gets a fresh device and its own list of objects to delete.
class ShaderDrawingTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        RegisterEngineClassesOnce();
        m_Gfx.reset(new HeadlessGfx(GetParam(), GetParam() == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20,
                                    kSize, kSize));
        // Skipping here leaves out the test body, but GoogleTest still calls TearDown, so TearDown
        // also runs when nothing after this line was set up.
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES context";
        // Passes made for another device are not reused on this one.
        Shader::CleanupDefault();
        InitShaderForm();
        InitBuiltinTextures();
    }
    void TearDown() override
    {
        // Objects go first and the device last, so that textures, shaders and materials are
        // destroyed while the device they were made for still exists.
        m_Objects.reset();
        CleanupBuiltinTextures();
        Shader::CleanupDefault();
        m_Gfx.reset();
    }

    // Draws the material's first pass and reads the centres of the four quadrants.
    std::vector<RGBA8Pixel> DrawQuadrants(Material& material)
    {
        const float black[4] = {0, 0, 0, 1};
        // Opaque black is not an expected colour in any of these tests, so a draw that does
        // nothing cannot pass.
        m_Gfx->Device().Clear(kGfxClearAll, black, 1.0f, 0);
        const ChannelAssigns* channels = material.SetPass(0);
        // ASSERT_NE would need a function returning void. A missing pass is therefore recorded as
        // a failure, the draw is left out, and the cleared pixels are returned.
        EXPECT_NE(nullptr, channels);
        if (channels)
            DrawFullViewportQuad(m_Gfx->Device(), kSize, kSize, *channels);
        // The order is bottom left, bottom right, top left, top right, the same as in kTexels, so
        // index i here belongs to Tinted(i). Over a 64 pixel quad with UVs from 0 to 1, pixel 16
        // samples at 16.5 / 64 = 0.258, inside the first of two texels, and pixel 48 at 0.758,
        // inside the second.
        return {m_Gfx->ReadPixel(16, 16), m_Gfx->ReadPixel(48, 16), m_Gfx->ReadPixel(16, 48),
                m_Gfx->ReadPixel(48, 48)};
    }

    void ExpectTintedTexels(Material& material)
    {
        // A tolerance of 2 per comparison leaves room for rounding: a factor of 0.5 on 255 gives
        // 127.5, which has no exact 8-bit value.
        const std::vector<RGBA8Pixel> pixels = DrawQuadrants(material);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(PixelNear(Tinted(i), pixels[i], 2)) << "quadrant " << i << ": " << pixels[i] << " instead of "
                                                           << Tinted(i);
    }

    // Writes the shader, texture and material into the folder's "assets" and forgets them.
    void WriteFixture(ScopedDataFolder& folder)
    {
        // Local to this function on purpose: the originals are destroyed on return, so a later
        // lookup by instance ID has to read the file instead of finding them in memory.
        ScopedObjects objects;
        Shader* shader = objects.MakeShader(kTexturedShader);
        Texture2D* texture = objects.Make<Texture2D>();
        // A failed ASSERT returns from this helper only; the calling test carries on and fails at
        // its own checks.
        ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
        // The sizes agree: 2 * 2 pixels of 4 bytes are the 16 bytes of kTexels.
        std::memcpy(texture->GetRawImageData(), kTexels, sizeof(kTexels));
        // Point filtering gives every quadrant one flat texel colour, without blending between
        // neighbours.
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
        Material* material = Material::CreateMaterial(shader, 0);
        // CreateMaterial does not go through ScopedObjects::Make, so the material has to be
        // registered for deletion by hand.
        objects.Keep(material);
        material->SetColor(FastPropertyName("_Color"), kTint);
        material->SetTexture(FastPropertyName("_MainTex"), texture);

        SerializedFileWriter writer;
        // The tests find the objects by these local IDs: 1 is the shader, 2 the texture and 3 the
        // material. Renumbering them here breaks the lookups below.
        writer.AddObject(*shader, 1);
        writer.AddObject(*texture, 2);
        writer.AddObject(*material, 3);
        ASSERT_TRUE(writer.WriteToFile(folder.File("assets")));
    }

    std::unique_ptr<HeadlessGfx> m_Gfx;
    // Made together with the fixture, so the ScopedObjects constructor has registered the engine
    // classes before SetUp starts.
    std::unique_ptr<ScopedObjects> m_Objects{new ScopedObjects()};
};
}  // namespace

// Asks for the material alone. The tinted texels can only appear if its shader and texture were
// loaded through its references as well.
TEST_P(ShaderDrawingTest, ALoadedMaterialDrawsItsTexelsTimesItsColour)
{
    ScopedDataFolder folder("vemta-shader-draw");
    WriteFixture(folder);
    const int materialID = folder.Manager().GetInstanceIDFromPathAndFileID("assets", 3);
    Material* material = static_cast<Material*>(LoadObjectByInstanceID(materialID));
    ASSERT_NE(nullptr, material);
    ExpectTintedTexels(*material);
    // Everything read goes with the test, so that the next device reads the file afresh.
    for (int localID = 1; localID <= 3; ++localID)
        m_Objects->Keep(FindLoadedObject(folder.Manager().GetInstanceIDFromPathAndFileID("assets", localID)));
}

// Follows the threaded path step by step: the worker reads the objects, the main thread uploads
// the texture, and integration then makes the objects available to FindLoadedObject.
TEST_P(ShaderDrawingTest, AMaterialReadOnTheLoadingThreadDrawsTheSame)
{
    ScopedDataFolder folder("vemta-shader-thread");
    WriteFixture(folder);
    int ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = folder.Manager().GetInstanceIDFromPathAndFileID("assets", i + 1);
    // The thread is joined at once, so nothing runs at the same time as the main thread. What is
    // tested is the division of work between the threads, not races.
    std::thread loader([&]() { folder.Manager().LoadObjectsThreaded(ids, 3); });
    loader.join();
    // The worker leaves the texture's upload to be done later; one texture in the file means
    // exactly one pending upload.
    EXPECT_EQ(1, GetPendingTextureUploadCount());
    UploadPendingTextures();
    folder.Manager().IntegrateAllThreadedObjects();
    // FindLoadedObject is used instead of LoadObjectByInstanceID, so an object the worker failed
    // to deliver shows up as null.
    Texture2D* texture = static_cast<Texture2D*>(FindLoadedObject(ids[1]));
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->IsUploaded());
    Material* material = static_cast<Material*>(FindLoadedObject(ids[2]));
    ASSERT_NE(nullptr, material);
    for (int id : ids)
        m_Objects->Keep(FindLoadedObject(id));
    ExpectTintedTexels(*material);
}

TEST_P(ShaderDrawingTest, AShaderThatFailsToParseDrawsMagenta)
{
    // Has to be open before MakeShader, which parses the text immediately and logs the error then.
    ScopedLogCapture log;
    Shader* shader = m_Objects->MakeShader("Shader \"Broken\" { SubShader { Pass { Blend Sideways } } }");
    EXPECT_TRUE(log.Contains("Shader 'Broken': Parse error: syntax error (line 1)"));
    // The parse error still leaves a shader object that a material can use; its pass is the
    // magenta one checked below.
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects->Keep(material);
    for (const RGBA8Pixel& pixel : DrawQuadrants(*material))
        EXPECT_TRUE(PixelNear(MakePixel(1, 0, 1, 1), pixel, 1)) << pixel;
}

TEST_P(ShaderDrawingTest, SeparateAlphaFactorsFallBackWhereTheDeviceLacksThem)
{
    // Lets the Fallback line find a shader by name. The table is filled before the second shader
    // is made, because MakeShader parses the text that names "Test/Blue".
    ScopedScriptMapper mapper;
    Shader* fallback = m_Objects->MakeShader(
        "Shader \"Test/Blue\" { SubShader { Pass { Cull Off ZTest Always Color (0, 0, 1, 1) } } }");
    mapper.SetShaders({{fallback, "Test/Blue"}});
    Shader* shader = m_Objects->MakeShader(
        "Shader \"Test/SeparateAlpha\" { SubShader { Pass { Cull Off ZTest Always Color (0, 1, 0, 1) "
        "Blend One Zero, Zero One } } Fallback \"Test/Blue\" }");
    // Holds on both devices: on OpenGL ES 1.1 it is the fallback that makes the shader usable.
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects->Keep(material);
    // Blue proves the fallback was taken, green that the shader's own pass ran. "One Zero, Zero
    // One" takes colour from the source and alpha from the target, and the target was cleared to
    // alpha 1, so both cases expect an opaque pixel.
    const RGBA8Pixel expected = GetParam() == 1 ? MakePixel(0, 0, 1, 1) : MakePixel(0, 1, 0, 1);
    const RGBA8Pixel pixel = DrawQuadrants(*material)[0];
    EXPECT_TRUE(PixelNear(expected, pixel, 1)) << pixel;
}

// A material applies its shader's pass as the shader is now, however often it applied it before.
TEST_P(ShaderDrawingTest, AMaterialDrawsTheCurrentPassOfItsShader)
{
    // Builds the text of a shader that fills the viewport with one colour, so the pixel read back
    // tells which text is in force.
    const auto solid = [](const char* name, const char* colour) {
        return std::string("Shader \"") + name + "\" { SubShader { Pass { Cull Off ZTest Always Color (" + colour +
               ") } } }";
    };
    Shader* shader = m_Objects->MakeShader(solid("Test/Red", "1, 0, 0, 1"));
    Shader* other = m_Objects->MakeShader(solid("Test/Green", "0, 1, 0, 1"));
    // This one material is kept through all steps, so anything it remembers from an earlier pass
    // would show as an old colour.
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects->Keep(material);
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        RGBA8Pixel expected;
    };
    // The steps build on each other and cannot be reordered: parsing every shader again must still
    // give blue, because the text replaced in the step before stays in place.
    const Step steps[] = {
        {"none", [] {}, MakePixel(1, 0, 0, 1)},
        {"text replaced", [&] { shader->SetScript(solid("Test/Blue", "0, 0, 1, 1"), true); }, MakePixel(0, 0, 1, 1)},
        {"every shader parsed again", [] { Shader::ReloadAllShaders(); }, MakePixel(0, 0, 1, 1)},
        {"another shader", [&] { material->SetShader(other); }, MakePixel(0, 1, 0, 1)},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // The second draw repeats SetPass with nothing changed in between, so a pass applied again
        // is checked as well as one applied first after a change.
        for (int draw = 0; draw < 2; ++draw)
        {
            const RGBA8Pixel pixel = DrawQuadrants(*material)[0];
            EXPECT_TRUE(PixelNear(step.expected, pixel, 1)) << "after change: " << step.change << ", " << pixel;
        }
    }
}

TEST_P(ShaderDrawingTest, BuiltinTexturesAreBoundToTheirNames)
{
    BuiltinShaderParamValues& builtins = m_Gfx->Device().GetBuiltinParamValues();
    Texture2D* white = GetBuiltinWhiteTexture();
    ASSERT_NE(nullptr, white);
    EXPECT_EQ(white->GetTextureID(), builtins.GetTexEnv(0).GetTextureID());
    // Both spellings must be known names and lead to the same texture; they need not share an
    // index.
    int gray = -1, grey = -1;
    ASSERT_TRUE(FindBuiltinTexEnvParam("gray", &gray) && FindBuiltinTexEnvParam("grey", &grey));
    EXPECT_EQ(builtins.GetTexEnv(gray).GetTextureID(), builtins.GetTexEnv(grey).GetTextureID());
    EXPECT_EQ(0.25f, builtins.GetVector(kShaderVecFirstTexelSize)[0]);
    EXPECT_EQ(GetDefaultTextureIDForDimension(kTexDim2D), GetDefaultTextureIDForDimension(kTexDimAny));
    EXPECT_NE(0, GetDefaultTextureIDForDimension(kTexDim2D));
    EXPECT_EQ(builtins.GetTexEnv(1).GetTextureID(), GetBuiltinBlackTextureID());

    Texture2D* halo = GetBuiltinHaloTexture();
    ASSERT_NE(nullptr, halo);
    const uint8_t* haloPixels = halo->GetRawImageData();
    // The halo is 64 pixels wide with one byte each, so this is row 32, column 16. Along that
    // middle row the value rises from 0 at the left edge through 191 halfway to 255 at the centre.
    EXPECT_EQ(191, haloPixels[32 * 64 + 16]);
    EXPECT_EQ(0, haloPixels[32 * 64 + 0]);
    EXPECT_EQ(255, haloPixels[32 * 64 + 32]);
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(255, attenuation->GetRawImageData()[0]);
    EXPECT_EQ(kTexWrapClamp, attenuation->GetSettings().m_WrapMode);

    // A second InitBuiltinTextures must keep the existing texture, since its ID is already bound
    // to the built-in names.
    const TextureID before = white->GetTextureID();
    InitBuiltinTextures();
    EXPECT_EQ(before, GetBuiltinWhiteTexture()->GetTextureID());

    // A material whose texture property names "white" and holds no texture draws white.
    Shader* shader = m_Objects->MakeShader(kTexturedShader);
    // Neither SetColor nor SetTexture is called, so the result comes from the property defaults in
    // kTexturedShader alone.
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects->Keep(material);
    for (const RGBA8Pixel& pixel : DrawQuadrants(*material))
        EXPECT_TRUE(PixelNear(MakePixel(1, 1, 1, 1), pixel, 1)) << pixel;
}

// The values are also what SetUp and the fallback test compare with 1, and the name generator
// turns them into GLES1 and GLES2.
INSTANTIATE_TEST_SUITE_P(Devices, ShaderDrawingTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "GLES" + std::to_string(info.param); });

// Checks the functions directly, without a device. The halo points are those read from the texture
// in BuiltinTexturesAreBoundToTheirNames, so a failure there alone points at filling the texture,
// not at the formula.
TEST(BuiltinTextureValues, HaloRampAndAttenuationFollowTheirFormulas)
{
    EXPECT_EQ(191, HaloFalloffAlpha(16, 32, 64, 64));
    EXPECT_EQ(0, HaloFalloffAlpha(0, 32, 64, 64));
    EXPECT_EQ(255, HaloFalloffAlpha(32, 32, 64, 64));
    EXPECT_FLOAT_EQ(1.0f / 13.5f, LightAttenuateNormalized(0.5f));
    EXPECT_NEAR(0.0232f, LightAttenuateNormalized(0.82f), 1e-4f);
    // Beyond a normalized distance of 1 the result must be exactly 0, hence no tolerance.
    EXPECT_EQ(0.0f, LightAttenuateNormalized(1.2f));
    EXPECT_EQ(255, AttenuationRampAlpha(0));
}

// Runs without the fixture, so it registers the engine classes itself. The callback stores the
// column number in all four bytes of a pixel.
TEST(BuiltinTextureValues, TheRampHoldsItsColumnInEveryChannel)
{
    RegisterEngineClassesOnce();
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kTexFormatRGBA32, [](uint8_t* pixel, int x, int, int, int) {
        std::memset(pixel, x, 4);
    });
    ASSERT_NE(nullptr, ramp);
    // Second row, column 200: (256 + 200) * 4 = byte 1824, where each channel must hold 200, which
    // is 0xC8.
    const uint8_t* pixel = ramp->GetRawImageData() + (1 * 256 + 200) * 4;
    EXPECT_EQ(0, std::memcmp(pixel, "\xC8\xC8\xC8\xC8", 4));
    EXPECT_EQ(13u, ramp->GetHideFlags());

    // A size that is not a power of two is filled over its own pixels only.
    Texture2D* odd = CreateBuiltinTexture2D(3, 5, kTexFormatAlpha8, [](uint8_t* pixel, int x, int y, int, int) {
        *pixel = uint8_t(y * 3 + x);
    });
    // The last pixel, x 2 and y 4, holds 4 * 3 + 2 = 14 and sits at byte 14, so the rows follow
    // each other without padding.
    EXPECT_EQ(14, odd->GetRawImageData()[14]);
    // CreateBuiltinTexture2D hands over textures that no ScopedObjects list knows, so the test
    // deletes them itself.
    Object::DestroyAndDelete(ramp);
    Object::DestroyAndDelete(odd);
}
