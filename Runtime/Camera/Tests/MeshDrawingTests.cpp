// Mesh renderers drawn by a camera: scaled and mirrored objects, static batches (renderers drawing
// sub-meshes of one combined mesh share one draw), and dynamic batching (consecutive draws of small
// meshes with the same pass set-up merge into one draw in world space, which looks like drawing
// them one by one; what breaks a batch; the size limit; how strips are joined).

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/DynamicBatcher.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/Tests/SubsetIndicesForTests.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

TEST(AppendSubMeshIndices, StripsAreJoinedByRepeatedIndicesAndPaddedToEvenLength)
{
    const std::uint16_t first[] = {0, 1, 2};
    const std::uint16_t second[] = {3, 4, 5, 6};
    auto strip = [](unsigned count, unsigned vertices) {
        SubMesh s;
        s.indexCount = count;
        s.isTriStrip = 1;
        s.vertexCount = vertices;
        return s;
    };
    std::vector<std::uint16_t> buffer;
    EXPECT_EQ(3, AppendSubMeshIndices(buffer, strip(3, 3), first));
    EXPECT_EQ(buffer, (std::vector<std::uint16_t>{0, 1, 2, 2}));
    AppendSubMeshIndices(buffer, strip(4, 4), second);
    EXPECT_EQ(buffer, (std::vector<std::uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));

    // Triangle lists are appended as they are, rebased to the vertices already written.
    SubMesh list;
    list.indexCount = 3;
    list.vertexCount = 3;
    std::vector<std::uint16_t> lists;
    AppendSubMeshIndices(lists, list, first);
    AppendSubMeshIndices(lists, list, first, 3);
    EXPECT_EQ(lists, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
}

namespace
{
const char* const kLitShader =
    "Shader \"Test/Lit\" { SubShader { Pass { Material { Diffuse (1, 0.6, 0.3, 1) Ambient (1, 1, 1, 1) } "
    "Lighting On } } }";
const char* const kPlainShader = "Shader \"Test/Plain\" { SubShader { Pass { Color (1,1,1,1) } } }";
const char* const kTwoPassShader =
    "Shader \"Test/TwoPass\" { SubShader { Pass { Color (1,1,1,1) } Pass { Color (1,1,1,1) } } }";

// A cube of side 1 with face normals.
void FillCube(Mesh& mesh)
{
    std::vector<Vector3f> vertices, normals;
    std::vector<std::int32_t> triangles;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            n[axis] = sign;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f * sign;  // keeps the faces wound the same way round
            const int base = int(vertices.size());
            for (const Vector3f& corner : {n * 0.5f - u - v, n * 0.5f + u - v, n * 0.5f + u + v, n * 0.5f - u + v})
            {
                vertices.push_back(corner);
                normals.push_back(n);
            }
            for (int k : {0, 1, 2, 0, 2, 3})
                triangles.push_back(base + k);
        }
    mesh.SetVertices(vertices.data(), unsigned(vertices.size()));
    mesh.SetNormals(normals.data(), int(normals.size()));
    mesh.SetTriangles(triangles.data(), unsigned(triangles.size()), 0, false);
    mesh.RecalculateBounds();
}

class MeshDrawingTest : public CameraTest
{
protected:
    void SetUpDevice(int api, GfxDeviceFactory factory)
    {
        CameraTest::SetUp();
        for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kBuildSettings)})
            EnsureManager(slot);
        GetRenderSettingsPtr()->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        m_Gfx.reset(new HeadlessGfx(api, factory, 480, 320));
        ASSERT_TRUE(m_Gfx->IsValid());
    }
    void TearDown() override
    {
        GetBuildSettings().SetEnableDynamicBatching(true);
        GetRenderSettingsPtr()->SetAmbientLight(ColorRGBAf(0, 0, 0, 1));
        CameraTest::TearDown();
        m_Gfx.reset();
    }

    Mesh* MakeMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        m_Assets.push_back(mesh);
        mesh->Reset();
        mesh->Awake(4);
        return mesh;
    }

    Renderer& Place(Mesh& mesh, Material& material, const Vector3f& position, float turn = 0.0f, float scale = 1.0f)
    {
        GameObject& go = CreateGameObjectWithComponents("Object", {"MeshFilter", "MeshRenderer"});
        m_Made.push_back(&go);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
        Transform& transform = *go.QueryComponent<Transform>();
        transform.SetPosition(position);
        transform.SetRotation(AxisAngleToQuaternion(Normalize(Vector3f(0.3f, 1, 0.2f)), turn));
        transform.SetLocalScale(Vector3f(scale, scale, scale));
        Renderer& renderer = *go.QueryComponent<Renderer>();
        renderer.SetMaterial(material.GetInstanceID(), 0);
        Renderer::ProcessPendingUpdates();
        return renderer;
    }

    Light& MakeLight(int type, const Vector3f& position, float range = 10.0f)
    {
        GameObject& go = CreateGameObjectWithComponents("Light", {"Light"});
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetPosition(position);
        Light& light = *go.QueryComponent<Light>();
        light.SetType(type);
        light.SetIntensity(0.5f);
        light.SetRange(range);
        return light;
    }

    Camera& MakeSceneCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(Camera::kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        return camera;
    }

    // Renders and returns the batches and batched objects of the frame.
    std::pair<int, int> RenderCountingBatches(Camera& camera)
    {
        m_Gfx->Device().GetFrameStats().ResetFrame();
        camera.Render();
        const GfxDeviceStats::DrawStats& stats = m_Gfx->Device().GetFrameStats().GetDrawStats();
        return {stats.batches, stats.batchedObjects};
    }

    std::unique_ptr<HeadlessGfx> m_Gfx;
};

