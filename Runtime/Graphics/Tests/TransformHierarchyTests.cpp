// Transform hierarchy: scale classification, re-parenting with its change messages, the messages
// of every pose setter, searches by path, and walks over very deep hierarchies.

#include "Runtime/Graphics/Tests/TransformTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Builds small trees of transforms through a test scope, acts on them, and checks the links, the
// poses and the change messages that result. Transforms created with the flag set to true record
// what they receive, and the record is read back as masks by name or as one ordered log. That log
// is reached through a free function rather than through the scope, so a test whose setup already
// sends messages clears it before the step it measures. Table tests whose cases would disturb one
// another open a scope of their own per case; the others let state run on from case to case.
class TransformHierarchyTest : public ::testing::Test
{
protected:
    TransformTestScope scope;
};

// Copies the child list in index order, so a comparison with the result checks the order of the
// children as well as their membership.
std::vector<Transform*> ChildrenOf(const Transform& t)
{
    std::vector<Transform*> children;
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        children.push_back(t.GetChild(i));
    return children;
}

// The raw components have a squared length of 0.04 + 0.16 + 0.01 + 0.81 = 1.02, so they must be
// normalized before they can stand for a rotation in the comparisons below.
const Quaternionf kTilted = NormalizeQuaternion(Quaternionf(0.2f, -0.4f, 0.1f, 0.9f));

TEST_F(TransformHierarchyTest, ClassifiesTheLocalScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector3f scale;
        int type;
    };
    // A scale counts as none within a small tolerance, which 1.00009 still meets. Uniform needs
    // equal and positive components: three times -1 and three times 0 both come out as non-uniform
    // plus negative. NaN compares false with everything, so it lands in non-uniform without the
    // negative flag.
    const Case cases[] = {
        {Vector3f(1, 1, 1), ScaleNone},
        {Vector3f(1, 1, 1.00009f), ScaleNone},
        {Vector3f(2, 2, 2), ScaleUniform},
        {Vector3f(-1, -1, -1), ScaleNonUniform | ScaleNegative},
        {Vector3f(0, 0, 0), ScaleNonUniform | ScaleNegative},
        {Vector3f(1, 2, 1), ScaleNonUniform},
        {Vector3f(1, -2, 1), ScaleNonUniform | ScaleNegative},
        {Vector3f(nan, 1, 1), ScaleNonUniform},
    };
    Transform& t = scope.NewTransform("t");
    for (const Case& c : cases)
    {
        t.SetLocalScale(c.scale);
        EXPECT_EQ(c.type, t.GetLocalTransformType()) << c.scale.x << ", " << c.scale.y << ", " << c.scale.z;
    }
    // The last case left a NaN in the scale, so this also shows that a reset clears a value that
    // is not finite.
    t.Reset();
    EXPECT_EQ(ScaleNone, t.GetLocalTransformType());
}

