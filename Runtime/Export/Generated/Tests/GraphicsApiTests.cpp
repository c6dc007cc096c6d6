// Scripts drive meshes, mesh filters, renderers, materials, textures, cameras, lights and the
// screen through the engine's internal calls; the fixtures live in
// Managed/TestScripts/GraphicsFixtures.cs and every result is checked against the native objects.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Export/Generated/Tests/ScriptFixtureCalls.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogCapture.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"

#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const ScriptFixtureClass kFixtures("GraphicsFixtures");

// These texts are compared with what the engine logs, so a change of wording there has to be
// repeated here.
const char kUVMessage[] = "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
const char kColorsMessage[] =
    "Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
const char kTooLarge[] = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char kTooSmall[] = "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                         "by the triangles array.";
const char kNotMultiple[] = "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.";
const char kPastVertices[] = "Failed setting triangles. Some indices are referencing out of bounds vertices.";
const char kBadSubMesh[] = "Failed setting triangles. Submesh index is out of bounds.";
const char kNonFiniteBounds[] = "Mesh.bounds must be finite. The bounds are left as they were.";

// Gives a managed string that can stand directly in the argument list of a fixture call.
MonoString* Text(const char* text)
{
    return StringToScripting(text);
}

// The cast is unchecked, so T must be the real type of the native object. A wrapper that yields no
// native object gives null.
template <class T>
T* Native(MonoObject* wrapper)
{
    return static_cast<T*>(ScriptingObjectToObject(wrapper));
}

// Vertex, UV and colour counts and each sub-mesh's triangles, read from the native mesh.
std::string MeshState(const Mesh& mesh)
{
    // The quad reads "v=4 uv=4 c=4 [0 1 2 0 2 3]", and an empty sub-mesh prints "[]". Only counts
    // and indices are included, so positions, colours and bounds need checks of their own.
    std::ostringstream out;
    out << "v=" << mesh.m_Vertices.size() << " uv=" << mesh.m_UV.size() << " c=" << mesh.m_Colors.size();
    for (unsigned s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        std::vector<std::uint32_t> triangles;
        mesh.GetSubMeshTriangles(triangles, s);
        out << " [";
        for (size_t i = 0; i < triangles.size(); ++i)
            out << (i ? " " : "") << triangles[i];
        out << "]";
    }
    return out.str();
}

// Objects made for one test, destroyed at its end.
class GraphicsApiTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Game objects go before the assets, because their components still refer to the meshes
        // and materials.
        for (GameObject* go : m_GameObjects)
            DestroyObjectNow(go, true);
        // Looked up by id because a test may already have deleted the object, as the one with the
        // "Gone" mesh does. An id recorded twice does no harm either: the second lookup finds
        // nothing.
        for (int id : m_Assets)
            if (Object* object = FindLoadedObject(id))
                Object::DestroyAndDelete(object);
    }

    // Puts a Transform in front of the requested components. The list is taken by value, so the
    // insertion does not reach the caller's copy.
    GameObject& MakeGameObject(const char* name, std::vector<std::string> components)
    {
        components.insert(components.begin(), "Transform");
        GameObject& go = CreateGameObjectWithComponents(name, components);
        m_GameObjects.push_back(&go);
        return go;
    }

    // Builds a native object without any script involved and records its id for TearDown, so the
    // test must not rely on it after that.
    template <class T>
    T* MakeAsset(const char* name)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        object->Reset();
        object->SetName(name);
        object->Awake(4);
        m_Assets.push_back(object->GetInstanceID());
        return object;
    }

    // Keeps an object a script made, so that the test deletes it.
    template <class T>
    T* Adopt(MonoObject* wrapper)
    {
        T* object = Native<T>(wrapper);
        // A null result is returned without being recorded, and the test decides whether that is a
        // failure.
        if (object != nullptr)
            m_Assets.push_back(object->GetInstanceID());
        return object;
    }

    // Makes a new mesh on each call: four vertices and a single sub-mesh of two triangles.
    Mesh* ScriptQuad() { return Adopt<Mesh>(kFixtures.Call("BuildQuad")); }

    // Held by pointer and destroyed without a lookup, so a test must not destroy one of these
    // itself. The "Doomed" object is created without MakeGameObject for that reason.
    std::vector<GameObject*> m_GameObjects;
    // Held as instance ids, which can still be looked up after the object is gone.
    std::vector<int> m_Assets;
};
}  // namespace