// Appends the cube's vertices moved by offset, and its triangles as a new sub-mesh, to the lists.
void AppendMovedCube(const Mesh& cube, const Vector3f& offset, std::vector<Vector3f>& vertices,
                     std::vector<Vector3f>& normals, std::vector<std::vector<std::int32_t>>& subMeshes)
{
    const std::int32_t base = std::int32_t(vertices.size());
    for (unsigned i = 0; i < cube.GetVertexCount(); ++i)
    {
        vertices.push_back(cube.m_Vertices[i] + offset);
        normals.push_back(cube.m_Normals[i]);
    }
    std::vector<std::uint32_t> triangles;
    cube.GetTriangles(triangles);
    subMeshes.emplace_back();
    for (std::uint32_t index : triangles)
        subMeshes.back().push_back(base + std::int32_t(index));
}

// The batched frame shows what the one-by-one frame shows, and that is more than the blue
// background.
void ExpectSameCubesDrawn(const std::vector<RGBA8Pixel>& batched, const std::vector<RGBA8Pixel>& single)
{
    ASSERT_EQ(batched.size(), single.size());
    int cubePixels = 0, differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
    {
        if (!PixelNear(single[i], RGBA8Pixel{0, 0, 255, 255}, 8))
            ++cubePixels;
        if (!PixelNear(batched[i], single[i], 1))
            ++differing;
    }
    EXPECT_GT(cubePixels, 480 * 320 / 50);
    EXPECT_EQ(differing, 0);
}

class DrawnPixels : public MeshDrawingTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SetUpDevice(GetParam(), GetParam() == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20);
    }
};

class BatchedDraws : public MeshDrawingTest
{
protected:
    void SetUp() override { SetUpDevice(1, CreateGfxDeviceGLES); }
};
}  // namespace

// Two turned cubes, scaled by 0.8, sharing material and light: one draw of two objects, whose
// world-space vertices and normalized normals light the cubes as the two separate draws do.
TEST_P(DrawnPixels, TwoCubesSharingMaterialAndLightDrawAsOneBatchLikeTheUnbatchedPair)
{
    Mesh& cube = *MakeMesh();
    FillCube(cube);
    Material& lit = *MakeMaterial(kLitShader);
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0));
    Camera& camera = MakeSceneCamera();
    Place(cube, lit, Vector3f(-0.9f, 0, 4), 0.6f, 0.8f);
    Place(cube, lit, Vector3f(0.9f, 0, 4), -0.4f, 0.8f);

    EXPECT_EQ(RenderCountingBatches(camera), std::make_pair(1, 2));
    const std::vector<RGBA8Pixel> batched = m_Gfx->ReadFrame();
    GetBuildSettings().SetEnableDynamicBatching(false);
    EXPECT_EQ(RenderCountingBatches(camera), std::make_pair(0, 0));
    const std::vector<RGBA8Pixel> single = m_Gfx->ReadFrame();

    ExpectSameCubesDrawn(batched, single);
}

