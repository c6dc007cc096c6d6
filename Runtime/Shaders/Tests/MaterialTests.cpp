// Materials: the run-time sheet built from the shader's defaults and the saved properties, setters
// that keep both forms in step, instantiated copies, the serialized form, and the property blocks
// of renderers.

#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MeshRendererPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// One colour, one texture and one float property: the tests below count one saved entry of each
// kind and rely on the defaults white, scale 1 and 0.5.
const char kColorShader[] =
    "Shader \"Test/Color\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) "
    "_MainTex (\"Base\", 2D) = \"white\" { } _Gloss (\"Gloss\", Range (0, 1)) = 0.5 } "
    "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { SetTexture [_MainTex] { constantColor [_Color] "
    "combine texture * constant } } } }";

// Members are built in order of declaration, so the object keeper must stay above the shader that
// is made through it.
class MaterialTest : public ::testing::Test
{
protected:
    ScopedObjects objects;
    Shader* shader = objects.MakeShader(kColorShader);
};
}  // namespace

// The saved maps are written directly, past the setters, so the values can reach the sheet only
// when Awake builds it.
TEST_F(MaterialTest, TheSheetHoldsSavedValuesOfDeclaredPropertiesOnly)
{
    Material* material = objects.Make<Material>();
    material->SetShader(shader);
    VemtaPropertySheet& saved = material->GetSavedProperties();
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 0, 0, 1);
    saved.m_Floats[FastPropertyName("_Stray")] = 9.0f;
    material->Awake(1);
    ShaderForm::PropertySheet& sheet = material->GetProperties();
    EXPECT_EQ(Vector4f(1, 0, 0, 1), sheet.GetVector(FastPropertyName("_Color")));
    // Nothing was written for this property, so the default in the shader source stands.
    EXPECT_EQ(0.5f, sheet.GetFloat(FastPropertyName("_Gloss")));
    EXPECT_TRUE(sheet.HasProperty(FastPropertyName("_MainTex")));
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_Stray")));
    // The "Transparent" queue tag stands for 3000.
    EXPECT_EQ(3000, material->GetRenderQueue());
}

TEST_F(MaterialTest, ResetSavesEveryDeclaredDefault)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    EXPECT_STREQ("Test/Color", material->GetName());
    const VemtaPropertySheet& saved = material->GetSavedProperties();
    // The stored defaults are counted per kind, so adding a property to the shared shader source
    // changes these numbers.
    EXPECT_EQ(1u, saved.m_Colors.size());
    EXPECT_EQ(1u, saved.m_Floats.size());
    ASSERT_EQ(1u, saved.m_TexEnvs.size());
    EXPECT_EQ(Vector2f(1, 1), saved.m_TexEnvs.begin()->second.m_Scale);
}

// A value for an undeclared name lives in the run-time sheet alone. It can be read back at once,
// but the next rebuild starts from the declared properties and loses it.
TEST_F(MaterialTest, SettersReachTheSavedFormOnlyForDeclaredProperties)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    const FastPropertyName gloss("_Gloss"), extra("_Extra"), color("_Color");
    material->SetFloat(gloss, 0.25f);
    material->SetFloat(extra, 3.0f);
    material->SetColorIndexed(color, 1, 0.5f);
    EXPECT_EQ(3.0f, material->GetProperties().GetFloat(extra));
    // Rebuilding the sheet from the saved form shows which of the values set above were really
    // saved.
    material->Awake(1);
    EXPECT_EQ(0.25f, material->GetProperties().GetFloat(gloss));
    EXPECT_EQ(0.0f, material->GetProperties().GetFloat(extra));
    // Component 1 is green: white (1, 1, 1, 1) with 0.5 written there becomes (1, 0.5, 1, 1).
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 1, 1), material->GetColor(color));

    // A material answers from its own sheet and does not look in the global one. Nothing here
    // takes the global value back, so its name should stay unique to this test.
    ShaderForm::GetGlobalProperties()->SetVector(FastPropertyName("_GlobalOnly"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), material->GetColor(FastPropertyName("_GlobalOnly")));
}

TEST_F(MaterialTest, TexturesAreKeptForDeclaredProperties)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    Texture2D* texture = objects.Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    material->SetTexture(FastPropertyName("_Other"), texture);
    EXPECT_EQ(texture, material->GetTexture(FastPropertyName("_MainTex")));
    // Setting a texture under an undeclared name leaves nothing to read back, unlike a float,
    // which stays in the sheet until the rebuild.
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_Other")));
    material->SetTextureScale(FastPropertyName("_MainTex"), 2, 3);
    // The scale sits in the same saved entry as the texture, so it is looked up by the texture
    // property's name.
    EXPECT_EQ(Vector2f(2, 3), material->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Scale);
}

