// Property sheets and texture environments: the texture matrix against a double-precision
// reference, identity snapping, prepared unit data, layered lookups through built-in, own, borrowed,
// global and default values, kind checks, texture assignment with its dimension check, and copies.

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/LogCapture.h"

using ShaderForm::PropertySheet;
using ShaderForm::TexEnv;

namespace
{
// A texture of a given dimension and device name, without pixels.
class FakeTexture : public Texture
{
public:
    // The identifier is stored as given and no device texture is made. The texel size follows from
    // the sizes: the default 64 by 32 gives 1/64 and 1/32.
    FakeTexture(int dimension, TextureID id, int glWidth = 64, int glHeight = 32)
        : Texture(&GetDefaultAllocator()), m_Dimension(dimension), m_Width(glWidth), m_Height(glHeight)
    {
        m_TexID = id;
        SetTexelSize(1.0f / glWidth, 1.0f / glHeight);
    }
    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ReloadToGfxDevice() override {}

private:
    int m_Dimension, m_Width, m_Height;
};

// The texture matrix computed in double precision from the same placement.
void ReferenceMatrix(double sx, double sy, double ox, double oy, double px, double py, double degrees, double m[16])
{
    const double radians = degrees / 360.0 * 2.0 * M_PI;
    // Zero degrees bypasses the trigonometric functions, so unrotated cases use exactly 1 and 0.
    const double c = degrees == 0.0 ? 1.0 : std::cos(radians), s = degrees == 0.0 ? 0.0 : std::sin(radians);
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0;
    m[0] = sx * c;
    m[1] = -(sx * s);
    m[4] = sy * s;
    m[5] = sy * c;
    // The translation is pivot plus offset minus the scaled and rotated pivot, which keeps the
    // pivot in place when the offset is zero.
    m[12] = px + ox - px * (sx * c) - py * (sy * s);
    m[13] = py + oy + px * (sx * s) - py * (sy * c);
    m[10] = m[15] = 1.0;
}

// Starts the module but does not stop it, so the global sheet and its values carry over from test
// to test. Tests therefore use names of their own or remove what they set.
class ShaderFormModuleTest : public ::testing::Test
{
protected:
    void SetUp() override { InitShaderForm(); }
    // Valid only once SetUp has run, because there is no global sheet before the module is
    // started.
    PropertySheet& Global() { return *ShaderForm::GetGlobalProperties(); }
};
}  // namespace

TEST(TexEnvMatrix, MatchesTheDoublePrecisionReference)
{
    // Covers rotation about the centre, plain scale and offset, all of them mixed, a mirrored axis
    // with a negative angle, and a full turn, whose sine does not come out as exactly zero.
    struct Case
    {
        float sx, sy, ox, oy, px, py, degrees;
    } cases[] = {{1, 1, 0, 0, 0.5f, 0.5f, 90},  {2, 0.5f, 0.25f, -1, 0, 0, 0},   {1.5f, 3, 0.1f, 0.2f, 0.5f, 0.5f, 33},
                 {-1, 1, 0, 0, 0.25f, 0.75f, -120}, {1, 1, 0.3f, 0, 0.5f, 0.5f, 360}};
    for (const Case& c : cases)
    {
        TexEnv env;
        env.SetOffset(c.ox, c.oy);
        env.SetScale(c.sx, c.sy);
        env.SetPivot(c.px, c.py);
        env.SetRotation(c.degrees);
        double reference[16];
        ReferenceMatrix(c.sx, c.sy, c.ox, c.oy, c.px, c.py, c.degrees, reference);
        // The environment works in floats, so the comparison with the double-precision values
        // allows a small difference.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(reference[i], env.GetMatrix()[i], 2e-6) << "element " << i << " at " << c.degrees;
    }
}