// Two cubes baked into one combined mesh, one sub-mesh each, drawn by two renderers that each name
// their sub-mesh: one indexed draw for both, with the pixels of the same cubes drawn one by one
// from meshes of their own. A non-uniformly scaled renderer of the batch keeps drawing the
// combined mesh rather than a scaled copy of all of it.
TEST_P(DrawnPixels, RenderersSharingACombinedMeshDrawAsOneStaticBatchLikeSeparateMeshes)
{
    Mesh& cube = *MakeMesh();
    FillCube(cube);
    const Vector3f offsets[2] = {Vector3f(-0.9f, 0, 4), Vector3f(0.9f, 0.3f, 5)};
    Mesh& combined = *MakeMesh();
    Mesh* separate[2] = {MakeMesh(), MakeMesh()};
    {
        std::vector<Vector3f> vertices, normals;
        std::vector<std::vector<std::int32_t>> subMeshes;
        for (int k = 0; k < 2; ++k)
        {
            std::vector<Vector3f> ownVertices, ownNormals;
            std::vector<std::vector<std::int32_t>> own;
            AppendMovedCube(cube, offsets[k], vertices, normals, subMeshes);
            AppendMovedCube(cube, offsets[k], ownVertices, ownNormals, own);
            separate[k]->SetVertices(ownVertices.data(), unsigned(ownVertices.size()));
            separate[k]->SetNormals(ownNormals.data(), int(ownNormals.size()));
            separate[k]->SetTriangles(own[0].data(), unsigned(own[0].size()), 0, false);
            separate[k]->RecalculateBounds();
        }
        combined.SetVertices(vertices.data(), unsigned(vertices.size()));
        combined.SetNormals(normals.data(), int(normals.size()));
        combined.SetSubMeshCount(2);
        for (unsigned k = 0; k < 2; ++k)
            combined.SetTriangles(subMeshes[k].data(), unsigned(subMeshes[k].size()), k, false);
        combined.RecalculateBounds();
    }
    Material& lit = *MakeMaterial(kLitShader);
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0));
    Camera& camera = MakeSceneCamera();
    GetBuildSettings().SetEnableDynamicBatching(false);
    const GfxDeviceStats::DrawStats& stats = m_Gfx->Device().GetFrameStats().GetDrawStats();

    Renderer* parts[2];
    for (std::uint32_t k = 0; k < 2; ++k)
    {
        parts[k] = &Place(combined, lit, Vector3f(0, 0, 0));
        ASSERT_TRUE(SetSubsetIndicesThroughStoredForm(*parts[k], {k}));
    }
    EXPECT_EQ(RenderCountingBatches(camera), std::make_pair(1, 2));
    EXPECT_EQ(stats.calls, 1);
    const std::vector<RGBA8Pixel> batched = m_Gfx->ReadFrame();

    for (Renderer* part : parts)
        DestroyObjectNow(part->GetGameObjectPtr(), true);
    m_Made.resize(m_Made.size() - 2);
    Renderer& left = Place(*separate[0], lit, Vector3f(0, 0, 0));
    Renderer& right = Place(*separate[1], lit, Vector3f(0, 0, 0));
    EXPECT_EQ(RenderCountingBatches(camera), std::make_pair(0, 0));
    EXPECT_EQ(stats.calls, 2);
    const std::vector<RGBA8Pixel> single = m_Gfx->ReadFrame();

    ExpectSameCubesDrawn(batched, single);
    DestroyObjectNow(left.GetGameObjectPtr(), true);
    DestroyObjectNow(right.GetGameObjectPtr(), true);
    m_Made.resize(m_Made.size() - 2);

    Renderer& stretched = Place(combined, lit, Vector3f(0, 0, 0));
    ASSERT_TRUE(SetSubsetIndicesThroughStoredForm(stretched, {1}));
    stretched.GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_EQ(static_cast<MeshRenderer&>(stretched).GetMeshUsedForRendering(), &combined);
}