TEST_F(MaterialTest, InstantiatedCopiesBelongToTheirOwner)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    material->SetName("Shared");
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    Texture2D* owner = objects.Make<Texture2D>();

    // The copy is made with the values the source has now, so the name and colour must be set
    // before this call.
    Material* copy = Material::GetInstantiatedMaterial(material, owner, false);
    objects.Keep(copy);
    ASSERT_NE(material, copy);
    EXPECT_STREQ("Shared (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetInstanceOwner());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), copy->GetColor(FastPropertyName("_Color")));
    EXPECT_EQ(shader, copy->GetShader());
    // A copy asked for again by its owner comes back as it is. Without this, repeated requests
    // would pile up copies of copies.
    EXPECT_EQ(copy, Material::GetInstantiatedMaterial(copy, owner, false));
    // With no owner there is nobody to hold a copy, and the shared material itself is returned.
    EXPECT_EQ(material, Material::GetInstantiatedMaterial(material, nullptr, false));
    // Writing to the copy after the split shows that the two do not share their saved values.
    copy->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), material->GetColor(FastPropertyName("_Color")));
}

TEST_F(MaterialTest, AMaterialWithoutShaderDrawsWithTheErrorShader)
{
    Material* material = objects.Make<Material>();
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
    // The one pass is that of the error shader.
    EXPECT_EQ(1, material->GetPassCount());
    // Repeated calls must return the same object, not a new material each time.
    EXPECT_EQ(Material::GetDefault(), Material::GetDefault());
    EXPECT_EQ(13u, Material::GetDefault()->GetHideFlags());
}

TEST_F(MaterialTest, SavedPropertiesSurviveTheSerializedForm)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    // Components 0 to 3 run through scale and then offset; 3 is the y of the offset, as the last
    // check confirms.
    material->SetTextureScaleOffsetComponent(FastPropertyName("_MainTex"), 3, 0.5f);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes));
    Material* read = objects.Make<Material>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    // Reading fills only the saved form; Awake then builds the sheet from it, as after a load.
    read->Awake(1);
    EXPECT_EQ(shader, read->GetShader());
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), read->GetColor(FastPropertyName("_Color")));
    EXPECT_EQ(0.5f, read->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Offset.y);
}

TEST_F(MaterialTest, TheShaderFollowsItsReferenceWhateverTheBuiltSheet)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    ASSERT_EQ(shader, material->GetShader());
    // A read replaces the reference while the sheet built for the first shader is still there.
    Shader* other = objects.MakeShader("Shader \"Test/Other\" { SubShader { Pass { } Pass { } } }");
    Material* source = Material::CreateMaterial(other, 0);
    objects.Keep(source);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes));
    ASSERT_TRUE(ReadObjectFromVector(*material, bytes));
    // Awake has not run since the read, so the getter has to notice by itself that the reference
    // changed. The pass count then comes from the second shader, which has two passes where the
    // first has one.
    EXPECT_EQ(other, material->GetShader());
    EXPECT_EQ(2, material->GetPassCount());
    // A destroyed shader leaves the default one, never the dead object.
    material->BuildProperties();
    // The sheet was just built for this shader, so the material holds a link to it at the moment
    // it dies.
    Object::DestroyAndDelete(other);
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
}

TEST(MeshRendererPropertyBlock, EntriesAreAddedWhileTheyFitTheFortyEightWords)
{
    const float values[16] = {};
    const FastPropertyName name = FastPropertyName::FromIndex(7);
    // (entries that fit, then the one refused): floats take 3 words, vectors 6, matrices 18.
    MeshRendererPropertyBlock floats, vectors, matrices;
    // 16 floats of 3 words fill the 48 words exactly, so the next one has no room.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(floats.AddFloat(name, 1.0f));
    EXPECT_FALSE(floats.AddFloat(name, 1.0f));
    // 8 vectors of 6 words also make 48; even the smallest entry is then refused.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(vectors.AddVector(name, values));
    EXPECT_FALSE(vectors.AddFloat(name, 1.0f));
    ASSERT_TRUE(matrices.AddMatrix(name, values));
    ASSERT_TRUE(matrices.AddMatrix(name, values));
    // Two matrices take 36 words and leave 12, too few for 18. The refusal must not close the
    // block: a vector brings it to 42 and two floats to 48.
    EXPECT_FALSE(matrices.AddMatrix(name, values));
    EXPECT_TRUE(matrices.AddVector(name, values));
    EXPECT_TRUE(matrices.AddFloat(name, 1.0f));
    EXPECT_TRUE(matrices.AddFloat(name, 1.0f));
    EXPECT_FALSE(matrices.AddFloat(name, 1.0f));
    // The total is exactly 192 bytes, so the refused entries added nothing to it.
    EXPECT_EQ(48 * 4, matrices.bytesUsed);
}

