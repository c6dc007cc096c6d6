// The level's visibility data at work in culling: the renderers it names are static and drawn
// only when the camera's cell lists them; every other renderer is dynamic and, with the camera
// inside a cell, must be visible from that cell; without usable data every renderer is tested
// against the frustum alone.
//
// The test level: cell 0 for x <= 0, cell 1 beyond, inside (-10..10) on every axis; box slot 0 for
// x <= 0, slot 1 beyond. Cell 0 sees slot 0 only, cell 1 sees both; object i lies in slot i unless
// a test says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/PVSTestEncoder.h"
#include "Runtime/Camera/Tests/RenderedLevelSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/SourceTree.h"

namespace
{
using namespace pvs_test;

class SceneVisibilityTest : public CameraTest
{
protected:
    void TearDown() override
    {
        GetManagerTable().managers[ManagerTable::kScene] = m_PreviousScene;
        if (m_Scene != nullptr)
            Object::DestroyAndDelete(m_Scene);
        CameraTest::TearDown();
    }

    // The level's Scene with the stream and objects, woken as after loading.
    Scene& InstallScene(const Stream& stream, const std::vector<PPtr<Renderer>>& objects)
    {
        m_Scene = static_cast<Scene*>(Object::Produce(Scene::GetClassIDStatic()));
        m_Scene->Reset();
        m_Scene->SetPVSData(stream.Encode(), objects);
        m_Scene->Awake(0);
        m_PreviousScene = GetManagerTable().managers[ManagerTable::kScene];
        GetManagerTable().managers[ManagerTable::kScene] = m_Scene;
        return *m_Scene;
    }

    // The names of what the camera finds from the position, sorted.
    std::string Culled(Camera& camera, const Vector3f& position)
    {
        camera.QueryComponent<Transform>()->SetPosition(position);
        camera.Cull();
        std::vector<std::string> names;
        for (Renderer* renderer : camera.GetVisibleRenderers())
            names.push_back(renderer->GetGameObject().GetName());
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }

