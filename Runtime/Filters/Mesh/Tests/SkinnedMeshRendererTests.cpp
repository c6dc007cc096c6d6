// The skinned mesh renderer on a headless device: bounds of the deformed mesh, the bind-pose
// and bone-index checks, bones per vertex, and which renderers the per-frame pass deforms.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Ten vertices along x from 0 to 2; the right half follows bone 1 at x = 1.
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMeshTestClassesOnce();
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        m_Mesh->Reset();
        m_Mesh->Awake(4);
        std::vector<Vector3f> vertices;
        // Integer division pairs the vertices: 0 and 1 at x = 0, 2 and 3 at 0.5, up to 8 and 9 at
        // x = 2, with the even one at y = -0.1 and the odd one at 0.1.
        for (int i = 0; i < 10; ++i)
            vertices.push_back(Vector3f(0.5f * float(i / 2), i % 2 ? 0.1f : -0.1f, 0.0f));
        m_Mesh->SetVertices(vertices.data(), unsigned(vertices.size()));
        std::vector<std::int32_t> strip;
        for (int i = 0; i < 10; ++i)
            strip.push_back(i);
        // The last argument marks the ten indices as a strip, which makes eight triangles.
        m_Mesh->SetTriangles(strip.data(), unsigned(strip.size()), 0, true);
        m_Mesh->m_Skin.resize(10);
        for (int i = 0; i < 10; ++i)
        {
            // Strictly greater, so the pair at x = 1 stays with bone 0 and only vertices 6 to 9
            // follow bone 1.
            const bool right = vertices[size_t(i)].x > 1.0f;
            m_Mesh->m_Skin[size_t(i)].weight[0] = 0.5f;  // one bone per vertex ignores it
            m_Mesh->m_Skin[size_t(i)].weight[1] = 0.5f;
            m_Mesh->m_Skin[size_t(i)].boneIndex[0] = right ? 1 : 0;
            // Both influences name the same bone, so blending them at 0.5 each gives the same
            // position as one bone at full weight.
            m_Mesh->m_Skin[size_t(i)].boneIndex[1] = right ? 1 : 0;
        }
        m_Mesh->m_BindPose.resize(2);
        // Moves the mesh into the space of bone 1, which rests at x = 1: a vertex at 1.5 becomes
        // 0.5 and the bone adds the 1 back, so an unrotated skeleton leaves the mesh as it was.
        m_Mesh->m_BindPose[1].SetTranslate(Vector3f(-1, 0, 0));

        m_Root = &Make("Root");
        m_Bend = &Make("Bend");
        m_Bend->SetPosition(Vector3f(1, 0, 0));
    }
    void TearDown() override
    {
        // The renderers go first, since they refer to the mesh destroyed after them.
        for (GameObject* go : m_Made)
            DestroyObjectNow(go, true);
        Object::DestroyAndDelete(m_Mesh);
    }
    // Makes a game object that TearDown will destroy. The Transform comes first in the component
    // list and is what the caller gets back; further components are reached through it.
    Transform& Make(const char* name, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> components = {"Transform"};
        components.insert(components.end(), extra.begin(), extra.end());
        GameObject& go = CreateGameObjectWithComponents(name, components);
        m_Made.push_back(&go);
        return *go.QueryComponent<Transform>();
    }
    SkinnedMeshRenderer& MakeRenderer(int quality, std::vector<Transform*> bones)
    {
        SkinnedMeshRenderer& renderer = *Make("Skin", {"SkinnedMeshRenderer"}).QueryComponent<SkinnedMeshRenderer>();
        std::vector<PPtr<Transform>> refs;
        for (Transform* bone : bones)
            refs.push_back(PPtr<Transform>(bone));
        renderer.SetBones(refs);
        renderer.SetQuality(quality);
        // The mesh goes in last, when bones and quality are already in place. Tests count on the
        // checks and the first deformation having happened by the time this function returns, so
        // they open their log capture before calling it.
        renderer.SetMesh(PPtr<Mesh>(m_Mesh));
        return renderer;
    }

    // TearDown runs before the members are destroyed, so the device is still there while the
    // renderers and the mesh go away.
    HeadlessGfx m_Gfx{1, &CreateGfxDeviceGLES};
    Mesh* m_Mesh = nullptr;
    Transform* m_Root = nullptr;
    Transform* m_Bend = nullptr;
    std::vector<GameObject*> m_Made;
};

