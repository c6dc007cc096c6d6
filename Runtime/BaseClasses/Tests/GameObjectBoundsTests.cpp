// Bounds of game objects: an enabled renderer's bounds first, else the mesh filter's mesh bounds
// (through the transform for world bounds), else the zero box.

#include "Runtime/BaseClasses/GameObjectBounds.h"

#include "Runtime/BaseClasses/Tests/GameObjectTestClasses.h"
#include "Runtime/Camera/RenderComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Renderers and meshes as a test sets them; what the rendering subsystem will answer.
class TestBoundsHooks : public GameObjectBoundsHooks
{
public:
    // Installs itself for its own lifetime. The destructor sets null and does not restore an
    // earlier object, so only one of these should exist at a time.
    TestBoundsHooks() { SetGameObjectBoundsHooks(this); }
    ~TestBoundsHooks() override { SetGameObjectBoundsHooks(nullptr); }

    // Looking up a renderer the test never mentioned inserts false, so it counts as disabled.
    bool GetRendererEnabledFlag(Component& renderer) override { return enabled[&renderer]; }
    // Local and world bounds differ on purpose, so a caller that asks for the wrong one gets a box
    // the test can tell apart.
    AABB GetRendererLocalBounds(Component&) override { return AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)); }
    AABB GetRendererWorldBounds(Component&) override { return AABB(Vector3f(5, 0, 0), Vector3f(2, 2, 2)); }
    // On false the output box is left untouched, so the caller has to supply the zero box itself.
    bool GetMeshFilterMeshBounds(Component& meshFilter, AABB& bounds) override
    {
        if (!hasMesh[&meshFilter])
            return false;
        bounds = AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
        return true;
    }

    std::map<Component*, bool> enabled;
    std::map<Component*, bool> hasMesh;
};

class GameObjectBoundsTest : public ::testing::Test
{
protected:
    // Runs before every test, so the setup function must tolerate repeated calls in one process.
    void SetUp() override { SetUpGameObjectTestClasses(); }
    GameObjectTestScope scope;
};

TEST_F(GameObjectBoundsTest, RendererThenMeshThenTheZeroBox)
{
    struct Case
    {
        const char* what;
        bool active;
        bool hasRenderer;
        bool rendererEnabled;
        bool hasMesh;
        bool found;
        AABB local;
        AABB world;
    };
    const AABB rendererLocal(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    const AABB rendererWorld(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    const AABB meshLocal(Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    // The transform moves by (10, 0, 0) and scales by 2: the mesh box in the world.
    const AABB meshWorld(Vector3f(10, 2, 0), Vector3f(2, 2, 2));
    // Each row removes one source of bounds to reach the next: the renderer wins even when a mesh
    // exists, a disabled one gives way to the mesh, and with neither the result is the zero box.
    const Case cases[] = {
        {"enabled renderer", true, true, true, true, true, rendererLocal, rendererWorld},
        {"disabled renderer and a mesh", true, true, false, true, true, meshLocal, meshWorld},
        {"renderer of an inactive game object", false, true, true, false, false, AABB::zero, AABB::zero},
        {"mesh filter without a mesh", true, false, false, false, false, AABB::zero, AABB::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created anew for each row, so flags stored under a component's address can't carry over
        // to a later component at the same address.
        TestBoundsHooks hooks;
        GameObject& go = scope.NewGameObject("Bounded", c.active);
        Transform& transform = scope.Add<Transform>(go);
        // World mesh bounds go through this transform: the centre (0, 1, 0) is scaled by 2 to (0,
        // 2, 0) and moved to (10, 2, 0), and the size vector (1, 1, 1) becomes (2, 2, 2).
        transform.SetPosition(Vector3f(10, 0, 0));
        transform.SetLocalScale(Vector3f(2, 2, 2));
        MeshFilter& filter = scope.Add<MeshFilter>(go);
        hooks.hasMesh[&filter] = c.hasMesh;
        if (c.hasRenderer)
        {
            MeshRenderer& renderer = scope.Add<MeshRenderer>(go);
            hooks.enabled[&renderer] = c.rendererEnabled;
            // The hook's flag alone is not enough. In the third row it is true, but the game
            // object is inactive, so the renderer counts as disabled.
            EXPECT_EQ(c.active && c.rendererEnabled, IsRendererEnabled(renderer));
        }

        // Starting from a box that no row expects proves that the functions write the zero box
        // even when they return false.
        AABB local(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
        AABB world = local;
        EXPECT_EQ(c.found, GetGameObjectLocalAABB(go, local));
        EXPECT_EQ(c.found, GetGameObjectWorldAABB(go, world));
        EXPECT_EQ(c.local, local);
        EXPECT_EQ(c.world, world);
        // This variant has no found flag, so a caller can't tell missing bounds from a real zero
        // box.
        EXPECT_EQ(c.world, ReturnGameObjectWorldAABB(go));
        scope.Destroy(go);
    }
}

TEST_F(GameObjectBoundsTest, WithoutRenderingNothingHasBounds)
{
    GameObject& go = scope.NewGameObject("Plain");
    MeshRenderer& renderer = scope.Add<MeshRenderer>(go);
    scope.Add<MeshFilter>(go);
    AABB bounds(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    // No hooks are installed here, so even a renderer on an active game object counts as disabled,
    // and the mesh filter offers no bounds either.
    EXPECT_FALSE(IsRendererEnabled(renderer));
    EXPECT_FALSE(GetGameObjectWorldAABB(go, bounds));
    EXPECT_EQ(AABB::zero, bounds);
}
}  // namespace