TEST_F(GraphicsApiTest, AMeshBuiltFromScriptArraysIsTheNativeMeshAndReadsBackTheSame)
{
    ScopedLogCapture log;
    Mesh* mesh = ScriptQuad();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ("v=4 uv=4 c=4 [0 1 2 0 2 3]", MeshState(*mesh));
    EXPECT_EQ(Vector3f(0, 1, 0), mesh->m_Vertices[1]);
    EXPECT_EQ(Vector2f(1, 0), mesh->m_UV[3]);
    // Colours are stored as bytes and come back divided by 255.
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 255), mesh->m_Colors[0]);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 64), mesh->m_Colors[3]);
    // The colours show the division: 128 / 255 prints as 0.5019608 and 64 / 255 as 0.2509804, so
    // values that do not fall on a byte step return slightly changed.
    EXPECT_EQ("v=0,0,0 0,1,0 1,1,0 1,0,0 uv=0,0 0,1 1,1 1,0 c=1,0.5019608,0,1 1,1,1,1 1,1,1,1 0,0,1,0.2509804 "
              "t=0 1 2 0 2 3",
              kFixtures.CallText("DescribeMesh", {ObjectToScripting(mesh)}));

    // A mesh without UVs or colours reads back empty arrays, not null.
    Mesh* bare = MakeAsset<Mesh>("Bare");
    EXPECT_EQ("v= uv= c= t=", kFixtures.CallText("DescribeMesh", {ObjectToScripting(bare)}));
    EXPECT_EQ(0u, log.Count());
}

// Each refused edit logs the engine's message and leaves the mesh as it was; a null vertex array
// throws. A quad of two sub-meshes: [0 1 2] and [0 2 3].
TEST_F(GraphicsApiTest, RefusedMeshEditsLogTheirMessageAndChangeNothing)
{
    // A null message means that nothing may be logged, and an empty thrown text that the script
    // must catch no exception.
    const struct
    {
        const char* edit;
        const char* message;
        const char* thrown;
    } cases[] = {
        {"uv short", kUVMessage, ""},
        {"colors short", kColorsMessage, ""},
        {"vertices 65536", kTooLarge, ""},
        {"vertices 2", kTooSmall, ""},
        {"vertices null", nullptr, "NullReferenceException:"},
        // The other sub-mesh survives refused indices.
        {"triangles 2", kNotMultiple, ""},
        {"triangles past", kPastVertices, ""},
        {"submesh 5", kBadSubMesh, ""},
        {"bounds nan", kNonFiniteBounds, ""},
        {"bounds infinite", kNonFiniteBounds, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.edit);
        Mesh* mesh = ScriptQuad();
        ASSERT_NE(mesh, nullptr);
        // The temporary vector lives until the end of this statement, so the mesh may read the
        // pointer only during the call.
        ASSERT_TRUE(mesh->SetTriangles(std::vector<std::int32_t>{0, 1, 2}.data(), 3, 0, false));
        // Sub-mesh 1 has to exist before triangles are set on it, or the index is refused as out
        // of bounds.
        mesh->SetSubMeshCount(2);
        ASSERT_TRUE(mesh->SetTriangles(std::vector<std::int32_t>{0, 2, 3}.data(), 3, 1, false));
        const std::string before = MeshState(*mesh);
        const AABB boundsBefore = mesh->GetLocalAABB();
        // Starts after the set-up, so the count below covers the edit alone.
        ScopedLogCapture log;
        const std::string thrown = kFixtures.CallText("EditMesh", {ObjectToScripting(mesh), Text(c.edit)});
        // Keeps the text up to and including the first colon, so "NullReferenceException: some
        // text" compares as its first 23 characters. For an empty text find gives npos, and adding
        // 0 instead of 1 keeps it from wrapping round.
        EXPECT_EQ(c.thrown, thrown.substr(0, thrown.find(':') + (thrown.empty() ? 0 : 1)));
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasError(c.message)) << log.ConsoleText();
        }
        EXPECT_EQ(c.message != nullptr ? 1u : 0u, log.Count()) << log.ConsoleText();
        EXPECT_EQ(before, MeshState(*mesh));
        // Compared separately because MeshState leaves the bounds out; the two bounds cases depend
        // on this line.
        EXPECT_EQ(boundsBefore, mesh->GetLocalAABB());
    }
}