// The masks every game object receives when the middle transform of root/t/child is moved under
// another parent, and what stays of the poses.
TEST_F(TransformHierarchyTest, ReparentingSendsTheModesMasks)
{
    struct Case
    {
        std::uint32_t mode;
        std::vector<int> moved;
        std::vector<int> child;
    };
    // With mode 0 the moved transform gets one combined mask, 43 = 32 + 8 + 2 + 1. Keeping the
    // world pose writes rotation, position and scale one after another and then reports the new
    // parent, giving four messages in that order. The child sees the same sequence with bit 1
    // added to 2 and to 32, because a turned or re-parented ancestor also moves what hangs below
    // it.
    const Case cases[] = {
        {0, {43}, {43}},
        {Transform::kWorldPoseStays, {2, 1, 11, 32}, {3, 1, 11, 33}},
    };
    for (const Case& c : cases)
    {
        // A scope per case starts from the same tree each time, as the previous case has already
        // moved t away from its old parent.
        TransformTestScope local;
        Transform& oldParent = local.NewTransform("old", true);
        oldParent.SetLocalTRS(Vector3f(1, 2, 3), kTilted, Vector3f(2, 2, 2));
        Transform& newParent = local.NewTransform("new", true);
        newParent.SetLocalTRS(Vector3f(-4, 0, 5), Conjugate(kTilted), Vector3f(3, 3, 3));
        Transform& t = local.NewTransform("t", true, &oldParent);
        t.SetLocalTRS(Vector3f(0, 1, 0), kTilted, Vector3f(1, 1, 1));
        Transform& child = local.NewTransform("child", true, &t);
        child.SetLocalPosition(Vector3f(0, 0, 1));

        // The pose has to be read before the move, since SetParent changes either the world pose
        // or the local one depending on the mode.
        const Vector3f worldPosition = t.GetPosition();
        const Quaternionf worldRotation = t.GetRotation();
        const Vector3f localPosition = t.GetLocalPosition();
        // The setters above were already recorded by these transforms; without the clear their
        // masks would precede the ones expected from SetParent.
        TransformChangeLog().clear();

        ASSERT_TRUE(t.SetParent(&newParent, c.mode));
        EXPECT_EQ(c.moved, MasksReceivedBy("t")) << "mode " << c.mode;
        EXPECT_EQ(c.child, MasksReceivedBy("child")) << "mode " << c.mode;
        EXPECT_TRUE(MasksReceivedBy("old").empty());
        EXPECT_TRUE(MasksReceivedBy("new").empty());
        EXPECT_EQ(&newParent, t.GetParent());
        EXPECT_EQ(std::vector<Transform*>{&t}, ChildrenOf(newParent));
        EXPECT_TRUE(ChildrenOf(oldParent).empty());

        if (c.mode & Transform::kWorldPoseStays)
        {
            EXPECT_TRUE(VectorsNear(worldPosition, t.GetPosition(), 1e-4f));
            EXPECT_TRUE(RotationsNear(worldRotation, t.GetRotation(), 1e-5f));
            // World scale 2 under a parent of scale 3.
            EXPECT_TRUE(VectorsNear(Vector3f(2.0f / 3, 2.0f / 3, 2.0f / 3), t.GetLocalScale(), 1e-5f));
        }
        else
            EXPECT_EQ(localPosition, t.GetLocalPosition());
    }
}

// Accepting any of these targets would close a loop in the parent links, and a walk towards the
// root would then not end. The refusal has to come before any message is sent or any list is
// changed, in both modes.
TEST_F(TransformHierarchyTest, ReparentingUnderItselfOrADescendantChangesNothing)
{
    Transform& root = scope.NewTransform("root", true);
    Transform& t = scope.NewTransform("t", true, &root);
    Transform& child = scope.NewTransform("child", true, &t);
    Transform& grandchild = scope.NewTransform("grandchild", true, &child);

    for (Transform* target : {&t, &child, &grandchild})
    {
        EXPECT_FALSE(t.SetParent(target, 0));
        EXPECT_FALSE(t.SetParent(target, Transform::kWorldPoseStays));
    }
    // The log was not cleared after the setup, so this also requires that creating transforms
    // under a parent records nothing.
    EXPECT_TRUE(TransformChangeLog().empty());
    EXPECT_EQ(&root, t.GetParent());
    EXPECT_EQ(std::vector<Transform*>{&t}, ChildrenOf(root));
    EXPECT_EQ(std::vector<Transform*>{&child}, ChildrenOf(t));
    EXPECT_EQ(&t, child.GetParent());
}