// A unit quad facing the camera, unlit, with back faces culled, under scales that mirror and
// stretch it: mirrored objects still show their front faces, and a stretched one, drawn from a
// pre-scaled copy of its mesh, is stretched once. Mirrored in all three axes, the quad's front
// side faces away from the camera and is culled; two negative axes turn it, and it shows.
TEST_P(DrawnPixels, ScaledAndMirroredQuadsShowTheirFrontFacesScaledOnce)
{
    Mesh& quad = *MakeMesh();
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    quad.SetVertices(corners, 4);
    const std::int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    quad.SetTriangles(triangles, 6, 0, false);
    quad.RecalculateBounds();
    Material& plain = *MakeMaterial(kPlainShader);
    Camera& camera = MakeSceneCamera();
    const float z = 4.0f;
    // Where a point at depth z lands for the 60-degree camera over 480x320.
    auto pixelX = [&](float x) { return int((x / (z * std::tan(0.5236f) * 1.5f) + 1.0f) * 240.0f); };
    const struct Case
    {
        const char* what;
        Vector3f scale;
        bool shown;
    } cases[] = {
        {"unscaled", Vector3f(1, 1, 1), true},
        {"mirrored in x", Vector3f(-1, 1, 1), true},
        {"stretched twice in x", Vector3f(2, 1, 1), true},
        {"mirrored and stretched", Vector3f(-2, 1, 1), true},
        {"turned by two negative axes", Vector3f(-1.5f, -1.5f, 1.5f), true},
        {"mirrored in all axes", Vector3f(-1.5f, -1.5f, -1.5f), false},
    };
    for (const Case& c : cases)
    {
        Renderer& renderer = Place(quad, plain, Vector3f(0, 0, z));
        renderer.GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(c.scale);
        camera.Render();
        const float half = 0.5f * std::fabs(c.scale.x);
        const RGBA8Pixel inside = m_Gfx->ReadPixel(pixelX(0.8f * half), 160);
        const RGBA8Pixel outside = m_Gfx->ReadPixel(pixelX(1.2f * half), 160);
        const RGBA8Pixel white{255, 255, 255, 255}, clear{0, 0, 255, 255};
        EXPECT_TRUE(PixelNear(inside, c.shown ? white : clear, 2)) << c.what << ": " << inside;
        EXPECT_TRUE(PixelNear(outside, clear, 2)) << c.what << ": " << outside;
        DestroyObjectNow(renderer.GetGameObjectPtr(), true);
        m_Made.pop_back();
    }
}

// A skybox of six single-colour passes, one per face in the order +z, -z, +x, -x, +y, -y: a camera
// without objects looking along each axis sees that face's colour in its centre.
TEST_P(DrawnPixels, TheSkyboxShowsTheFaceTheCameraLooksAt)
{
    const float colours[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    std::string source = "Shader \"Test/Sky\" { SubShader { ";
    for (const auto& c : colours)
        source += "Pass { ZWrite Off Cull Off Color (" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
                  std::to_string(c[2]) + ",1) } ";
    source += "} }";
    Material& sky = *MakeMaterial(source.c_str());
    ASSERT_EQ(sky.GetPassCount(), 6);
    GetRenderSettingsPtr()->SetSkyboxMaterial(PPtr<Material>(&sky));
    Camera& camera = MakeSceneCamera();
    camera.SetClearFlags(Camera::kSkybox);
    const float quarter = 1.5707963f;
    const Quaternionf turns[6] = {
        AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.0f),      AxisAngleToQuaternion(Vector3f(0, 1, 0), 2 * quarter),
        AxisAngleToQuaternion(Vector3f(0, 1, 0), quarter),   AxisAngleToQuaternion(Vector3f(0, 1, 0), -quarter),
        AxisAngleToQuaternion(Vector3f(1, 0, 0), -quarter),  AxisAngleToQuaternion(Vector3f(1, 0, 0), quarter),
    };
    for (int face = 0; face < 6; ++face)
    {
        camera.QueryComponent<Transform>()->SetRotation(turns[face]);
        camera.Render();
        const RGBA8Pixel centre = m_Gfx->ReadPixel(240, 160);
        const RGBA8Pixel expected = MakePixel(colours[face][0], colours[face][1], colours[face][2], 1);
        EXPECT_TRUE(PixelNear(centre, expected, 2)) << "face " << face << ": " << centre;
    }
    GetRenderSettingsPtr()->SetSkyboxMaterial(PPtr<Material>());
}

