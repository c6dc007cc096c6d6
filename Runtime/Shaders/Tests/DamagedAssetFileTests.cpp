// Textures and materials whose bodies in a data file disagree with their sizes: each is refused with
// an error naming the file, and nothing is read past the body or drawn from it.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/Tests/ScopedDataFolder.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
const char kShader[] = "Shader \"Test/Damaged\" { Properties { _Color (\"Color\", Color) = (1, 1, 1, 1) } "
                       "SubShader { Pass { } } }";

struct Bodies
{
    std::vector<uint8_t> shader, texture, material;
};

Bodies GoodBodies()
{
    ScopedObjects objects;
    Bodies bodies;
    Shader* shader = objects.MakeShader(kShader);
    Texture2D* texture = objects.Make<Texture2D>();
    EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32));
    Material* material = Material::CreateMaterial(shader, 0);
    objects.Keep(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(WriteObjectToVector(*shader, bodies.shader));
    EXPECT_TRUE(WriteObjectToVector(*texture, bodies.texture));
    EXPECT_TRUE(WriteObjectToVector(*material, bodies.material));
    return bodies;
}

// Writes the three bodies as objects 1 (shader), 2 (texture) and 3 (material) of "assets" and
// loads the wanted one, keeping whatever was loaded for the objects of the test.
Object* LoadFromFile(const Bodies& bodies, int pathID, ScopedObjects& objects, ScopedDataFolder& folder)
{
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, Shader::GetClassIDStatic(), bodies.shader);
    writer.AddObjectBytes(2, Texture2D::GetClassIDStatic(), bodies.texture);
    writer.AddObjectBytes(3, Material::GetClassIDStatic(), bodies.material);
    EXPECT_TRUE(writer.WriteToFile(folder.File("assets")));
    Object* object = LoadObjectByInstanceID(folder.Manager().GetInstanceIDFromPathAndFileID("assets", pathID));
    for (int id = 1; id <= 3; ++id)
        objects.Keep(FindLoadedObject(folder.Manager().GetInstanceIDFromPathAndFileID("assets", id)));
    return object;
}
}  // namespace

TEST(DamagedAssetFile, TextureBodiesThatDisagreeWithTheirSizesAreRefusedNamingTheFile)
{
    ScopedObjects setup;
    const Bodies good = GoodBodies();
    // The image data's byte count is the 4 bytes before its 16 pixel bytes.
    const size_t countOffset = good.texture.size() - 16 - 4;
    struct Case
    {
        const char* label;
        int32_t byteCount;
        size_t cut;  // bytes cut off the end of the body
    } cases[] = {{"fewerBytesThanTheImage", 15, 0}, {"moreBytesThanTheImage", 17, 0},
                 {"bodyEndsInsideThePixels", 16, 6}, {"countBeyondTheBody", 0x7FFFFFF0, 0}};
    for (const Case& c : cases)
    {
        ScopedDataFolder folder("vemta-damaged-texture");
        ScopedObjects objects;
        Bodies bodies = good;
        std::memcpy(&bodies.texture[countOffset], &c.byteCount, 4);
        bodies.texture.resize(bodies.texture.size() - c.cut);
        ScopedLogCapture log;
        Object* object = LoadFromFile(bodies, 2, objects, folder);
        EXPECT_TRUE(log.Contains(folder.File("assets"))) << c.label << "\n" << log.ConsoleText();
        if (object)
        {
            Texture2D* texture = static_cast<Texture2D*>(object);
            EXPECT_EQ(nullptr, texture->GetRawImageData()) << c.label;
            EXPECT_FALSE(texture->IsUploaded()) << c.label;
        }
    }
}

TEST(DamagedAssetFile, MaterialBodiesCutShortAreRefusedNamingTheFile)
{
    ScopedObjects setup;
    const Bodies good = GoodBodies();
    // Every cut leaves a field or a map entry unread.
    for (size_t length = 0; length < good.material.size(); ++length)
    {
        ScopedDataFolder folder("vemta-damaged-material");
        ScopedObjects objects;
        Bodies bodies = good;
        bodies.material.resize(length);
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, LoadFromFile(bodies, 3, objects, folder)) << "cut at " << length;
        EXPECT_EQ(1u, log.CountContaining("is damaged and was not loaded")) << "cut at " << length;
        EXPECT_TRUE(log.Contains(folder.File("assets"))) << "cut at " << length;
    }
}

TEST(DamagedAssetFile, AMaterialMapCountBeyondItsBodyIsRefused)
{
    ScopedObjects setup;
    const Bodies good = GoodBodies();
    // The colour map is last: its count, then one entry (name length, 6 bytes "_Color" padded to 8,
    // four floats).
    const size_t colorCountOffset = good.material.size() - (4 + 4 + 8 + 16);
    int32_t one = 0;
    std::memcpy(&one, &good.material[colorCountOffset], 4);
    ASSERT_EQ(1, one);
    for (int32_t count : {2, 0x10000000, -1})
    {
        ScopedDataFolder folder("vemta-damaged-material-count");
        ScopedObjects objects;
        Bodies bodies = good;
        std::memcpy(&bodies.material[colorCountOffset], &count, 4);
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, LoadFromFile(bodies, 3, objects, folder)) << count;
        EXPECT_TRUE(log.Contains("is damaged and was not loaded")) << count;
    }
}