// Compares each axis within 1e-4, which absorbs the rounding of the quarter turn used in these
// tests.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}
}  // namespace

TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesAndOneBoneIgnoresTheWeights)
{
    ASSERT_TRUE(m_Gfx.IsValid());
    // Turned before the renderer exists, so its first bounds already include the rotation.
    m_Bend->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    SkinnedMeshRenderer& renderer = MakeRenderer(1, {m_Root, m_Bend});
    const AABB bounds = renderer.GetLocalAABB();
    // Left half on x from 0 to 1; the right half (x = 1.5 and 2 before) turned up to y = 0.5 .. 1.
    EXPECT_TRUE(Near(bounds.GetMin(), Vector3f(0.0f, -0.1f, 0.0f))) << bounds.GetMin().x << " " << bounds.GetMin().y;
    // Vertex 8 at (2, -0.1) becomes (1, -0.1) in bone space, turns to (0.1, 1) and lands at (1.1,
    // 1), the far corner. Had the weight of 0.5 been applied, the box would come out smaller.
    EXPECT_TRUE(Near(bounds.GetMax(), Vector3f(1.1f, 1.0f, 0.0f))) << bounds.GetMax().x << " " << bounds.GetMax().y;
    EXPECT_EQ(1, renderer.GetBonesPerVertex());
}

TEST_F(SkinnedMeshRendererTest, BonesPerVertexOtherThanOneOrTwoTakeFour)
{
    ASSERT_TRUE(m_Gfx.IsValid());
    SkinnedMeshRenderer& renderer = MakeRenderer(2, {m_Root, m_Bend});
    // Pairs of the quality set and the bones per vertex expected: 3 goes up to 4, and 7 comes down
    // to it.
    const int expected[][2] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {7, 4}};
    for (const auto& row : expected)
    {
        renderer.SetQuality(row[0]);
        EXPECT_EQ(row[1], renderer.GetBonesPerVertex()) << row[0];
    }
}

TEST_F(SkinnedMeshRendererTest, BadBoneListsAndIndicesAreRefusedWithZeroBounds)
{
    ASSERT_TRUE(m_Gfx.IsValid());
    {
        ScopedLogCapture log;
        // Three bones against the two bind poses of the mesh.
        SkinnedMeshRenderer& extra = MakeRenderer(1, {m_Root, m_Bend, m_Bend});
        EXPECT_TRUE(log.HasError("Number of bind poses doesn't match number of bones in skinned mesh."));
        // The message carries the renderer's instance ID, so it can be traced to the object with
        // the bad list.
        EXPECT_EQ(extra.GetInstanceID(), log.Entries().front().instanceID);
        EXPECT_TRUE(Near(extra.GetStoredBounds().GetExtent(), Vector3f(0, 0, 0)));
    }
    {
        // No resolvable bone: nothing deformed, no message.
        ScopedLogCapture log;
        // Two null entries match the two bind poses in number, so the count check passes and only
        // the missing bones stop the deformation.
        SkinnedMeshRenderer& none = MakeRenderer(1, {nullptr, nullptr});
        EXPECT_EQ(0u, log.Count());
        EXPECT_TRUE(Near(none.GetStoredBounds().GetExtent(), Vector3f(0, 0, 0)));
    }
    {
        // A skin naming a bone past the bind poses: reported once, never deformed.
        m_Mesh->m_Skin[3].boneIndex[0] = 7;
        // This block comes last because it damages the mesh that the renderers above share.
        ScopedLogCapture log;
        SkinnedMeshRenderer& bad = MakeRenderer(1, {m_Root, m_Bend});
        // Repeated on purpose: with the deformation attempted by MakeRenderer the bad skin is met
        // several times, yet the message must appear once.
        bad.SkinMesh(kChannelMaskVertex);
        bad.SkinMesh(kChannelMaskVertex);
        EXPECT_EQ(1u, log.CountContaining("names a bone past its 2 bind poses"));
        EXPECT_TRUE(Near(bad.GetStoredBounds().GetExtent(), Vector3f(0, 0, 0)));
    }
}