TEST(TexEnvMatrix, NinetyDegreesAboutTheCentreKeepsTheCentre)
{
    TexEnv env;
    env.SetPivot(0.5f, 0.5f);
    env.SetRotation(90.0f);
    const float* m = env.GetMatrix();
    // The cosine of 90 degrees need not come out as exactly zero in floating point, so this
    // element gets a tolerance, while the two sine elements must be exact.
    EXPECT_NEAR(0.0f, m[0], 1e-6f);
    EXPECT_EQ(-1.0f, m[1]);
    EXPECT_EQ(1.0f, m[4]);
    // Sends the point (0.5, 0.5) through the matrix: x becomes 0 * 0.5 + 1 * 0.5 + 0, and y
    // becomes -1 * 0.5 + 0 * 0.5 + 1, so both are 0.5 again.
    EXPECT_NEAR(0.5f, m[0] * 0.5f + m[4] * 0.5f + m[12], 1e-6f);
    EXPECT_NEAR(0.5f, m[1] * 0.5f + m[5] * 0.5f + m[13], 1e-6f);
    EXPECT_FALSE(env.IsIdentityMatrix());
}

TEST(TexEnvMatrix, NearIdentityPlacementsSnapAndKeepTheIdentityFlag)
{
    TexEnv env;
    // Differences of 5e-7 are snapped to the exact value, whereas the 1e-5 used further down is
    // large enough to be kept.
    env.SetScale(1.0000005f, 1.0f);
    env.SetOffset(5e-7f, -5e-7f);
    env.SetRotation(0.0f);
    EXPECT_EQ(1.0f, env.GetScale(0));
    EXPECT_EQ(0.0f, env.GetOffset(0));
    EXPECT_TRUE(env.IsIdentityMatrix());
    env.SetScale(1.00001f, 1.0f);
    EXPECT_FALSE(env.IsIdentityMatrix());
}

TEST(TexEnvMatrix, ScaleOffsetComponentIgnoresThePivotWithoutRotation)
{
    // Two environments with the same pivot and offset, scaled through different calls to show
    // where the results part.
    TexEnv component, scaled;
    for (TexEnv* env : {&component, &scaled})
    {
        env->SetPivot(0.5f, 0.5f);
        env->SetOffset(0.125f, 0.0f);
    }
    // Component 0 is the horizontal scale. Set this way, the offset goes into the matrix as it is,
    // 0.125, with no pivot correction.
    component.SetScaleOffsetComponent(0, 2.0f);
    EXPECT_EQ(2.0f, component.GetMatrix()[0]);
    EXPECT_EQ(0.125f, component.GetMatrix()[12]);
    scaled.SetScale(2.0f, 1.0f);
    // SetScale does correct for the pivot: 0.5 + 0.125 - 0.5 * 2 = -0.375. The numbers are exact
    // in binary, so no tolerance is needed.
    EXPECT_EQ(0.5f + 0.125f - 1.0f, scaled.GetMatrix()[12]);
}

TEST(TexEnvPrepare, UVScaleFoldsIntoTheDataButNotTheEnvironment)
{
    TexEnv env(2);
    env.SetTextureInfo(7, 2, nullptr);
    env.SetOffset(0.5f, 0.5f);
    env.SetUVScale(0.5f, 0.25f);
    TexEnvData data;
    env.PrepareData(FastPropertyName("_PrepareTex"), nullptr, data);
    EXPECT_EQ(7, data.textureID);
    EXPECT_EQ(0.5f, data.matrix[0]);
    EXPECT_EQ(0.25f, data.matrix[5]);
    // The offset is scaled along with the axes: 0.5 * 0.5 = 0.25 here and 0.5 * 0.25 = 0.125 for
    // the other axis.
    EXPECT_EQ(0.25f, data.matrix[12]);
    EXPECT_EQ(0.125f, data.matrix[13]);
    EXPECT_EQ(0.5f, data.scaleOffset[0]);
    EXPECT_EQ(0.25f, data.scaleOffset[1]);
    EXPECT_FALSE(data.identityMatrix);
    // Folding happens in the prepared data only; writing it back would apply the scale again at
    // the next preparation.
    EXPECT_EQ(1.0f, env.GetMatrix()[0]);

    TexEnv plain(2);
    plain.SetTextureInfo(7, 2, nullptr);
    // Fills the same data as before, so the identity flag, false from the first environment, has
    // to be written anew.
    plain.PrepareData(FastPropertyName("_PrepareTex"), nullptr, data);
    EXPECT_TRUE(data.identityMatrix);
}