    Scene* m_Scene = nullptr;
    GameManager* m_PreviousScene = nullptr;
};

bool InList(const IntrusiveList& list, Renderer& renderer)
{
    for (IntrusiveListNode* n = list.Begin(); n != list.End(); n = n->GetNext())
        if (n == &renderer.GetSceneNode())
            return true;
    return false;
}

TEST_F(SceneVisibilityTest, StaticRenderersAreDrawnOnlyWhenTheCellListsThemAndDynamicOnesWhenTheCellSeesTheirBox)
{
    Camera& camera = MakeCamera();
    Renderer& left = MakeTriangleRenderer("StaticLeft", Vector3f(-3, 0, 0));
    Renderer& right = MakeTriangleRenderer("StaticRight", Vector3f(3, 0, 0));
    MakeTriangleRenderer("Dynamic", Vector3f(6, 0, 0));  // slot 1 only
    Stream stream;
    stream.objects = {0, 1};
    InstallScene(stream, {PPtr<Renderer>(&left), PPtr<Renderer>(&right)});

    struct
    {
        Vector3f camera;
        const char* found;
    } cases[] = {
        {Vector3f(-0.5f, 0, -9), "StaticLeft"},                            // cell 0
        {Vector3f(0.5f, 0, -9), "Dynamic StaticLeft StaticRight"},         // cell 1
        {Vector3f(0, 0, -12), "Dynamic StaticLeft StaticRight"},           // outside every cell
        {Vector3f(0.5f, 0, 9), ""},                                        // cell 1, all behind the camera
        {Vector3f(-0.5f, 0, -9), "StaticLeft"},                            // again, after the others
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, Culled(camera, c.camera)) << c.camera.x << ", " << c.camera.z;
    EXPECT_TRUE(InList(GetRendererScene().GetStaticRenderers(), left));
    EXPECT_EQ(&right, GetRendererScene().GetStaticRenderer(1));

    // The culling mask still applies to listed static renderers.
    right.GetGameObject().SetLayer(4);
    camera.SetCullingMask(~(1u << 4));
    EXPECT_EQ("Dynamic StaticLeft", Culled(camera, Vector3f(0.5f, 0, -9)));
}

TEST_F(SceneVisibilityTest, AStreamThatCannotBeDecodedLeavesEveryRendererToTheFrustumAndIsLogged)
{
    Camera& camera = MakeCamera();
    Renderer& left = MakeTriangleRenderer("StaticLeft", Vector3f(-3, 0, 0));
    Renderer& right = MakeTriangleRenderer("StaticRight", Vector3f(3, 0, 0));
    MakeTriangleRenderer("Dynamic", Vector3f(6, 0, 0));
    Stream stream;
    stream.objects = {0, 1};
    stream.version = 4;
    ScopedLogCapture log;
    InstallScene(stream, {PPtr<Renderer>(&left), PPtr<Renderer>(&right)});
    EXPECT_EQ(1u, log.CountContaining("Visibility data ignored"));

    EXPECT_EQ("Dynamic StaticLeft StaticRight", Culled(camera, Vector3f(-0.5f, 0, -9)));
    EXPECT_EQ(&left, GetRendererScene().GetStaticRenderer(0));
}

TEST_F(SceneVisibilityTest, ObjectsThatAreNoRegisteredRenderersLeaveEmptySlotsAndLateRenderersStayDynamic)
{
    Camera& camera = MakeCamera();
    Renderer& kept = MakeTriangleRenderer("Kept", Vector3f(-3, 0, 0));
    Renderer& late = MakeTriangleRenderer("Late", Vector3f(-6, 0, 0));  // slot 0 as a box
    late.SetEnabled(false);
    Renderer::ProcessPendingUpdates();
    GameObject& gone = CreateGameObjectWithComponents("Gone", {"MeshFilter", "MeshRenderer"});
    const PPtr<Renderer> destroyed = PPtr<Renderer>(gone.QueryComponent<Renderer>());
    DestroyObjectNow(&gone, true);

    // Objects 0..3 are the kept renderer, a transform, a destroyed renderer and the late one;
    // object 4 names index 7, past the objects array. Cell 0 lists objects 0 and 4 only.
    Stream stream;
    stream.objects = {0, 1, 2, 3, 7};
    stream.columnOfSlot = {0, 1, 1, 1, 0};
    InstallScene(stream, {PPtr<Renderer>(&kept), PPtr<Renderer>::FromInstanceID(kept.QueryComponent<Transform>()->GetInstanceID()),
                          destroyed, PPtr<Renderer>(&late)});

    EXPECT_EQ("Kept", Culled(camera, Vector3f(-0.5f, 0, -9)));  // the first cull sorts the lists
    late.SetEnabled(true);
    Renderer::ProcessPendingUpdates();
    RendererScene& scene = GetRendererScene();
    for (int slot : {1, 2, 3, 4, 7, -1})
        EXPECT_EQ(nullptr, scene.GetStaticRenderer(slot)) << slot;
    EXPECT_TRUE(InList(scene.GetDynamicRenderers(), late));

    // As a static object the late renderer would be hidden from cell 0; as a dynamic one its box is seen.
    EXPECT_EQ("Kept Late", Culled(camera, Vector3f(-0.5f, 0, -9)));
    EXPECT_EQ("Kept Late", Culled(camera, Vector3f(0.5f, 0, -9)));

    // A static renderer that leaves the registry empties its slot; waking the Scene again
    // returns static renderers to the dynamic list until the next cull sorts them anew.
    kept.SetEnabled(false);
    Renderer::ProcessPendingUpdates();
    EXPECT_EQ(nullptr, scene.GetStaticRenderer(0));
    EXPECT_EQ("Late", Culled(camera, Vector3f(-0.5f, 0, -9)));
    kept.SetEnabled(true);
    Renderer::ProcessPendingUpdates();
    m_Scene->Awake(0);
    EXPECT_TRUE(scene.GetStaticRenderers().IsEmpty());
    EXPECT_TRUE(InList(scene.GetDynamicRenderers(), kept));
    EXPECT_EQ("Kept Late", Culled(camera, Vector3f(0.5f, 0, -9)));
    EXPECT_EQ(&kept, scene.GetStaticRenderer(0));
}

TEST_F(SceneVisibilityTest, WithoutASceneEveryRendererIsDynamic)
{
    Camera& camera = MakeCamera();
    MakeTriangleRenderer("Left", Vector3f(-3, 0, 0));
    MakeTriangleRenderer("Right", Vector3f(3, 0, 0));
    EXPECT_EQ("Left Right", Culled(camera, Vector3f(0, 0, -9)));
    EXPECT_TRUE(GetRendererScene().GetStaticRenderers().IsEmpty());
}

TEST_F(SceneVisibilityTest, TheSceneStoresItsStreamAlignedAndItsObjectsAsRendererReferences)
{
    Renderer& renderer = MakeTriangleRenderer("Named", Vector3f(0, 0, 0));
    Scene* scene = static_cast<Scene*>(Object::Produce(Scene::GetClassIDStatic()));
    m_Assets.push_back(scene);
    scene->Reset();
    TypeTree tree;
    GenerateTypeTree(*scene, tree);
    // The last two fields, in this order.
    ASSERT_GE(tree.m_Children.size(), 2u);
    const TypeTree* objects = &tree.m_Children.back();
    const TypeTree* data = &*std::prev(tree.m_Children.end(), 2);
    EXPECT_EQ("m_PVSData", data->m_Name);
    EXPECT_EQ("m_PVSObjectsArray", objects->m_Name);
    EXPECT_TRUE(data->m_MetaFlag & kAlignBytesFlag);
    ASSERT_EQ(1u, data->m_Children.size());
    EXPECT_EQ("Array", data->m_Children.front().m_Type);
    EXPECT_EQ("UInt8", data->m_Children.front().m_Children.back().m_Type);
    ASSERT_EQ(1u, objects->m_Children.size());
    const TypeTree& element = objects->m_Children.front().m_Children.back();
    EXPECT_EQ("PPtr<Renderer>", element.m_Type);
    ASSERT_EQ(2u, element.m_Children.size());
    EXPECT_EQ("m_FileID", element.m_Children.front().m_Name);
    EXPECT_EQ("m_PathID", element.m_Children.back().m_Name);

    // Five bytes, so the objects only read back when the writer and reader align alike.
    scene->SetPVSData({1, 2, 3, 4, 5}, {PPtr<Renderer>(&renderer), PPtr<Renderer>()});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*scene, bytes));
    Scene* loaded = static_cast<Scene*>(Object::Produce(Scene::GetClassIDStatic()));
    m_Assets.push_back(loaded);
    loaded->Reset();
    ASSERT_TRUE(ReadObjectFromVector(*loaded, bytes));
    EXPECT_EQ(scene->GetPVSData(), loaded->GetPVSData());
    EXPECT_EQ(scene->GetPVSObjects(), loaded->GetPVSObjects());
}