TEST_F(SkinnedMeshRendererTest, OnlyVisibleOrOffscreenUpdatingRenderersAreDeformedEachFrame)
{
    ASSERT_TRUE(m_Gfx.IsValid());
    SkinnedMeshRenderer& unseen = MakeRenderer(1, {m_Root, m_Bend});
    SkinnedMeshRenderer& offscreen = MakeRenderer(1, {m_Root, m_Bend});
    offscreen.SetUpdateWhenOffscreen(true);
    // Puts the renderer on the update list now that its flag is set; the other one has neither the
    // flag nor a camera that sees it.
    offscreen.UpdateSkinnedListMembership(true);
    // The rest box, with its maximum at (2, 0.1, 0). It differs from the turned box in both x and
    // y, so an unwanted update would be noticed.
    const AABB before = unseen.GetLocalAABB();
    EXPECT_FALSE(unseen.IsInUpdateList());
    EXPECT_TRUE(offscreen.IsInUpdateList());

    m_Bend->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    // Walks the update list, so a renderer that is not on it keeps its last deformation.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    // The unseen renderer keeps its old box; the off-screen updater's box follows the bone.
    EXPECT_TRUE(Near(unseen.GetLocalAABB().GetMax(), before.GetMax()));
    EXPECT_TRUE(Near(offscreen.GetLocalAABB().GetMax(), Vector3f(1.1f, 1.0f, 0.0f)));

    // Seen by a camera, it joins the pass.
    MessageData data;
    unseen.SendMessageToGameObject(kOnBecameVisible, data);
    EXPECT_TRUE(unseen.IsInUpdateList());
    // Losing sight of it takes it off the list again, as it does not update off screen.
    unseen.SendMessageToGameObject(kOnBecameInvisible, data);
    EXPECT_FALSE(unseen.IsInUpdateList());
}

// A script may clear a skinned mesh and refill it without skin: the renderer then has nothing
// deformed to show and draws nothing, rather than its old buffer against the new indices.
TEST_F(SkinnedMeshRendererTest, AMeshRefilledWithoutSkinIsNotDrawnFromTheOldBuffer)
{
    ASSERT_TRUE(m_Gfx.IsValid());
    SkinnedMeshRenderer& renderer = MakeRenderer(1, {m_Root, m_Bend});
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    GfxDeviceStats& stats = m_Gfx.Device().GetFrameStats();
    // Starts the count at zero so that it covers just the next Render call.
    stats.ResetFrame();
    renderer.Render(0, channels);
    // Shows that this renderer does draw while its skin is intact; without it, the zero at the end
    // would prove little.
    EXPECT_EQ(stats.GetDrawStats().calls, 1);

    // From here on the mesh gets vertices and triangles but no new skin, while the renderer still
    // has its earlier deformed buffer.
    m_Mesh->Clear();
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(m_Mesh->SetVertices(vertices, 3));
    // Far more indices than the original strip had, though each names a vertex that exists. They
    // are then replaced by a single triangle in the same submesh, so the mesh ends up small and
    // valid.
    const std::vector<std::int32_t> many(30000, 1);
    ASSERT_TRUE(m_Mesh->SetTriangles(many.data(), unsigned(many.size()), 0, false));
    const std::int32_t one[3] = {0, 1, 2};
    ASSERT_TRUE(m_Mesh->SetTriangles(one, 3, 0, false));
    stats.ResetFrame();
    renderer.Render(0, channels);
    // The mesh itself could be drawn, so zero calls means the renderer held back because nothing
    // was deformed for it.
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
}