TEST_F(MaterialTest, APropertyBlockOverridesTheSheetInOrderUntilRevertedAndNeverTheSavedForm)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    const FastPropertyName gloss("_Gloss"), color("_Color"), tint("_BlockTint"), warp("_BlockWarp"),
        late("_BlockLate");
    const float green[4] = {0, 1, 0, 1};
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    MeshRendererPropertyBlock block;
    // This name is set twice, first to 0.9 and at the end to 0.1, to check both that the later
    // entry wins and that reverting goes back past both.
    block.AddFloat(gloss, 0.9f);
    block.AddVector(color, green);
    block.AddVector(tint, green);
    block.AddMatrix(warp, scale);
    block.AddFloat(gloss, 0.1f);
    // An entry of an unknown kind ends the walk: the float after it is never applied.
    block.words[block.bytesUsed / 4] = late.index;
    // An entry starts with the name's index and then its kind. With one value word this one is 3
    // words long, hence the 12 bytes added by hand.
    block.words[block.bytesUsed / 4 + 1] = 7;
    block.bytesUsed += 12;
    block.AddFloat(late, 5.0f);

    material->ApplyPropertyBlock(block);
    // The reference stays in use across the revert, which changes this sheet in place. After the
    // rebuild at the end the sheet is asked for again.
    const ShaderForm::PropertySheet& sheet = material->GetProperties();
    EXPECT_EQ(0.1f, sheet.GetFloat(gloss));
    EXPECT_EQ(Vector4f(0, 1, 0, 1), sheet.GetVector(color));
    EXPECT_EQ(Vector4f(0, 1, 0, 1), sheet.GetVector(tint));
    const Matrix4x4f warped = sheet.GetMatrix(warp);
    EXPECT_EQ(std::vector<float>(scale, scale + 16), std::vector<float>(warped.GetPtr(), warped.GetPtr() + 16));
    // The map is searched because reading a missing float gives 0, which would not tell an absent
    // entry from a stored zero.
    EXPECT_EQ(0u, sheet.GetFloats().count(late.index));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), material->GetSavedProperties().m_Colors.at(color));
    EXPECT_EQ(0.5f, material->GetSavedProperties().m_Floats.at(gloss));

    // Taking the block back restores what the sheet held, twice-set names included, and removes
    // what it did not hold.
    material->RevertPropertyBlock();
    // The value from before the block is 0.5. Undoing only the last entry would leave 0.9 here.
    EXPECT_EQ(0.5f, sheet.GetFloat(gloss));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), sheet.GetVector(color));
    EXPECT_EQ(0u, sheet.GetVectors().count(tint.index));
    EXPECT_EQ(0u, sheet.GetMatrices().count(warp.index));

    // A sheet rebuilt while a block is applied starts clean, and reverting then changes nothing.
    material->ApplyPropertyBlock(block);
    material->Awake(1);
    // The rebuild has to forget what the block replaced; otherwise this call would write old
    // values into the new sheet.
    material->RevertPropertyBlock();
    EXPECT_EQ(0.5f, material->GetProperties().GetFloat(gloss));
    EXPECT_EQ(0u, material->GetProperties().GetVectors().count(tint.index));
}

TEST_F(MaterialTest, ARenderersBlockReachesItsSlotForTheDrawOnlyAndNeverTheOtherRenderers)
{
    Material* shared = Material::CreateMaterial(shader, 0);
    objects.Keep(shared);
    MeshRenderer* renderer = objects.Make<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(shared->GetInstanceID(), 0);
    const FastPropertyName gloss("_Gloss");

    // Without a block, or for a slot without a material, nothing is applied.
    EXPECT_FALSE(renderer->ApplyCustomProperties(0));
    std::unique_ptr<MeshRendererPropertyBlock> block(new MeshRendererPropertyBlock);
    block->AddFloat(gloss, 0.75f);
    // The renderer takes ownership, and the local pointer is null from here on.
    renderer->SetPropertyBlock(std::move(block));
    // The renderer has one slot, so -1, 1 and 4 all lie outside it. The block is already set, so
    // only the slot can be the reason for refusing.
    for (int slot : {-1, 1, 4})
        EXPECT_FALSE(renderer->ApplyCustomProperties(slot)) << slot;
    EXPECT_EQ(0.5f, shared->GetProperties().GetFloat(gloss));

    EXPECT_TRUE(renderer->ApplyCustomProperties(0));
    // The override is written into the shared material's own sheet. Until it is taken back,
    // anything else that reads this material sees 0.75, so applying and drawing belong together.
    EXPECT_EQ(0.75f, shared->GetProperties().GetFloat(gloss));
    // The draw itself takes the block back: the next renderer drawing the material sees its own value.
    renderer->Render(0, ChannelAssigns());
    EXPECT_EQ(0.5f, shared->GetProperties().GetFloat(gloss));

    // A renderer destroyed between applying and drawing leaves the material as it was.
    EXPECT_TRUE(renderer->ApplyCustomProperties(0));
    // No draw follows the apply, so the revert has to come from the renderer's destruction.
    Object::DestroyAndDelete(renderer);
    EXPECT_EQ(0.5f, shared->GetProperties().GetFloat(gloss));
}