TEST_F(ShaderFormModuleTest, LookupsFallThroughOwnGlobalAndFallbackValues)
{
    const FastPropertyName own("_LayerOwn"), shared("_LayerShared"), missing("_LayerMissing");
    PropertySheet sheet;
    sheet.SetFloat(own, 1.0f);
    Global().SetFloat(own, 2.0f);
    Global().SetFloat(shared, 3.0f);
    // Uses the same name as the float above. The later read still gives 3, so floats and vectors
    // of one name are kept apart.
    Global().SetVector(shared, Vector4f(1, 2, 3, 4));
    EXPECT_EQ(1.0f, sheet.GetFloat(own));
    EXPECT_EQ(3.0f, sheet.GetFloat(shared));
    EXPECT_EQ(0.0f, sheet.GetFloat(missing));
    EXPECT_EQ(Vector4f(1, 2, 3, 4), sheet.GetVector(shared));
    EXPECT_EQ(Vector4f(), sheet.GetVector(missing));
    // A default matrix is the identity, which is also the answer for an unset name; floats and
    // vectors fall back to zero.
    const Matrix4x4f identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[i], sheet.GetMatrix(FastPropertyName())[i]);
    EXPECT_EQ(0.0f, sheet.GetFloat(FastPropertyName()));
}

// A pass evaluates its bound colour draw after draw: every change a sheet or the global sheet goes
// through between two evaluations shows in the next one, whatever the evaluation kept from before.
TEST_F(ShaderFormModuleTest, ABoundVectorFollowsEveryChangeOfItsSheetsBetweenEvaluations)
{
    const FastPropertyName color("_BoundTint");
    // Holds the name and no sheet; the sheet is handed in at each evaluation, and that is why
    // changing sheets can be tested at all.
    const ShaderForm::VectorValue bound(color);
    // Held by pointer so that steps can destroy the sheet and make another one during the test.
    std::unique_ptr<PropertySheet> sheet(new PropertySheet);
    PropertySheet other;
    other.SetVector(color, Vector4f(9, 9, 9, 9));
    // One change and the colour expected after it. The steps build on each other and cannot be
    // reordered.
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const PropertySheet* evaluatedWith;  // null: the current own sheet
        Vector4f expected;
    };
    // The functions capture by reference, so they act on whatever sheet is current when they run.
    // Setting one component on a sheet without its own value starts from zero, not from the global
    // colour: the result is (0, 3, 0, 0), and the global 0.25 is hidden.
    const Step steps[] = {
        {"own value", [&] { sheet->SetVector(color, Vector4f(1, 2, 3, 4)); }, nullptr, Vector4f(1, 2, 3, 4)},
        {"own value changed in place", [&] { sheet->SetVector(color, Vector4f(5, 6, 7, 8)); }, nullptr, Vector4f(5, 6, 7, 8)},
        {"another sheet", [] {}, &other, Vector4f(9, 9, 9, 9)},
        {"global value under the own one", [&] { Global().SetVector(color, Vector4f(0.5f, 0.5f, 0.5f, 1)); }, nullptr, Vector4f(5, 6, 7, 8)},
        {"own value removed", [&] { sheet->RemoveVector(color); }, nullptr, Vector4f(0.5f, 0.5f, 0.5f, 1)},
        {"global value changed", [&] { Global().SetVector(color, Vector4f(0.25f, 0, 0, 1)); }, nullptr, Vector4f(0.25f, 0, 0, 1)},
        {"own component shadows the global", [&] { sheet->SetVectorComponent(color, 1, 3.0f); }, nullptr, Vector4f(0, 3, 0, 0)},
        {"own removed, global removed", [&] { sheet->RemoveVector(color); Global().RemoveVector(color); }, nullptr, Vector4f()},
        {"own value again", [&] { sheet->SetVector(color, Vector4f(1, 1, 1, 1)); }, nullptr, Vector4f(1, 1, 1, 1)},
        // Freed first, so that the new sheet is likely to take the old one's place.
        {"sheet replaced by a copy of another", [&] { sheet.reset(); sheet.reset(new PropertySheet); sheet->CopyFrom(other); }, nullptr, Vector4f(9, 9, 9, 9)},
        {"sheet replaced by an empty one", [&] { sheet.reset(); sheet.reset(new PropertySheet); }, nullptr, Vector4f()},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // Chosen after the change is applied, because a step may have replaced the sheet and an
        // earlier pointer would be stale.
        const PropertySheet* with = step.evaluatedWith ? step.evaluatedWith : sheet.get();
        float out[4];
        bound.Evaluate(with, out);
        EXPECT_EQ(step.expected, Vector4f(out[0], out[1], out[2], out[3])) << step.change;
        // Twice: the second evaluation is the one that may reuse what the first found.
        bound.Evaluate(with, out);
        EXPECT_EQ(step.expected, Vector4f(out[0], out[1], out[2], out[3])) << step.change << " (again)";
    }
}