TEST_F(GraphicsApiTest, AcceptedMeshEditsReshapeChannelsAndSubMeshes)
{
    // The state strings show how far each edit reaches: replacing the triangles of sub-mesh 1
    // leaves sub-mesh 0 alone, setting UVs to null empties only that channel, and clearing the
    // mesh still leaves one sub-mesh, with no indices.
    const struct
    {
        const char* edit;
        const char* state;
    } cases[] = {
        // Assigning triangles leaves one sub-mesh.
        {"triangles one", "v=4 uv=4 c=4 [2 1 0]"},
        {"submesh 1", "v=4 uv=4 c=4 [0 1 2] [3 2 1]"},
        // More vertices: the other channels grow with them; colours fill with white.
        {"vertices 6", "v=6 uv=6 c=6 [0 1 2] [0 2 3]"},
        {"uv null", "v=4 uv=0 c=4 [0 1 2] [0 2 3]"},
        {"colors empty", "v=4 uv=4 c=0 [0 1 2] [0 2 3]"},
        {"clear", "v=0 uv=0 c=0 []"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.edit);
        Mesh* mesh = ScriptQuad();
        ASSERT_NE(mesh, nullptr);
        // The same quad of two sub-meshes as in the refused edits, so both tables start from [0 1
        // 2] and [0 2 3].
        mesh->SetTriangles(std::vector<std::int32_t>{0, 1, 2}.data(), 3, 0, false);
        mesh->SetSubMeshCount(2);
        mesh->SetTriangles(std::vector<std::int32_t>{0, 2, 3}.data(), 3, 1, false);
        ScopedLogCapture log;
        EXPECT_EQ("", kFixtures.CallText("EditMesh", {ObjectToScripting(mesh), Text(c.edit)}));
        EXPECT_EQ(c.state, MeshState(*mesh));
        EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
        if (std::string(c.edit) == "vertices 6")
        {
            // Index 5 is one of the two vertices added to the original four, so this colour is a
            // filled-in one.
            EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), mesh->m_Colors[5]);
        }
        if (std::string(c.edit) == "submesh 1")
        {
            int first = 0;
            // Reads one sub-mesh back through the script, to show that the per-index getter
            // returns that sub-mesh and not the whole list.
            EXPECT_EQ("0 1 2", kFixtures.CallText("SubMeshTriangles", {ObjectToScripting(mesh), &first}));
        }
    }

    Mesh* mesh = ScriptQuad();
    EXPECT_EQ("", kFixtures.CallText("EditMesh", {ObjectToScripting(mesh), Text("bounds")}));
    EXPECT_EQ(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), mesh->GetLocalAABB());
}

TEST_F(GraphicsApiTest, ADestroyedMeshThrowsNullReferenceInTheScript)
{
    Mesh* mesh = MakeAsset<Mesh>("Gone");
    // The wrapper has to be taken while the mesh is alive; the script then holds it after the
    // native object is gone.
    MonoObject* wrapper = ObjectToScripting(mesh);
    Object::DestroyAndDelete(mesh);
    // The exception name is 22 characters long; the message after it is not compared.
    EXPECT_EQ("NullReferenceException", kFixtures.CallText("ReadMesh", {wrapper}).substr(0, 22));
}

