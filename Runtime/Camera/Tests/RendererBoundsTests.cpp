// The world box culling and sorting use: however often a renderer's transform, its parent or the
// parent link changes within a frame, the box read afterwards is the one of the last pose, and a
// read in the middle of the frame does not keep later changes from showing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
const float kQuarterTurn = 1.5707964f;

// What one case may change. The camera is shared by the cases, while the renderer and the parent
// are made anew for each.
struct Scene
{
    Camera& camera;
    Renderer& renderer;
    Transform& transform;
    Transform& parent;
};

// Culls afresh on each call and looks for this very renderer by address, so other renderers in the
// scene don't affect the answer.
bool Seen(Camera& camera, Renderer& renderer)
{
    camera.Cull();
    const std::vector<Renderer*>& visible = camera.GetVisibleRenderers();
    return std::find(visible.begin(), visible.end(), &renderer) != visible.end();
}

class RendererBoundsTest : public CameraTest
{
};

// The renderer's triangle spans (-1..1, -1..1, 0) locally; the camera at (0, 0, -10) looks along
// +z and sees about 8 units to either side of the origin.
TEST_F(RendererBoundsTest, ABoxReadAfterSeveralChangesInAFrameIsTheBoxOfTheLastPose)
{
    // A case applies its changes, then states the world box expected after the last of them, as a
    // centre and half sizes, and whether a cull should find the renderer.
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> changes;
        Vector3f centre;
        Vector3f extent;
        bool seen;
    } cases[] = {
        {"moved out of view and back",
         [](Scene& s) {
             s.transform.SetPosition(Vector3f(50, 0, 0));
             s.transform.SetPosition(Vector3f(1, 2, 0));
         },
         Vector3f(1, 2, 0), Vector3f(1, 1, 0), true},
        {"moved into view and out again",
         [](Scene& s) {
             s.transform.SetPosition(Vector3f(1, 0, 0));
             s.transform.SetPosition(Vector3f(50, 0, 0));
         },
         Vector3f(50, 0, 0), Vector3f(1, 1, 0), false},
        {"turned twice, a quarter turn about y in all",
         [](Scene& s) {
             s.transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kQuarterTurn));
             // Setting a rotation replaces the one before, so only the turn about y counts: it
             // swings the x half size of 1 onto z and leaves x flat.
             s.transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kQuarterTurn));
         },
         Vector3f(0, 0, 0), Vector3f(0, 1, 1), true},
        {"scaled, then moved",
         [](Scene& s) {
             // Scale acts on the half sizes (1, 1, 0), giving (2, 3, 0); the flat z stays 0
             // whatever its scale.
             s.transform.SetLocalScale(Vector3f(2, 3, 1));
             s.transform.SetPosition(Vector3f(1, 0, 0));
         },
         Vector3f(1, 0, 0), Vector3f(2, 3, 0), true},
        {"parented keeping its place, then the parent moved twice",
         [](Scene& s) {
             s.transform.SetPosition(Vector3f(2, 0, 0));
             // Attaching keeps the world position, so the child sits at local x 2 under a parent
             // at the origin. With the parent at (-3, 1, 0) it ends at (-1, 1, 0).
             s.transform.SetParent(&s.parent);
             s.parent.SetPosition(Vector3f(40, 0, 0));
             s.parent.SetPosition(Vector3f(-3, 1, 0));
         },
         Vector3f(-1, 1, 0), Vector3f(1, 1, 0), true},
        {"the parent scaled and turned, then the child moved in it",
         [](Scene& s) {
             s.transform.SetParent(&s.parent);
             s.parent.SetLocalScale(Vector3f(2, 2, 2));
             s.parent.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kQuarterTurn));
             // The local y of 1 is doubled by the parent's scale, giving centre (0, 2, 0). The
             // half sizes double to (2, 2, 0), and the quarter turn about y then moves the 2 from
             // x to z.
             s.transform.SetLocalPosition(Vector3f(0, 1, 0));
         },
         Vector3f(0, 2, 0), Vector3f(0, 2, 2), true},
        {"unparented keeping its place after the parent moved it",
         [](Scene& s) {
             s.transform.SetParent(&s.parent);
             s.parent.SetPosition(Vector3f(3, 0, 0));
             // Detaching keeps the world position reached so far, x 3. The parent's later move to
             // 60 must no longer reach the renderer.
             s.transform.SetParent(nullptr);
             s.parent.SetPosition(Vector3f(60, 0, 0));
         },
         Vector3f(3, 0, 0), Vector3f(1, 1, 0), true},
        {"culled in view, then moved out",
         [](Scene& s) {
             s.transform.SetPosition(Vector3f(1, 0, 0));
             // This cull reads the box in the middle of the changes. If that box were kept, the
             // move that follows would go unseen.
             EXPECT_TRUE(Seen(s.camera, s.renderer));
             s.transform.SetPosition(Vector3f(-50, 0, 0));
         },
         Vector3f(-50, 0, 0), Vector3f(1, 1, 0), false},
        {"moved while disabled, then enabled",
         [](Scene& s) {
             // The move happens while the renderer is off, so the box must be brought up to date
             // once it is enabled again.
             s.renderer.SetEnabled(false);
             s.transform.SetPosition(Vector3f(0, -2, 0));
             s.renderer.SetEnabled(true);
             Renderer::ProcessPendingUpdates();
         },
         Vector3f(0, -2, 0), Vector3f(1, 1, 0), true},
    };

    Camera& camera = MakeCamera();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Earlier cases' triangles stay in the scene, so each case needs a renderer of its own
        // that starts at the origin.
        Renderer& renderer = MakeTriangleRenderer("Triangle", Vector3f(0, 0, 0));
        GameObject& parentObject = CreateGameObjectWithComponents("Parent", {"Transform"});
        Scene scene{camera, renderer, *renderer.QueryComponent<Transform>(), *parentObject.QueryComponent<Transform>()};
        // Read once first, so that the changes start from a box that is up to date.
        EXPECT_TRUE(Seen(camera, renderer));

        c.changes(scene);

        EXPECT_EQ(c.seen, Seen(camera, renderer));
        // Read after the second cull, so the box and the visibility are both checked against the
        // same final pose.
        const AABB& box = renderer.GetCachedWorldAABB();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(c.centre[axis], box.GetCenter()[axis], 1e-5f) << "centre axis " << axis;
            EXPECT_NEAR(c.extent[axis], box.GetExtent()[axis], 1e-5f) << "extent axis " << axis;
        }
        // Detached first, so that the parent is destroyed without the renderer's object under it.
        scene.transform.SetParent(nullptr);
        DestroyObjectNow(&parentObject, true);
    }
}
}  // namespace