TEST_F(ShaderFormModuleTest, ABoundTextureThatDoesNotFitFallsThroughToTheGlobalThenTheDefault)
{
    // Must exist before the assignment below, which is where the mismatch is logged.
    ScopedLogCapture log;
    const FastPropertyName name("_MainTexLayer");
    FakeTexture cube(kTexDimCUBE, 41), flat(kTexDim2D, 42);
    PropertySheet sheet;
    sheet.SetTexEnv(name, TexEnv(kTexDim2D));
    sheet.SetTexture(name, &cube);
    EXPECT_TRUE(log.HasError("Error assigning cubemap texture to 2D texture property '_MainTexLayer': Dimensions must match"));
    // The mismatch is reported but the cubemap is assigned all the same; it is the lookup by
    // dimension that passes it over.
    EXPECT_EQ(41, sheet.FindTexEnv(name)->GetTextureID());
    // The own environment holds a cubemap and the global sheet has nothing under this name yet, so
    // a 2D request ends at the shared default environment itself.
    EXPECT_EQ(&ShaderForm::GetDefaultTexEnv(kTexDim2D), sheet.GetTexEnv(name, kTexDim2D));
    // The same environment is found when the request fits the cubemap or accepts any dimension.
    EXPECT_EQ(sheet.FindTexEnv(name), sheet.GetTexEnv(name, kTexDimCUBE));
    EXPECT_EQ(sheet.FindTexEnv(name), sheet.GetTexEnv(name, kTexDimAny));

    Global().SetTexture(name, &flat);
    EXPECT_EQ(42, sheet.GetTexEnv(name, kTexDim2D)->GetTextureID());
    // The global sheet outlives this test but the texture does not, so the assignment is undone.
    Global().SetTexture(name, nullptr);
}

TEST_F(ShaderFormModuleTest, TextureAssignmentWritesTheTexelSizeVector)
{
    const FastPropertyName name("_TexelTex");
    FakeTexture texture(kTexDim2D, 5, 128, 64);
    PropertySheet sheet;
    sheet.SetTexture(name, &texture);
    // The vector is stored under the texture's name with _TexelSize added: first one over width
    // and height, then width and height themselves.
    EXPECT_EQ(Vector4f(1.0f / 128, 1.0f / 64, 128, 64), sheet.GetVector(FastPropertyName("_TexelTex_TexelSize")));
    EXPECT_TRUE(texture.GetTexEnvUsers().Size() == 1);
    // The environment registered itself with the texture as a user, and through that link the new
    // scale reaches it without another assignment.
    texture.SetUVScale(0.5f, 1.0f);
    EXPECT_EQ(0.5f, sheet.FindTexEnv(name)->GetUVScale(0));
}

TEST_F(ShaderFormModuleTest, CopiesAreIndependentOfTheirSource)
{
    const FastPropertyName name("_CopyTex");
    FakeTexture texture(kTexDim2D, 9);
    PropertySheet source;
    source.SetTexture(name, &texture);
    source.SetFloat(FastPropertyName("_CopyFloat"), 4.0f);
    PropertySheet copy;
    copy.CopyFrom(source);
    // Changes the copy only; the source's matrix must still have scale 1 afterwards.
    copy.SetTextureScale(name, 3.0f, 3.0f);
    EXPECT_EQ(3.0f, copy.FindTexEnv(name)->GetMatrix()[0]);
    EXPECT_EQ(1.0f, source.FindTexEnv(name)->GetMatrix()[0]);
    EXPECT_EQ(4.0f, copy.GetFloat(FastPropertyName("_CopyFloat")));
    // The addresses must differ while the contents agree, so the copy has storage of its own.
    EXPECT_NE(source.FindTexelSize(name), copy.FindTexelSize(name));
    EXPECT_EQ(source.FindTexelSize(name)[0], copy.FindTexelSize(name)[0]);
    // Both environments follow the texture; destroying the source leaves the copy linked.
    EXPECT_EQ(2u, texture.GetTexEnvUsers().Size());
}