// The emit flag set from script stops and restarts emission (the emitter stays in the update list,
// its live particles still age); an emitter destroyed under its wrapper throws in the script.
TEST_F(GraphicsApiTest, ParticleEmitterEmitFromScriptSwitchesEmission)
{
    GameObject& go = MakeGameObject("Sparks", {"EllipsoidParticleEmitter"});
    EllipsoidParticleEmitter* emitter = go.QueryComponent<EllipsoidParticleEmitter>();
    ASSERT_TRUE(emitter->IsEmitting());
    ASSERT_TRUE(emitter->IsInEmitterList());
    // MonoBoolean has the size of a managed bool, which Mono reads through the address passed in.
    MonoBoolean off = 0, on = 1;
    EXPECT_EQ("", kFixtures.CallText("SetEmit", {ObjectToScripting(emitter), &off}));
    EXPECT_FALSE(emitter->IsEmitting());
    EXPECT_TRUE(emitter->IsInEmitterList());
    // Half a second of updating with emission off must add no particles. The same step after
    // switching it on must add some, which shows that the step is long enough to tell the two
    // apart.
    emitter->UpdateEmitter(0.5f);
    EXPECT_TRUE(emitter->GetParticles().empty());

    EXPECT_EQ("", kFixtures.CallText("SetEmit", {ObjectToScripting(emitter), &on}));
    EXPECT_TRUE(emitter->IsEmitting());
    emitter->UpdateEmitter(0.5f);
    EXPECT_FALSE(emitter->GetParticles().empty());

    // Created without MakeGameObject because the test destroys it itself and TearDown must not do
    // so again.
    GameObject& doomed = CreateGameObjectWithComponents("Doomed", {"Transform", "EllipsoidParticleEmitter"});
    MonoObject* wrapper = ObjectToScripting(doomed.QueryComponent<EllipsoidParticleEmitter>());
    DestroyObjectNow(&doomed, true);
    EXPECT_EQ("NullReferenceException", kFixtures.CallText("SetEmit", {wrapper, &off}).substr(0, 22));
}