// The visibility stream the fixture level "render-pvsculling" carries, as in the source tree.
bool ReadFixtureStream(std::string& stream)
{
    return ReadFileToString(stream, SourceTreePath("Runtime/Camera/Tests/Fixtures/PVSCulling/level.pvs"));
}

// The screen point of a world point for one of the fixture's cameras, each drawing one half of the
// screen (from row bottom, height rows), looking down +z with a 60 degree vertical field of view;
// x, y from the bottom left.
void ProjectForHalfScreenCamera(const Vector3f& world, const Vector3f& camera, int bottom, int width, int height,
                                int& x, int& y)
{
    const Vector3f d = world - camera;
    const float focal = 0.5f * float(height) / std::tan(30.0f * 3.14159265f / 180.0f);
    x = int(0.5f * float(width) + d.x / d.z * focal);
    y = int(float(bottom) + 0.5f * float(height) + d.y / d.z * focal);
}

// A level whose Scene carries a stream and names the left cube as static object 0. Cells: z <= -2
// and the rest of (-10..10); box slots split at x = -1 and x = 1. The upper half of the screen is
// a camera at z = -8, inside cell 0, which sees only the middle slot; the lower half a camera at
// z = -14, outside every cell. Cubes of side 1 stand at x = -2, 0 and 2.
TEST(SceneVisibilityLevel, AStaticCubeIsHiddenFromTheCameraCellAndShownFromOutsideEveryCell)
{
    Stream stream;
    stream.columns = 3;
    stream.columnOfSlot = {0, 1, 2};
    stream.objects = {0};
    stream.matrix = {{false, true, false}, {true, true, true}};
    stream.cellTree = {Split(2, 2, 1, 2), Leaf(0), Leaf(1)};
    stream.boundsTree = {Split(0, 1, 1, 2), Leaf(0), Split(0, -1, 3, 4), Leaf(1), Leaf(2)};
    std::string fixture;
    ASSERT_TRUE(ReadFixtureStream(fixture));
    const std::vector<std::uint8_t> encoded = stream.Encode();
    ASSERT_EQ(std::string(encoded.begin(), encoded.end()), fixture) << "the fixture's stream is this one";

    const Screenshot es1 = RenderFixture("render-pvsculling", "1");
    const Screenshot es2 = RenderFixture("render-pvsculling", "2");
    ASSERT_FALSE(es1.image.pixels.empty());
    ASSERT_FALSE(es2.image.pixels.empty());
    const int width = es1.image.width, height = es1.image.height, half = height / 2;
    const Pixel clear{0, 0, 255};
    struct
    {
        const char* cube;
        float x;
        bool fromCell, fromOutside;
    } cubes[] = {
        {"static, not listed for cell 0", -2, false, true},
        {"dynamic in the slot cell 0 sees", 0, true, true},
        {"dynamic in a slot cell 0 does not see", 2, false, true},
    };
    for (const Screenshot* shot : {&es1, &es2})
        for (const auto& c : cubes)
        {
            int x = 0, y = 0;
            ProjectForHalfScreenCamera(Vector3f(c.x, 0, -0.5f), Vector3f(0, 0, -8), half, width, half, x, y);
            ASSERT_TRUE(x > 0 && x < width && y > half && y < height) << c.cube << ": " << x << ", " << y;
            EXPECT_EQ(c.fromCell, !Near(shot->At(x, y), clear, 8)) << c.cube << " from the cell: " << shot->At(x, y);
            ProjectForHalfScreenCamera(Vector3f(c.x, 0, -0.5f), Vector3f(0, 0, -14), 0, width, half, x, y);
            EXPECT_EQ(c.fromOutside, !Near(shot->At(x, y), clear, 8)) << c.cube << " from outside: " << shot->At(x, y);
        }
    for (int y : {half / 2, half + half / 2})
        for (int x = 0; x < width; x += 5)
            EXPECT_TRUE(Near(es1.At(x, y), es2.At(x, y), 4)) << x << ", " << y << ": " << es1.At(x, y) << " and " << es2.At(x, y);
}