// Adds a windowless OpenGL ES 2.0 device, since the built-in values live in the device and not in
// a sheet.
class BuiltinLayerTest : public ShaderFormModuleTest
{
protected:
    void SetUp() override
    {
        ShaderFormModuleTest::SetUp();
        m_Gfx.reset(new HeadlessGfx(2, CreateGfxDeviceGLES20));
        // Without a context the test body is skipped, because Builtins would have no device to
        // read from.
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES 2.0 context";
    }
    void TearDown() override { m_Gfx.reset(); }
    // The reference belongs to the device and ends with it in TearDown.
    BuiltinShaderParamValues& Builtins() { return m_Gfx->Device().GetBuiltinParamValues(); }
    std::unique_ptr<HeadlessGfx> m_Gfx;
};

TEST_F(BuiltinLayerTest, BuiltinNamesReadTheDeviceValuesOfTheirOwnKindOnly)
{
    PropertySheet sheet;
    Builtins().SetVector(kShaderVecFirstTexelSize, 0.25f, 0.5f, 4, 2);
    // Matrix 4 is the one the name vemta_World2Shadow2 refers to, its index being 0x80000004.
    float* matrix = Builtins().GetMatrix(4);
    matrix[0] = 7.0f;
    EXPECT_EQ(Vector4f(0.25f, 0.5f, 4, 2), sheet.GetVector(FastPropertyName("white_TexelSize")));
    // Reading a built-in vector as a float gives its first component.
    EXPECT_EQ(0.25f, sheet.GetFloat(FastPropertyName("white_TexelSize")));
    EXPECT_EQ(7.0f, sheet.GetMatrix(FastPropertyName("vemta_World2Shadow2"))[0]);
    // A name of another kind gets the fallback, never a value from the wrong table.
    EXPECT_EQ(1.0f, sheet.GetMatrix(FastPropertyName("glstate_light3_attenuation"))[0]);
    EXPECT_EQ(0.0f, sheet.GetFloat(FastPropertyName("_World2Shadow2")));
    EXPECT_EQ(Vector4f(), sheet.GetVector(FastPropertyName("_HaloFalloff")));
    EXPECT_EQ(Vector4f(1, 0, 0, 0), sheet.GetVector(FastPropertyName("glstate_light2_position")));
}

TEST_F(BuiltinLayerTest, AnEmptyPropertyBorrowsFromItsDefaultTextureName)
{
    FakeTexture white(kTexDim2D, 77);
    // Texture slot 0 is the one named "white", so the property below can borrow from it by that
    // name.
    Builtins().GetTexEnv(0).SetTexture(&white);

    ShaderForm::ParserTextureDefault whiteDefault;
    whiteDefault.dimension = kTexDim2D;
    whiteDefault.defaultTextureName = "white";
    const FastPropertyName name("_BorrowTex");
    PropertySheet sheet;
    // The environment is made from the declared default alone and has no texture of its own.
    sheet.SetTexEnv(name, TexEnv(whiteDefault));
    EXPECT_EQ(77, sheet.GetTexEnv(name, kTexDim2D)->GetTextureID());

    // Assigned null, the environment itself borrows the white texture for drawing.
    TexEnv* env = sheet.SetTexture(name, nullptr);
    // Its own texture number stays 0; the borrowed one shows only as the effective number.
    EXPECT_EQ(0, env->GetTextureID());
    EXPECT_EQ(77, env->GetEffectiveTextureID());

    ShaderForm::ParserTextureDefault noDefault;
    const FastPropertyName bare("_BareTex");
    sheet.SetTexEnv(bare, TexEnv(noDefault));
    // Without a default name there is nothing to borrow, so the lookup ends at the shared 2D
    // default.
    EXPECT_EQ(&ShaderForm::GetDefaultTexEnv(kTexDim2D), sheet.GetTexEnv(bare, kTexDim2D));
    // The white texture is destroyed when this body ends, before TearDown removes the device, so
    // the slot must let go of it here.
    Builtins().GetTexEnv(0).SetTexture(nullptr);
}
