// Materials: the run-time sheet built from the shader's defaults and the saved properties, setters
// that keep both forms in step, instantiated copies, and the serialized form.

#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
const char kColorShader[] =
    "Shader \"Test/Color\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) "
    "_MainTex (\"Base\", 2D) = \"white\" { } _Gloss (\"Gloss\", Range (0, 1)) = 0.5 } "
    "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { SetTexture [_MainTex] { constantColor [_Color] "
    "combine texture * constant } } } }";

class MaterialTest : public ::testing::Test
{
protected:
    ScopedObjects objects;
    Shader* shader = objects.MakeShader(kColorShader);
};
}  // namespace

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
    EXPECT_EQ(0.5f, sheet.GetFloat(FastPropertyName("_Gloss")));
    EXPECT_TRUE(sheet.HasProperty(FastPropertyName("_MainTex")));
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_Stray")));
    EXPECT_EQ(3000, material->GetRenderQueue());
}

TEST_F(MaterialTest, ResetSavesEveryDeclaredDefault)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    EXPECT_STREQ("Test/Color", material->GetName());
    const VemtaPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(1u, saved.m_Colors.size());
    EXPECT_EQ(1u, saved.m_Floats.size());
    ASSERT_EQ(1u, saved.m_TexEnvs.size());
    EXPECT_EQ(Vector2f(1, 1), saved.m_TexEnvs.begin()->second.m_Scale);
}

TEST_F(MaterialTest, SettersReachTheSavedFormOnlyForDeclaredProperties)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    const FastPropertyName gloss("_Gloss"), extra("_Extra"), color("_Color");
    material->SetFloat(gloss, 0.25f);
    material->SetFloat(extra, 3.0f);
    material->SetColorIndexed(color, 1, 0.5f);
    EXPECT_EQ(3.0f, material->GetProperties().GetFloat(extra));
    material->Awake(1);
    EXPECT_EQ(0.25f, material->GetProperties().GetFloat(gloss));
    EXPECT_EQ(0.0f, material->GetProperties().GetFloat(extra));
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 1, 1), material->GetColor(color));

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
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_Other")));
    material->SetTextureScale(FastPropertyName("_MainTex"), 2, 3);
    EXPECT_EQ(Vector2f(2, 3), material->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Scale);
}

TEST_F(MaterialTest, InstantiatedCopiesBelongToTheirOwner)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    material->SetName("Shared");
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    Texture2D* owner = objects.Make<Texture2D>();

    Material* copy = Material::GetInstantiatedMaterial(material, owner, false);
    objects.Keep(copy);
    ASSERT_NE(material, copy);
    EXPECT_STREQ("Shared (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetInstanceOwner());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), copy->GetColor(FastPropertyName("_Color")));
    EXPECT_EQ(shader, copy->GetShader());
    EXPECT_EQ(copy, Material::GetInstantiatedMaterial(copy, owner, false));
    EXPECT_EQ(material, Material::GetInstantiatedMaterial(material, nullptr, false));
    copy->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), material->GetColor(FastPropertyName("_Color")));
}

TEST_F(MaterialTest, AMaterialWithoutShaderDrawsWithTheErrorShader)
{
    Material* material = objects.Make<Material>();
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
    EXPECT_EQ(1, material->GetPassCount());
    EXPECT_EQ(Material::GetDefault(), Material::GetDefault());
    EXPECT_EQ(13u, Material::GetDefault()->GetHideFlags());
}

TEST_F(MaterialTest, SavedPropertiesSurviveTheSerializedForm)
{
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    material->SetTextureScaleOffsetComponent(FastPropertyName("_MainTex"), 3, 0.5f);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*material, bytes));
    Material* read = objects.Make<Material>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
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
    EXPECT_EQ(other, material->GetShader());
    EXPECT_EQ(2, material->GetPassCount());
    // A destroyed shader leaves the default one, never the dead object.
    material->BuildProperties();
    Object::DestroyAndDelete(other);
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
}