// The same level with the stream's version damaged in the built file: the refusal names the file,
// and every cube is drawn from inside the cell as well.
TEST(SceneVisibilityLevel, ADamagedStreamInALevelFileIsNamedAndEveryRendererIsTested)
{
    std::string stream;
    ASSERT_TRUE(ReadFixtureStream(stream));
    TempFolder copy("vemta-pvs-damaged");
    std::filesystem::copy(BuildFolder() + "/data/render-pvsculling", copy.Path(),
                          std::filesystem::copy_options::recursive);
    const std::string level = copy.Path() + "/Data/mainData";
    std::string bytes;
    ASSERT_TRUE(ReadFileToString(bytes, level));
    const size_t at = bytes.find(stream);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = char(0xFF);  // the 16-bit version after the 32-bit magic
    bytes[at + 5] = char(0xFF);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), std::uint32_t(bytes.size()), level));

    const std::string shotPath = copy.Path() + "/frame.png";
    const PlayerRun run = RunPlayer({"--data", copy.Path(), "--headless", "--gles", "2", "--fixed-clock", "--frames",
                                     "4", "--screenshot", "3:" + shotPath});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(1u, Occurrences(run.output, "Visibility data ignored: ")) << run.output;
    EXPECT_NE(run.output.find("(in '"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mainData')"), std::string::npos) << run.output;
    Screenshot shot;
    std::string error;
    ASSERT_TRUE(ReadScreenshot(shotPath, shot, error)) << error;
    const int width = shot.image.width, half = shot.image.height / 2;
    for (float x : {-2.0f, 0.0f, 2.0f})
    {
        int px = 0, py = 0;
        ProjectForHalfScreenCamera(Vector3f(x, 0, -0.5f), Vector3f(0, 0, -8), half, width, half, px, py);
        EXPECT_FALSE(Near(shot.At(px, py), Pixel{0, 0, 255}, 8)) << "cube at x = " << x << ": " << shot.At(px, py);
    }
}
}  // namespace