TEST_F(GraphicsApiTest, AMeshFilterHandsScriptsItsOwnCopyOnceAndTakesNullToClear)
{
    Mesh* shared = MakeAsset<Mesh>("Shared");
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
    shared->SetVertices(vertices, 3);
    GameObject& go = MakeGameObject("Filtered", {"MeshFilter", "MeshRenderer"});
    MeshFilter* filter = go.QueryComponent<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(shared));

    // This read has a side effect: it makes the copy and puts it in the filter in place of the
    // shared mesh. Adopt records the copy so that it is deleted after the test.
    MonoObject* first = kFixtures.Call("FilterMesh", {ObjectToScripting(filter)});
    Mesh* copy = Adopt<Mesh>(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    EXPECT_STREQ("Shared Instance", copy->GetName());
    EXPECT_EQ(3u, copy->GetVertexCount());
    EXPECT_EQ(copy->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
    // The renderer on the same object has to follow, or it would go on drawing the shared mesh
    // while scripts edit the copy.
    EXPECT_EQ(copy->GetInstanceID(), go.QueryComponent<MeshRenderer>()->GetSharedMesh().GetInstanceID());
    // The same wrapper comes back, so a second read makes no further copy.
    EXPECT_EQ(first, kFixtures.Call("FilterMesh", {ObjectToScripting(filter)}));

    kFixtures.Call("SetFilterMesh", {ObjectToScripting(filter), nullptr});
    // An instance id of 0 means that no mesh is set.
    EXPECT_EQ(0, filter->GetSharedMesh().GetInstanceID());
    kFixtures.Call("SetFilterMesh", {ObjectToScripting(filter), ObjectToScripting(shared)});
    // Assigning a mesh stores that very mesh; only reading through the filter makes a copy.
    EXPECT_EQ(shared->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
}

TEST_F(GraphicsApiTest, RendererMaterialSlotsFollowSharedAndOwnMaterials)
{
    Material* red = MakeAsset<Material>("Red");
    Material* blue = MakeAsset<Material>("Blue");
    const struct
    {
        const char* name;
        int slots;
        int slotsAfterSet;
    } cases[] = {
        {"no slots: setting makes one", 0, 1},
        {"three slots: setting replaces the first", 3, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = MakeGameObject("Drawn", {"MeshRenderer"});
        MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(c.slots);
        // All slots start out blue, so a red one can only come from the script call below.
        for (int i = 0; i < c.slots; ++i)
            renderer->SetMaterial(blue->GetInstanceID(), i);
        if (c.slots == 0)
        {
            // Without slots there is no first material to read, and the script gets null instead
            // of an exception.
            EXPECT_EQ(nullptr, kFixtures.Call("SharedMaterial", {ObjectToScripting(renderer)}));
        }
        kFixtures.Call("SetMaterial", {ObjectToScripting(renderer), ObjectToScripting(red)});
        ASSERT_EQ(c.slotsAfterSet, renderer->GetMaterialCount());
        EXPECT_EQ(red->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        // Setting the material touches slot 0 only. With one slot this loop has nothing to check.
        for (int i = 1; i < c.slotsAfterSet; ++i)
            EXPECT_EQ(blue->GetInstanceID(), renderer->GetMaterial(i).GetInstanceID());
        EXPECT_EQ(ObjectToScripting(red), kFixtures.Call("SharedMaterial", {ObjectToScripting(renderer)}));

        // Reading material gives the renderer its own copy, once.
        MonoObject* own = kFixtures.Call("OwnMaterial", {ObjectToScripting(renderer)});
        // The copy belongs to no asset made by the test, so it is recorded here for deletion.
        Material* copy = Adopt<Material>(own);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, red);
        EXPECT_EQ(copy->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        EXPECT_EQ(own, kFixtures.Call("OwnMaterial", {ObjectToScripting(renderer)}));

        kFixtures.Call("SetMaterial", {ObjectToScripting(renderer), nullptr});
        // Null empties the slot but does not remove it, as the unchanged count on the next line
        // shows.
        EXPECT_EQ(0, renderer->GetMaterial(0).GetInstanceID());
        EXPECT_EQ(c.slotsAfterSet, renderer->GetMaterialCount());
    }
}

TEST_F(GraphicsApiTest, RendererFlagsAndLightmapIndexReachTheNativeRenderer)
{
    GameObject& go = MakeGameObject("Drawn", {"MeshRenderer"});
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    MonoBoolean off = 0;
    kFixtures.Call("SetRendererEnabled", {ObjectToScripting(renderer), &off});
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_EQ("enabled=False visible=False", kFixtures.CallText("RendererState", {ObjectToScripting(renderer)}));

    int index = 3;
    kFixtures.Call("SetLightmapIndex", {ObjectToScripting(renderer), &index});
    EXPECT_EQ(3, renderer->GetLightmapIndexInt());
    ScopedLogCapture log;
    // The first refused value; 255 is the largest index that the message allows.
    index = 256;
    kFixtures.Call("SetLightmapIndex", {ObjectToScripting(renderer), &index});
    EXPECT_TRUE(log.HasError("Lightmap index must be less than 256"));
}

TEST_F(GraphicsApiTest, MaterialsMadeAndEditedByScriptsAreTheNativeMaterial)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
    // Recorded by hand because the shader is made without MakeAsset.
    m_Assets.push_back(shader->GetInstanceID());
    shader->SetScript("Shader \"Textured\" { Properties { _Color (\"Main Color\", Color) = (1, 1, 1, 1) "
                      "_MainTex (\"Base\", 2D) = \"white\" { } } "
                      "SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }",
                      true);
    // The material keeps pointing at this native shader, as the check below compares the two
    // pointers.
    Material* material = Adopt<Material>(kFixtures.Call("MakeMaterial", {ObjectToScripting(shader)}));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(shader, material->GetShader());
    EXPECT_EQ(0u, material->GetHideFlags());
    EXPECT_EQ("NullReferenceException", kFixtures.CallText("MakeMaterialWithoutShader").substr(0, 22));

    Texture2D* texture = MakeAsset<Texture2D>("Checker");
    texture->InitTexture(2, 2, kTexFormatRGBA32);
    // Reading a colour that the material does not have gives all zeros instead of an exception.
    EXPECT_EQ("missing=RGBA(0.000, 0.000, 0.000, 0.000) main=1,0.5,0.25,1",
              kFixtures.CallText("EditMaterial", {ObjectToScripting(material), ObjectToScripting(texture)}));
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), material->GetColor(FastPropertyName("_Color")));
    // The shader declares no _Emission property, yet the material stores the colour under that
    // name.
    EXPECT_EQ(ColorRGBAf(0, 0.25f, 0, 1), material->GetColor(FastPropertyName("_Emission")));
    EXPECT_EQ(texture, material->GetTexture(FastPropertyName("_MainTex")));
    // The texture scale is looked up in the saved properties, which shows that the script's value
    // is stored in the material itself.
    const auto& saved = material->GetSavedProperties().m_TexEnvs;
    auto mainTex = saved.find(FastPropertyName("_MainTex"));
    ASSERT_NE(mainTex, saved.end());
    EXPECT_EQ(Vector2f(2, 3), mainTex->second.m_Scale);

    kFixtures.Call("ClearMainTexture", {ObjectToScripting(material)});
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_MainTex")));
    // No shader of that name.
    EXPECT_EQ(nullptr, kFixtures.Call("FindShader", {Text("No Such Shader")}));
}

// A 4 x 4 RGBA texture with mip levels: each 2 x 2 quadrant has one colour, (x / 2, y / 2, 0, 1), so
// that level 1 holds those colours exactly.
TEST_F(GraphicsApiTest, GetPixelsReadsBlocksOfMipLevelsAndRefusesUnreadableTextures)
{
    Texture2D* texture = MakeAsset<Texture2D>("Ramp");
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag));
    std::uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Rows are 4 pixels of 4 bytes each: the pixel at x = 2, y = 1 starts at byte (1 * 4 +
            // 2) * 4 = 24.
            std::uint8_t* p = pixels + (y * 4 + x) * 4;
            // The integer division comes first: x = 1 gives 0 and x = 3 gives 1 * 255. Multiplying
            // first would turn the blocks into a ramp, and level 1 would no longer match them
            // exactly.
            p[0] = std::uint8_t(x / 2 * 255);
            p[1] = std::uint8_t(y / 2 * 255);
            p[2] = 0;
            p[3] = 255;
        }
    // Only level 0 was written above, so the smaller levels must be rebuilt before they are read.
    texture->RebuildMipMaps();
    EXPECT_EQ("4x4", kFixtures.CallText("TextureSize", {ObjectToScripting(texture)}));

    // A block is either a mip level alone or x, y, width, height and level. "1 2 2 1 0" reads
    // pixels (1, 2) and (2, 2), one from each upper quadrant. A width of 0 gives an empty array.
    // 70000 x 70000 is 4.9 billion pixels, more than 32 bits can count, and gives null, as does a
    // negative size. "3 3 2 2 0" ends at 5 in a texture of width 4.
    const struct
    {
        const char* block;
        const char* result;
        const char* error;
    } cases[] = {
        {"1 2 2 1 0", "0,1,0,1 1,1,0,1", nullptr},
        {"1", "0,0,0,1 1,0,0,1 0,1,0,1 1,1,0,1", nullptr},
        // Level 3 of a 4 x 4 texture is read as a 1 x 1 block, which the texture refuses.
        {"3", "0,0,0,0", "Invalid mip level"},
        {"0 0 0 4 0", "", nullptr},
        {"0 0 70000 70000 0", "null", nullptr},
        {"0 0 -1 -1 0", "null", nullptr},
        {"3 3 2 2 0", "0,0,0,0 0,0,0,0 0,0,0,0 0,0,0,0", "Texture rectangle is out of bounds (3 + 2 > 4)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        ScopedLogCapture log;
        EXPECT_EQ(c.result, kFixtures.CallText("ReadPixels", {ObjectToScripting(texture), Text(c.block)}));
        // Cases without an error text must log nothing, including the two that return null.
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error)) << log.ConsoleText();
        else
            EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
    }

    // Readability is checked before read access.
    const struct
    {
        bool readable, allowed;
        const char* thrown;
    } refusals[] = {
        {false, false,
         "VemtaException:Texture 'Ramp' is not readable, the texture memory can not be accessed from scripts. You can "
         "make the texture readable in the Texture Import Settings."},
        {true, false, "SecurityException:No read access to the texture data: Ramp"},
    };
    for (const auto& r : refusals)
    {
        // Both flags are set on each pass. With both off, the message has to be the one about
        // readability.
        texture->SetIsReadable(r.readable);
        texture->SetReadAllowed(r.allowed);
        EXPECT_EQ(r.thrown, kFixtures.CallText("ReadPixels", {ObjectToScripting(texture), Text("0")}));
    }
}