// The parent pointer and the parent's child list are two records of one link, and SetParent must
// update both. The expected lists build on each other: p starts with a, b, c, r and ends with a,
// r.
TEST_F(TransformHierarchyTest, ReparentingKeepsBothLinksInStep)
{
    Transform& p = scope.NewTransform("p");
    Transform& q = scope.NewTransform("q");
    Transform& a = scope.NewTransform("a", false, &p);
    Transform& b = scope.NewTransform("b", false, &p);
    Transform& c = scope.NewTransform("c", false, &p);

    // The current parent again: moved to the end, with the messages.
    Transform& recorded = scope.NewTransform("r", true, &p);
    ASSERT_TRUE(a.SetParent(&p, 0));
    EXPECT_EQ((std::vector<Transform*>{&b, &c, &recorded, &a}), ChildrenOf(p));
    // From b, c, r, a the list becomes b, c, a, r. Mask 43 arrives although the parent is
    // unchanged, so this call is not treated as a no-op.
    ASSERT_TRUE(recorded.SetParent(&p, 0));
    EXPECT_EQ(std::vector<int>{43}, MasksReceivedBy("r"));

    ASSERT_TRUE(c.SetParent(&q, 0));
    EXPECT_EQ((std::vector<Transform*>{&b, &a, &recorded}), ChildrenOf(p));
    EXPECT_EQ(std::vector<Transform*>{&c}, ChildrenOf(q));
    // A null parent turns b into a root: its link is cleared and it leaves the list of p.
    ASSERT_TRUE(b.SetParent(nullptr, 0));
    EXPECT_EQ(nullptr, b.GetParent());
    EXPECT_EQ((std::vector<Transform*>{&a, &recorded}), ChildrenOf(p));

    EXPECT_EQ(&q, c.GetRoot());
    EXPECT_EQ(1, c.CountParents());
    EXPECT_EQ(0, q.CountParents());
    // IsChildOf counts the transform itself as its own child, and it looks upwards only, so q is
    // not a child of c.
    EXPECT_TRUE(c.IsChildOf(&q));
    EXPECT_TRUE(c.IsChildOf(&c));
    EXPECT_FALSE(c.IsChildOf(&p));
    EXPECT_FALSE(q.IsChildOf(&c));
}

// This call undoes just one half of the link: the transform leaves the parent's list but still
// reports the parent. Code that uses it must finish the job or repair the link itself, as the
// consistency check further down does.
TEST_F(TransformHierarchyTest, RemoveFromParentChildrenLeavesTheParentLink)
{
    Transform& p = scope.NewTransform("p");
    Transform& a = scope.NewTransform("a", false, &p);
    Transform& b = scope.NewTransform("b", false, &p);
    Transform& c = scope.NewTransform("c", false, &p);

    b.RemoveFromParentChildren();
    EXPECT_EQ((std::vector<Transform*>{&a, &c}), ChildrenOf(p));
    c.RemoveFromParentChildren();
    EXPECT_EQ(std::vector<Transform*>{&a}, ChildrenOf(p));
    b.RemoveFromParentChildren();  // not listed any more: nothing changes
    EXPECT_EQ(std::vector<Transform*>{&a}, ChildrenOf(p));
    EXPECT_EQ(&p, b.GetParent());
    // A child that is not listed is reported as the end iterator, even though its own parent link
    // still points at p.
    EXPECT_EQ(p.ChildrenEnd(), p.FindChild(&b));
}