// A spot light of 30 degrees at the camera, aimed along its view at a wall 4 units ahead (a grid
// of vertices half a unit apart, lit per vertex): the wall is lit inside the cone and shows the
// ambient term alone outside it, as with no light.
TEST_P(DrawnPixels, ASpotLightLightsItsConeAndNothingOutside)
{
    Mesh& wall = *MakeMesh();
    const int cells = 20;
    std::vector<Vector3f> vertices, normals;
    std::vector<std::int32_t> triangles;
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
        {
            vertices.push_back(Vector3f(-5.0f + 0.5f * float(x), -5.0f + 0.5f * float(y), 0));
            normals.push_back(Vector3f(0, 0, -1));
        }
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
        {
            const int a = y * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            for (int k : {a, c, b, b, c, d})
                triangles.push_back(k);
        }
    wall.SetVertices(vertices.data(), unsigned(vertices.size()));
    wall.SetNormals(normals.data(), int(normals.size()));
    wall.SetTriangles(triangles.data(), unsigned(triangles.size()), 0, false);
    wall.RecalculateBounds();
    Material& lit = *MakeMaterial(kLitShader);
    Camera& camera = MakeSceneCamera();
    Place(wall, lit, Vector3f(0, 0, 4));
    camera.Render();
    const RGBA8Pixel unlitCentre = m_Gfx->ReadPixel(240, 160), unlitSide = m_Gfx->ReadPixel(60, 160);

    Light& spot = MakeLight(Light::kSpot, Vector3f(0, 0, 0), 20.0f);
    spot.SetSpotAngle(30.0f);
    spot.SetIntensity(1.0f);
    camera.Render();
    const RGBA8Pixel centre = m_Gfx->ReadPixel(240, 160), side = m_Gfx->ReadPixel(60, 160);
    EXPECT_TRUE(PixelNear(side, unlitSide, 2)) << side << " unlit " << unlitSide;
    EXPECT_GT(int(centre.r), int(unlitCentre.r) + 60) << centre << " unlit " << unlitCentre;
    // By hand: the ambient term (0.2, halved, times the material's white ambient) plus the diffuse
    // colour at normal incidence, attenuated to 1 / (1 + 25 / 20^2 x 4^2) = 0.5 at the cone's axis.
    const RGBA8Pixel expected = MakePixel(0.1f + 0.5f * 1.0f, 0.1f + 0.5f * 0.6f, 0.1f + 0.5f * 0.3f, 1);
    EXPECT_TRUE(PixelNear(centre, expected, 2)) << centre << " expected " << expected;
    EXPECT_TRUE(PixelNear(unlitCentre, MakePixel(0.1f, 0.1f, 0.1f, 1), 2)) << unlitCentre;
}

INSTANTIATE_TEST_SUITE_P(BothDevices, DrawnPixels, ::testing::Values(1, 2));