TEST_F(GraphicsApiTest, CamerasAnswerScriptsAsTheNativeCameraDoes)
{
    // Two main cameras: the first disabled, so the second is Camera.main.
    GameObject& off = MakeGameObject("Off", {"Camera"});
    GameObject& on = MakeGameObject("On", {"Camera"});
    for (GameObject* go : {&off, &on})
    {
        go->SetTag(kMainCameraTag);
        go->Activate();
    }
    // Both cameras carry the tag, so only the enabled state can decide between them.
    off.QueryComponent<Camera>()->SetEnabled(false);
    Camera* camera = on.QueryComponent<Camera>();
    EXPECT_EQ(ObjectToScripting(camera), kFixtures.Call("MainCamera"));
    on.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, -5));
    // The window is shared by all cameras and outlives this test, so it is saved here and put back
    // at the end.
    const Rectf previousWindow = RenderManager::GetWindowRect();
    GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320));
    // The viewport covers the middle half of the window's width: 0.5 * 480 gives the 240 checked
    // below.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));

    Vector3f world(0.5f, -0.25f, 3), screen(10, 20, 4);
    std::istringstream numbers(
        kFixtures.CallText("ConvertPoints", {ObjectToScripting(camera), &world, &screen}));
    // Filled in the order of the expected array: three numbers for the screen point, three for the
    // world point, then the viewport's width and height.
    float values[8] = {};
    for (float& v : values)
        numbers >> v;
    const Vector3f toScreen = camera->WorldToScreenPoint(world);
    const Vector3f toWorld = camera->ScreenToWorldPoint(screen);
    const Rectf rect = camera->GetScreenViewportRect();
    const float expected[8] = {toScreen.x, toScreen.y, toScreen.z, toWorld.x, toWorld.y, toWorld.z, rect.width,
                               rect.height};
    // The comparison is exact, so the script must print enough digits for each float to survive
    // the trip through text.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], values[i]) << i;
    EXPECT_EQ(240.0f, rect.width);

    // Projection settings mark the matrices dirty: the projection follows at once.
    MonoBoolean ortho = 1;
    float size = 3, nearPlane = 0.5f, farPlane = 50;
    int clearFlags = 3, cullingMask = 0x10;
    kFixtures.Call("SetCamera", {ObjectToScripting(camera), &ortho, &size, &nearPlane, &farPlane, &clearFlags,
                                 &cullingMask});
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(3.0f, camera->GetOrthographicSize());
    EXPECT_EQ(0.5f, camera->GetNear());
    EXPECT_EQ(50.0f, camera->GetFar());
    EXPECT_EQ(3u, camera->GetClearFlags());
    EXPECT_EQ(0x10u, camera->GetCullingMask());
    // For an orthographic projection this element is -2 / (far - near), here -2 / 49.5, about
    // -0.0404. A perspective matrix or one with the old planes would give another value.
    EXPECT_FLOAT_EQ(-2.0f / (50.0f - 0.5f), camera->GetProjectionMatrix().Get(2, 2));
    EXPECT_EQ("ortho=True size=3", kFixtures.CallText("CameraState", {ObjectToScripting(camera)}));

    // A new depth re-sorts the render manager's cameras.
    GameObject& other = MakeGameObject("Other", {"Camera"});
    other.Activate();
    Camera* second = other.QueryComponent<Camera>();
    // Cameras are ordered by ascending depth: at -1 this one comes before the others, and at 5
    // after them. Moving it both ways shows that each assignment sorts again.
    float depth = -1;
    kFixtures.Call("SetCameraDepth", {ObjectToScripting(second), &depth});
    // Fatal, because front() of an empty list is undefined.
    ASSERT_FALSE(RenderManager::GetOnscreenCameras().empty());
    EXPECT_EQ(second, RenderManager::GetOnscreenCameras().front());
    depth = 5;
    kFixtures.Call("SetCameraDepth", {ObjectToScripting(second), &depth});
    EXPECT_EQ(second, RenderManager::GetOnscreenCameras().back());
    // Tests that run later would otherwise see a 480 x 320 window.
    GetRenderPlayerLoopHooks().SetWindowRect(previousWindow, previousWindow);
}