// What each pose operation sends to the transform itself and to its child.
TEST_F(TransformHierarchyTest, PoseOperationsSendTheirMasks)
{
    // A mask of -1 stands for no message at all; any other value means exactly one message
    // carrying that mask.
    struct Case
    {
        const char* name;
        std::function<void(Transform&)> operation;
        int ownMask;
        int childMask;
    };
    // A rotation sends 2 to the transform but 3 to its child, because turning a parent also moves
    // the child. Masks that already contain bit 1, such as 3 and 11, pass down unchanged. The last
    // two rows use axes of length 0.001 and 0.002, which are too short to give a direction, so
    // nothing is rotated or sent.
    const Case cases[] = {
        {"SetLocalPosition", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, 1, 1},
        {"SetLocalRotation", [](Transform& t) { t.SetLocalRotation(kTilted); }, 2, 3},
        {"SetLocalScale", [](Transform& t) { t.SetLocalScale(Vector3f(1, 2, 3)); }, 11, 11},
        {"SetLocalTRS", [](Transform& t) { t.SetLocalTRS(Vector3f(1, 0, 0), kTilted, Vector3f(2, 2, 2)); }, 11, 11},
        {"SetLocalEulerAngles", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(10, 20, 30)); }, 2, 3},
        {"SetPosition", [](Transform& t) { t.SetPosition(Vector3f(5, 5, 5)); }, 1, 1},
        {"SetRotation", [](Transform& t) { t.SetRotation(kTilted); }, 2, 3},
        {"SetPositionAndRotation", [](Transform& t) { t.SetPositionAndRotation(Vector3f(1, 1, 1), kTilted); }, 3, 3},
        {"RotateAround", [](Transform& t) { t.RotateAround(Vector3f(0, 1, 0), 0.5f); }, 2, 3},
        {"RotateAroundLocal", [](Transform& t) { t.RotateAroundLocal(Vector3f(0, 0, 1), 0.5f); }, 2, 3},
        {"SetWorldRotationAndScale", [](Transform& t) { t.SetWorldRotationAndScale(t.GetWorldRotationAndScale()); }, 11, 11},
        {"Awake", [](Transform& t) { t.Awake(0); }, 11, 11},
        {"Awake after load", [](Transform& t) { t.Awake(1); }, -1, -1},
        {"SetPositionWithoutNotification", [](Transform& t) { t.SetPositionWithoutNotification(Vector3f(1, 2, 3)); }, -1, -1},
        {"SetPositionAndRotationWithoutNotification",
         [](Transform& t) { t.SetPositionAndRotationWithoutNotification(Vector3f(1, 2, 3), kTilted); }, -1, -1},
        {"RotateAround a null axis", [](Transform& t) { t.RotateAround(Vector3f(0, 0.001f, 0), 1.0f); }, -1, -1},
        {"RotateAroundLocal a null axis", [](Transform& t) { t.RotateAroundLocal(Vector3f(0.002f, 0, 0), 1.0f); }, -1, -1},
    };
    for (const Case& c : cases)
    {
        TransformTestScope local;
        Transform& parent = local.NewTransform("parent", true);
        // The parent is rotated and scaled so that the setters working in world space have a real
        // conversion to do instead of running under an identity parent.
        parent.SetLocalTRS(Vector3f(3, 0, 0), Conjugate(kTilted), Vector3f(2, 2, 2));
        Transform& t = local.NewTransform("t", true, &parent);
        local.NewTransform("child", true, &t);
        TransformChangeLog().clear();

        c.operation(t);
        // The braces matter: they build a vector with the mask as its one element, while
        // parentheses would build a vector of that many zeros.
        const std::vector<int> own = c.ownMask < 0 ? std::vector<int>() : std::vector<int>{c.ownMask};
        const std::vector<int> child = c.childMask < 0 ? std::vector<int>() : std::vector<int>{c.childMask};
        EXPECT_EQ(own, MasksReceivedBy("t")) << c.name;
        EXPECT_EQ(child, MasksReceivedBy("child")) << c.name;
        EXPECT_TRUE(MasksReceivedBy("parent").empty()) << c.name;
    }
}

// A change on root has to travel through transforms that do not listen in order to reach one that
// does. Skipping delivery must not skip the cache invalidation, which quiet transforms need as
// well.
TEST_F(TransformHierarchyTest, OnlyGameObjectsThatAskReceiveTheMessage)
{
    Transform& root = scope.NewTransform("root", false);
    Transform& quiet = scope.NewTransform("quiet", false, &root);
    Transform& loud = scope.NewTransform("loud", true, &quiet);
    Matrix4x4f before;
    // Fills the cached matrix of loud before the move; otherwise the later read would compute it
    // afresh and could not reveal a stale cache.
    loud.GetLocalToWorldMatrixAndType(before);

    root.SetLocalPosition(Vector3f(0, 7, 0));
    EXPECT_EQ(std::vector<std::string>{"loud:1"}, TransformChangeLog());
    EXPECT_EQ(Vector3f(0, 7, 0), loud.GetLocalToWorldMatrix().GetPosition());
    EXPECT_EQ(Vector3f(0, 7, 0), quiet.GetLocalToWorldMatrix().GetPosition());
}