// What must be equal for an entry to join the previous one: lights, transform kind, material
// and a single pass.
TEST_F(BatchedDraws, ABatchBreaksOnADifferentLightTransformKindMaterialOrASecondPass)
{
    Mesh& cube = *MakeMesh();
    FillCube(cube);
    Material& lit = *MakeMaterial(kLitShader);
    Material& other = *MakeMaterial(kLitShader);
    Material& twoPass = *MakeMaterial(kTwoPassShader);
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0));
    Camera& camera = MakeSceneCamera();
    struct Case
    {
        const char* what;
        Material* second;
        float secondScale;
        bool pointLightOnFirst;
        std::pair<int, int> batches;
    };
    const Case cases[] = {
        {"same everything", &lit, 1.0f, false, {1, 2}},
        {"a point light reaching only the first", &lit, 1.0f, true, {0, 0}},
        {"the second scaled", &lit, 2.0f, false, {0, 0}},
        {"another material", &other, 1.0f, false, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Renderer& a = Place(cube, lit, Vector3f(-2, 0, 8));
        Renderer& b = Place(cube, *c.second, Vector3f(2, 0, 8), 0.0f, c.secondScale);
        Light* point = c.pointLightOnFirst ? &MakeLight(Light::kPoint, Vector3f(-2, 0, 7), 1.5f) : nullptr;
        EXPECT_EQ(RenderCountingBatches(camera), c.batches) << c.what;
        DestroyObjectNow(a.GetGameObjectPtr(), true);
        DestroyObjectNow(b.GetGameObjectPtr(), true);
        if (point != nullptr)
            DestroyObjectNow(point->GetGameObjectPtr(), true);
        m_Made.resize(m_Made.size() - (point != nullptr ? 3 : 2));
    }

    // A two-pass material never batches, even between identical objects.
    Place(cube, twoPass, Vector3f(-2, 0, 8));
    Place(cube, twoPass, Vector3f(2, 0, 8));
    EXPECT_EQ(RenderCountingBatches(camera), std::make_pair(0, 0));
}

// Each mesh may bring at most 900 vertex channel values: a triangle spanning vertices 0 to n - 1
// of a position-only pass gives n; 901 is drawn alone.
TEST_F(BatchedDraws, AMeshOfNineHundredAndOneChannelVerticesIsDrawnAlone)
{
    Material& plain = *MakeMaterial(kPlainShader);
    const ChannelAssigns* channels = plain.SetPass(0);
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(std::bitset<32>(channels->GetSourceMap()).count(), 1u);
    Camera& camera = MakeSceneCamera();
    for (const int vertexCount : {900, 901})
    {
        Mesh& mesh = *MakeMesh();
        std::vector<Vector3f> vertices(size_t(vertexCount), Vector3f(0, 0, 0));
        vertices[1] = Vector3f(1, 0, 0);
        vertices[size_t(vertexCount - 1)] = Vector3f(0, 1, 0);
        mesh.SetVertices(vertices.data(), unsigned(vertices.size()));
        const std::int32_t triangle[] = {0, 1, vertexCount - 1};
        mesh.SetTriangles(triangle, 3, 0, false);
        mesh.RecalculateBounds();
        ASSERT_EQ(mesh.GetSubMesh(0).vertexCount, unsigned(vertexCount));
        Renderer& a = Place(mesh, plain, Vector3f(-2, 0, 8));
        Renderer& b = Place(mesh, plain, Vector3f(1, 0, 8));
        EXPECT_EQ(RenderCountingBatches(camera), vertexCount <= 900 ? std::make_pair(1, 2) : std::make_pair(0, 0))
            << vertexCount;
        DestroyObjectNow(a.GetGameObjectPtr(), true);
        DestroyObjectNow(b.GetGameObjectPtr(), true);
        m_Made.resize(m_Made.size() - 2);
    }
}

// Meshes without sub-meshes (vertices only) handed over together draw nothing and join no batch.
TEST_F(BatchedDraws, MeshesWithoutSubMeshesDrawNothingTogether)
{
    Material& plain = *MakeMaterial(kPlainShader);
    Camera& camera = MakeSceneCamera();
    Mesh& bare = *MakeMesh();
    const Vector3f corners[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
    bare.SetVertices(corners, 3);
    bare.SetSubMeshCount(0);
    ASSERT_EQ(bare.GetSubMeshCount(), 0u);
    Place(bare, plain, Vector3f(-1, 0, 8));
    Place(bare, plain, Vector3f(1, 0, 8));
    m_Gfx->Device().GetFrameStats().ResetFrame();
    camera.Render();
    const GfxDeviceStats::DrawStats& stats = m_Gfx->Device().GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.calls, 0);
    EXPECT_EQ(stats.batches, 0);
}