TEST_F(GraphicsApiTest, LightColourScreenSizeAndGizmos)
{
    GameObject& go = MakeGameObject("Lamp", {"Light"});
    Light* light = go.QueryComponent<Light>();
    light->SetColor(ColorRGBAf(0.5f, 0.25f, 1, 1));
    ColorRGBAf next(1, 0, 0.5f, 0.75f);
    // The script returns the colour it found and then sets the new one, so a single call checks
    // both getter and setter.
    EXPECT_EQ("0.5,0.25,1,1", kFixtures.CallText("SwapLightColor", {ObjectToScripting(light), &next}));
    EXPECT_EQ(next, light->GetColor());

    // Built from the native screen manager, so the test does not depend on a particular screen
    // size.
    const std::string size =
        std::to_string(GetScreenManager().GetWidth()) + "x" + std::to_string(GetScreenManager().GetHeight());
    EXPECT_EQ(size, kFixtures.CallText("ScreenAndGizmos"));
}

// The hash by hand: bone indices 1, -2, 3, -4 and weights 0.5, 0.25, 0.125, 0.125.
TEST_F(GraphicsApiTest, BoneWeightsCompareByIndicesAndWeights)
{
    // Copies the bits of the float instead of converting its value: 0.5 becomes 0x3F000000. Using
    // memcpy avoids reading a float through an int pointer, which is undefined.
    auto bits = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i;
    };
    // Left shifts wrap as the managed ones do; right shifts are arithmetic.
    auto left = [](std::int32_t value, int shift) { return std::int32_t(std::uint32_t(value) << shift); };
    // The index part is 1 ^ -8 ^ 0 ^ -2 = 7. The weight part is 0xE0000000 ^ 0xE8000000 ^
    // 0x03E00000 ^ 0x07C00000 = 0x0C200000, after the left shifts have dropped their high bits.
    // The hash is therefore 0x0C200007.
    const std::int32_t hash = 1 ^ left(-2, 2) ^ (3 >> 2) ^ (-4 >> 1) ^ left(bits(0.5f), 5) ^ left(bits(0.25f), 4) ^
                              (bits(0.125f) >> 4) ^ (bits(0.125f) >> 3);
    EXPECT_EQ("same=True,True bone=False weight=False vector=False hash=" + std::to_string(hash) +
                  " get=0.5,0.25,0.125,0.125,1,-2,3,-4",
              kFixtures.CallText("BoneWeights"));
    // Four floats and four ints of 4 bytes each. Native code that shares arrays of this struct
    // with scripts depends on there being no padding.
    EXPECT_EQ(32, mono_class_value_size(GetMonoManager().GetCommonClasses().boneWeight, nullptr));
}