// The walk lists a transform before its children and finishes one branch before the next, hence a1
// ahead of b.
TEST_F(TransformHierarchyTest, QuietSubtreesAreListedInWalkOrderUntilSomeoneListens)
{
    Transform& root = scope.NewTransform("root");
    Transform& a = scope.NewTransform("a", false, &root);
    Transform& a1 = scope.NewTransform("a1", false, &a);
    Transform& b = scope.NewTransform("b", false, &root);
    std::vector<Transform*> listed;
    EXPECT_TRUE(root.CollectSubtreeWithoutReceivers(listed));
    EXPECT_EQ((std::vector<Transform*>{&root, &a, &a1, &b}), listed);

    Transform& loudRoot = scope.NewTransform("loud root");
    scope.NewTransform("loud", true, &loudRoot);
    listed.clear();
    EXPECT_FALSE(loudRoot.CollectSubtreeWithoutReceivers(listed));
    // The listener is itself in the list when the walk gives up, so after a false result the
    // contents must not be taken as a list of quiet transforms.
    EXPECT_EQ(2u, listed.size());
}

// What a list of quiet transforms depends on: the links between transforms and the messages game
// objects handle; poses and cached matrices do not count.
TEST_F(TransformHierarchyTest, TheHierarchyGenerationMovesWithLinksAndHandledMessagesOnly)
{
    Transform& root = scope.NewTransform("root");
    Transform& child = scope.NewTransform("child", false, &root);
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool moves;
    };
    // The cases share one tree and depend on their order: the first puts child back under root, so
    // the later removal still has a listed child to remove.
    const Case cases[] = {
        {"reparent", [&] { child.SetParent(nullptr); child.SetParent(&root); }, true},
        {"new transform", [&] { scope.NewTransform("other"); }, true},
        {"child removed", [&] { child.RemoveFromParentChildren(); }, true},
        {"messages recomputed", [&] { root.GetGameObject().RefreshSupportedMessages(); }, true},
        {"pose written", [&] { root.SetLocalPosition(Vector3f(1, 2, 3)); }, false},
        {"matrix read", [&] { child.GetLocalToWorldMatrix(); }, false},
    };
    for (const Case& c : cases)
    {
        const std::uint64_t before = Transform::GetHierarchyGeneration();
        c.change();
        // Tests for a difference, not for a step of one, as a single case may change links more
        // than once; the first one calls SetParent twice.
        EXPECT_EQ(c.moves, Transform::GetHierarchyGeneration() != before) << c.name;
    }
}

// The walk includes the starting transform and goes depth first, so a1 comes before b. The payload
// 77 arrives unaltered at each receiver, unlike the pose masks that gain bits on the way down.
TEST_F(TransformHierarchyTest, SendMessageToHierarchyReachesTheSubtreeParentsFirst)
{
    Transform& root = scope.NewTransform("root", true);
    Transform& a = scope.NewTransform("a", true, &root);
    scope.NewTransform("a1", true, &a);
    scope.NewTransform("b", true, &root);
    scope.NewTransform("outside", true);

    MessageData data;
    data.SetData(77, kIntParameterClass);
    root.SendMessageToHierarchy(kOnTransformChanged, data);
    EXPECT_EQ((std::vector<std::string>{"root:77", "a:77", "a1:77", "b:77"}), TransformChangeLog());
}

// Children named by path: exact names, the first match only, ".." for the parent.
TEST_F(TransformHierarchyTest, FindsTransformsByPath)
{
    Transform& root = scope.NewTransform("finder root");
    Transform& first = scope.NewTransform("a", false, &root);
    Transform& second = scope.NewTransform("a", false, &root);
    Transform& ab = scope.NewTransform("ab", false, &root);
    scope.NewTransform("b", false, &second);  // only under the second "a"
    Transform& c = scope.NewTransform("c", false, &first);
    Transform& d = scope.NewTransform("d", false, &c);
    Transform& dotted = scope.NewTransform("..b", false, &root);

    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    // The search settles on the first child with a matching name and does not go back: "a/b" fails
    // although the second "a" has a "b". A trailing slash leaves an empty name that matches
    // nothing. Only the exact name ".." means the parent, so "..b" is an ordinary child, and going
    // up from the root gives null.
    const Case cases[] = {
        {&root, "a", &first},
        {&root, "ab", &ab},
        {&root, "a/c/d", &d},
        {&root, "a/b", nullptr},
        {&root, "A", nullptr},
        {&root, "a/", nullptr},
        {&root, "", nullptr},
        {&root, "..b", &dotted},
        {&root, "..", nullptr},
        {&root, "../x", nullptr},
        {&d, "..", &c},
        {&d, "../..", &first},
        {&d, "../../c", &c},
        {&c, "../../ab", &ab},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.expected, test.from->FindByPath(test.path)) << test.path;
}

