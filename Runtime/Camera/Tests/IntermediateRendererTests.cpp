// One-frame renderers: lists that own them and drop them from an index on, culling of the scene's
// and a camera's lists with the scene's renderers, their end (after each camera render, at the end
// of the frame) and the notice a deleted mesh gives them.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
class IntermediateRendererTest : public CameraTest
{
protected:
    // A unit triangle mesh, destroyed after the test unless the test destroys it first.
    Mesh& MakeMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        mesh->Awake(4);
        const Vector3f corners[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(corners, 3);
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    void TearDown() override
    {
        GetRendererScene().GetIntermediateRenderers().Clear(0);
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                Object::DestroyAndDelete(mesh);
        CameraTest::TearDown();
    }

    static IntermediateRenderer* At(Mesh* mesh, const Vector3f& position, int layer = 0)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(position);
        return new IntermediateRenderer(matrix, mesh, PPtr<Material>(), 0, layer);
    }

    std::vector<Mesh*> m_Meshes;
};

// Counts the renderers of a list that are destroyed.
class CountedRenderer : public IntermediateRenderer
{
public:
    explicit CountedRenderer(int& destroyed) : IntermediateRenderer(Matrix4x4f::identity, nullptr, PPtr<Material>(), 0, 0),
                                      m_Destroyed(destroyed) {}
    ~CountedRenderer() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

TEST_F(IntermediateRendererTest, ClearingFromAnIndexKeepsTheRenderersBeforeItAndDestroysTheRest)
{
    const struct Case
    {
        size_t startIndex;
        size_t kept;
    } cases[] = {{0, 0}, {2, 2}, {4, 4}, {7, 4}};
    for (const Case& c : cases)
    {
        int destroyed = 0;
        {
            IntermediateRenderers list;
            std::vector<IntermediateRenderer*> added;
            for (int i = 0; i < 4; ++i)
            {
                added.push_back(new CountedRenderer(destroyed));
                list.Add(added.back());
            }
            list.Clear(c.startIndex);
            ASSERT_EQ(list.Size(), c.kept) << c.startIndex;
            for (size_t i = 0; i < c.kept; ++i)
                EXPECT_EQ(list.Get(i), added[i]);
            EXPECT_EQ(destroyed, int(4 - c.kept)) << c.startIndex;
        }
        EXPECT_EQ(destroyed, 4) << "the list destroys what it still holds";
    }
}

TEST_F(IntermediateRendererTest, ADeletedMeshLeavesItsRenderersWithoutAMesh)
{
    Mesh& mesh = MakeMesh();
    Camera& camera = MakeCamera();
    IntermediateRenderers& list = camera.GetIntermediateRenderers();
    list.Add(At(&mesh, Vector3f(0, 0, 5)));
    list.Add(At(&mesh, Vector3f(1, 0, 5)));
    Object::DestroyAndDelete(&mesh);
    m_Meshes.back() = nullptr;
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Get(0)->GetMesh(), nullptr);
    EXPECT_EQ(list.Get(1)->GetMesh(), nullptr);
    camera.ClearIntermediateRenderers(0);  // nothing is left linked to the mesh that is gone
    EXPECT_EQ(list.Size(), 0u);
}

// The scene's list is seen by every camera, a camera's own only by it; both pass the layer and
// frustum tests of the scene's renderers. A camera's render drops its own; the frame's end drops
// the scene's.
TEST_F(IntermediateRendererTest, CamerasCullTheScenesAndTheirOwnListsAndDropThemWhenTheyEnd)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 480, 320);
    ASSERT_TRUE(gfx.IsValid());
    Mesh& mesh = MakeMesh();
    Camera& first = MakeCamera("first");
    Camera& second = MakeCamera("second");
    first.SetCullingMask(1u << 0 | 1u << 3);
    IntermediateRenderer* shared = At(&mesh, Vector3f(0, 0, 5));
    IntermediateRenderer* behind = At(&mesh, Vector3f(0, 0, -5));
    IntermediateRenderer* ownInView = At(&mesh, Vector3f(1, 0, 5), 3);
    IntermediateRenderer* ownOtherLayer = At(&mesh, Vector3f(-1, 0, 5), 4);
    GetRendererScene().GetIntermediateRenderers().Add(shared);
    GetRendererScene().GetIntermediateRenderers().Add(behind);
    first.GetIntermediateRenderers().Add(ownInView);
    first.GetIntermediateRenderers().Add(ownOtherLayer);

    first.Cull();
    second.Cull();
    EXPECT_EQ(first.GetVisibleIntermediateRenderers(), (std::vector<IntermediateRenderer*>{shared, ownInView}));
    EXPECT_EQ(second.GetVisibleIntermediateRenderers(), std::vector<IntermediateRenderer*>{shared});

    first.RenderCulled(Camera::kRenderSetTarget);
    EXPECT_EQ(first.GetIntermediateRenderers().Size(), 0u);
    EXPECT_TRUE(first.GetVisibleIntermediateRenderers().empty());
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().Size(), 2u);

    GetRenderPlayerLoopHooks().SceneEndFrame();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().Size(), 0u);
    EXPECT_TRUE(second.GetVisibleIntermediateRenderers().empty());
}
}  // namespace