// "Player2" begins with "Player", so a search that compared prefixes would confuse the two.
// "Hidden" is deactivated to show that its place in the tree does not make it findable here.
TEST_F(TransformHierarchyTest, FindsActiveTransformsFromTheRoots)
{
    Transform& root = scope.NewTransform("Player");
    Transform& gun = scope.NewTransform("Gun", false, &root);
    Transform& nested = scope.NewTransform("Player2", false, &root);
    Transform& inactive = scope.NewTransform("Hidden", false, &root);
    inactive.GetGameObject().Deactivate(kNormalDeactivate);

    EXPECT_EQ(nullptr, FindActiveTransformByPath(""));
    EXPECT_EQ(nullptr, FindActiveTransformByPath("/"));
    EXPECT_EQ(&root, FindActiveTransformByPath("Player"));
    EXPECT_EQ(&root, FindActiveTransformByPath("/Player"));
    EXPECT_EQ(&gun, FindActiveTransformByPath("Player/Gun"));
    EXPECT_EQ(&gun, FindActiveTransformByPath("/Player/Gun"));
    // Any active game object's name may start the path; a leading slash demands a root.
    EXPECT_EQ(&gun, FindActiveTransformByPath("Gun"));
    EXPECT_EQ(nullptr, FindActiveTransformByPath("/Gun"));
    EXPECT_EQ(&nested, FindActiveTransformByPath("Player/Player2"));
    EXPECT_EQ(&nested, FindActiveTransformByPath("Player2"));
    EXPECT_EQ(nullptr, FindActiveTransformByPath("Player/Hidden"));
    // The leading slash makes the path absolute even when the search starts from a transform: root
    // has no child called "Player", so a relative search would fail.
    EXPECT_EQ(&gun, root.FindByPath("/Player/Gun"));
}

TEST_F(TransformHierarchyTest, PathSearchStopsBelowTwoThousandLevels)
{
    std::vector<Transform*> chain;
    chain.push_back(&scope.NewTransform("top"));
    // Gives indexes 0 to 2001, one level more than the limit, so the failing search below fails
    // because of the limit and not because the chain has run out.
    for (int i = 0; i < 2001; ++i)
        chain.push_back(&scope.NewTransform("n", false, chain.back()));

    std::string path = "n";
    for (int i = 1; i < 2000; ++i)
        path += "/n";
    // The path holds 1 + 1999 = 2000 names and still resolves. One more name would lead to
    // chain[2001], which exists, yet the result is null.
    EXPECT_EQ(chain[2000], chain[0]->FindByPath(path.c_str()));
    path += "/n";
    EXPECT_EQ(nullptr, chain[0]->FindByPath(path.c_str()));
    EXPECT_EQ(chain[1], chain[0]->FindByPath("n"));
}

// The damage is done through ordinary setters, which store NaN and infinity as given. The check
// replaces just the components that are not finite with 0 and keeps the rest, so (2, NaN, -inf)
// becomes (2, 0, 0).
TEST_F(TransformHierarchyTest, ConsistencyCheckRepairsPoseAndParentLink)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Transform& parent = scope.NewTransform("parent");
    Transform& other = scope.NewTransform("other", false, &parent);
    Transform& t = scope.NewTransform("t", false, &parent);
    t.SetLocalScale(Vector3f(2, nan, -inf));
    t.SetLocalPosition(Vector3f(inf, 1, 2));
    // Leaves t with a parent that does not list it; the check repairs this by putting t back at
    // the end of the list.
    t.RemoveFromParentChildren();

    ScopedLogCapture log;
    t.CheckConsistency();
    EXPECT_EQ(Vector3f(2, 0, 0), t.GetLocalScale());
    EXPECT_EQ(Vector3f(0, 1, 2), t.GetLocalPosition());
    EXPECT_EQ((std::vector<Transform*>{&other, &t}), ChildrenOf(parent));
    // Checking the parent after the repair must not add t a second time.
    parent.CheckConsistency();
    EXPECT_EQ((std::vector<Transform*>{&other, &t}), ChildrenOf(parent));
    EXPECT_EQ(0u, log.Count());
}

// A zero quaternion cannot be normalized, as that would divide by a length of 0, so it is replaced
// by the identity. (0, 0, 0, 2) has a direction and simply scales down to the identity.
TEST_F(TransformHierarchyTest, DegenerateRotationsBecomeTheIdentity)
{
    Transform& t = scope.NewTransform("t");
    t.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf::identity, t.GetLocalRotation());
    t.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf::identity, t.GetLocalRotation());
    t.CheckConsistency();
    EXPECT_EQ(Quaternionf::identity, t.GetLocalRotation());
}

// One chain of 100,000 transforms: every walk must finish without exhausting the call stack.
TEST_F(TransformHierarchyTest, WalksOfAHundredThousandLevelsNeedNoDeepStack)
{
    const int kDepth = 100000;
    std::vector<Transform*> chain;
    for (int i = 0; i < kDepth; ++i)
    {
        Transform& t = scope.NewBareTransform();
        // Written while the transform is still unlinked, so there is no subtree to notify; each
        // level then adds 1 to x and the leaf ends at 100000.
        t.SetLocalPosition(Vector3f(1, 0, 0));
        chain.push_back(&t);
    }
    LinkIntoChain(chain);
    Transform& root = *chain.front();
    Transform& leaf = *chain.back();

    EXPECT_EQ(&root, leaf.GetRoot());
    EXPECT_EQ(kDepth - 1, leaf.CountParents());
    // A float holds whole numbers up to 2^24 exactly, so adding 1 a hundred thousand times brings
    // no rounding and the expected values can be exact.
    EXPECT_EQ(Vector3f(kDepth, 0, 0), leaf.GetPosition());
    EXPECT_EQ(Vector3f(kDepth, 0, 0), leaf.GetLocalToWorldMatrix().GetPosition());
    EXPECT_EQ(Vector3f(0, 0, 0), leaf.InverseTransformPoint(Vector3f(kDepth, 0, 0)));
    EXPECT_EQ(Vector3f(-kDepth, 0, 0), leaf.GetWorldToLocalMatrix().GetPosition());

    // Moving the root reaches the leaf's cache; a scale on it reaches every level.
    root.SetLocalPosition(Vector3f(-1, 0, 0));
    // The root contributes -1 and the other 99999 levels 1 each, which gives 99998.
    EXPECT_EQ(Vector3f(kDepth - 2, 0, 0), leaf.GetLocalToWorldMatrix().GetPosition());
    root.SetLocalScale(Vector3f(2, 2, 2));
    Matrix4x4f matrix;
    // The root is uniform and the levels below have no scale, so the combined type carries both
    // bits.
    EXPECT_EQ(ScaleNone | ScaleUniform, leaf.GetLocalToWorldMatrixAndType(matrix));
    EXPECT_EQ(2.0f, matrix[0]);
    EXPECT_EQ(2.0f, leaf.GetWorldRotationAndScale()[4]);
    // The root's scale doubles the offsets below it but not its own position: 2 * 99999 - 1 =
    // 199997.
    EXPECT_EQ(Vector3f(2 * (kDepth - 1) - 1, 0, 0), matrix.GetPosition());

    MessageData data;
    root.SendMessageToHierarchy(kOnTransformChanged, data);
    // Drops the caches of the whole chain, so the next read has to rebuild the matrix over all
    // levels and reach the same result.
    root.InvalidateTransformCache();
    EXPECT_EQ(Vector3f(2 * (kDepth - 1) - 1, 0, 0), leaf.GetLocalToWorldMatrix().GetPosition());
}
}
