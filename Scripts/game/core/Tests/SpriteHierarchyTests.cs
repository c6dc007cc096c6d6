using VemtaEngine;
using VemtaTesting;

// Children placed from their parent at each rebuild, and tweens linked to sprites.
public class SpriteHierarchyTests
{
    static readonly FFrame Square = new FFrame(0, 0, 2, 2);

    struct PlacementCase
    {
        public string name;
        public float pivot, offsetScale;
        public Vector3 child, grandchild;

        public PlacementCase(string name, float pivot, float offsetScale, Vector3 child, Vector3 grandchild)
        {
            this.name = name;
            this.pivot = pivot;
            this.offsetScale = offsetScale;
            this.child = child;
            this.grandchild = grandchild;
        }
    }

    // A root at (100, 0, 0), its child 10 above it and a grandchild 5 right of the child.
    static readonly PlacementCase[] Placements =
    {
        new PlacementCase("unturned", 0f, 1f, new Vector3(100f, 10f, 0f), new Vector3(105f, 10f, 0f)),
        new PlacementCase("pivot 90", 90f, 1f, new Vector3(90f, 0f, 0f), new Vector3(90f, 5f, 0f)),
        new PlacementCase("offset scale 2", 0f, 2f, new Vector3(100f, 20f, 0f), new Vector3(110f, 20f, 0f)),
    };

    [Test]
    public void PivotAndOffsetScaleMoveTheChildrenAroundTheirParent()
    {
        foreach (bool angleMode in new bool[] { true, false })
        {
            foreach (PlacementCase c in Placements)
            {
                string name = c.name + (angleMode ? " (angle mode)" : " (quaternion mode)");
                SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, angleMode);
                int root = batch.AddSprite(100f, 0f, 0f, Square);
                int child = batch.AddSprite(100f, 10f, 0f, Square);
                int grandchild = batch.AddSprite(105f, 10f, 0f, Square);
                batch.AttachChild(root, child);
                batch.AttachChild(child, grandchild);
                batch.SetPivotRotation(root, new Vector3(0f, 0f, c.pivot));
                batch.SetOffsetScale(root, c.offsetScale);
                batch.RebuildMesh();
                Assert.AreEqual(c.child, batch.sprites[child].position, 1e-4f, name + ": child");
                Assert.AreEqual(c.grandchild, batch.sprites[grandchild].position, 1e-4f, name + ": grandchild");
                Vector3[] quad = SpriteBatchTests.Quad(batch, batch.sprites[child].quadSlot);
                Assert.AreEqual(c.child, (quad[0] + quad[2]) * 0.5f, 1e-4f, name + ": the child's quad");
                batch.Destroy();
            }
        }
    }

    // Children of a root at the origin, 10 above it and 20 above it; how one of them leaves.
    struct LeavingCase
    {
        public string name;
        public bool removeFirst, removeSecond, attachAnother;

        public LeavingCase(string name, bool removeFirst, bool removeSecond, bool attachAnother)
        {
            this.name = name;
            this.removeFirst = removeFirst;
            this.removeSecond = removeSecond;
            this.attachAnother = attachAnother;
        }
    }

    static readonly LeavingCase[] Leavings =
    {
        new LeavingCase("the first of two goes", true, false, false),
        new LeavingCase("the second of two goes", false, true, false),
        new LeavingCase("both go, a new one comes", true, true, true),
    };

    [Test]
    public void ChildrenLeftAfterOthersGoKeepFollowingTheirParent()
    {
        foreach (bool angleMode in new bool[] { true, false })
        {
            foreach (LeavingCase c in Leavings)
            {
                string name = c.name + (angleMode ? " (angle mode)" : " (quaternion mode)");
                SpriteBatch batch = SpriteBatchTests.NewBatch(5, false, angleMode);
                int root = batch.AddSprite(0f, 0f, 0f, Square);
                int first = batch.AddSprite(0f, 10f, 0f, Square);
                int second = batch.AddSprite(0f, 20f, 0f, Square);
                batch.AttachChild(root, first);
                batch.AttachChild(root, second);
                batch.RebuildMesh();
                if (c.removeFirst)
                    batch.RemoveSprite(first);
                if (c.removeSecond)
                    batch.RemoveSprite(second);
                int added = c.attachAnother ? batch.AddSprite(0f, 30f, 0f, Square) : -1;
                if (added >= 0)
                    batch.AttachChild(root, added);
                // A sprite of its own in a freed slot: the parent must not move it.
                int stranger = batch.AddSprite(50f, 50f, 0f, Square);
                batch.SetPosition(root, new Vector3(100f, 0f, 0f), false);
                batch.RebuildMesh();
                if (!c.removeFirst)
                    Assert.AreEqual(new Vector3(100f, 10f, 0f), batch.sprites[first].position, 1e-4f, name + ": first");
                if (!c.removeSecond)
                    Assert.AreEqual(new Vector3(100f, 20f, 0f), batch.sprites[second].position, 1e-4f, name + ": second");
                if (added >= 0)
                    Assert.AreEqual(new Vector3(100f, 30f, 0f), batch.sprites[added].position, 1e-4f, name + ": new child");
                Assert.AreEqual(new Vector3(50f, 50f, 0f), batch.sprites[stranger].position, 1e-4f, name + ": stranger");
                batch.Destroy();
            }
        }
    }

    [Test]
    public void AParentsRotationTurnsTheQuadsOfChildrenThatInheritIt()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, true);
        int root = batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 4, 2));
        int turning = batch.AddSprite(0f, 10f, 0f, new FFrame(0, 0, 4, 2));
        int upright = batch.AddSprite(0f, 10f, 0f, new FFrame(0, 0, 4, 2));
        batch.AttachChild(root, turning, true, true, true, true);
        batch.AttachChild(root, upright, false, true, true, true);
        batch.SetRotation(root, new Vector3(0f, 0f, 90f));
        batch.RebuildMesh();
        Assert.AreEqual(new Vector3(0f, 10f, 0f), batch.sprites[turning].position, 1e-4f, "the child stays in place");
        Assert.AreEqual(new Vector3(-1f, 12f, 0f), SpriteBatchTests.Quad(batch, batch.sprites[turning].quadSlot)[0], 1e-4f,
                        "the inheriting child's quad is turned");
        Assert.AreEqual(new Vector3(2f, 11f, 0f), SpriteBatchTests.Quad(batch, batch.sprites[upright].quadSlot)[0], 1e-4f,
                        "the other child's quad stays upright");
        batch.Destroy();
    }

    // Under itself or under a descendant, a sprite would be its own ancestor and the rebuild would
    // recurse for ever: such attachments are refused and the tree stays as it was.
    [Test]
    public void ASpriteCannotBecomeItsOwnAncestor()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, true);
        int root = batch.AddSprite(0f, 0f, 0f, Square);
        int child = batch.AddSprite(0f, 10f, 0f, Square);
        int grandchild = batch.AddSprite(5f, 10f, 0f, Square);
        batch.AttachChild(root, child);
        batch.AttachChild(child, grandchild);
        int[,] refused = { { child, child }, { grandchild, root }, { grandchild, child } };
        for (int k = 0; k < refused.GetLength(0); ++k)
        {
            batch.AttachChild(refused[k, 0], refused[k, 1]);
            LogCapture.Take(LogType.Error, GameNames.Logs.SpriteOwnAncestor + refused[k, 1] + " under " + refused[k, 0], 1);
        }
        batch.RebuildMesh();
        Assert.AreEqual(-1 + " " + root + " " + child,
                        batch.sprites[root].parent + " " + batch.sprites[child].parent + " " + batch.sprites[grandchild].parent,
                        "parents");
        Assert.AreEqual("1 1 0", batch.sprites[root].childCount + " " + batch.sprites[child].childCount + " " +
                                 batch.sprites[grandchild].childCount, "child counts");
        batch.Destroy();
    }

    [Test]
    public void ChildListsGrowByTwentyAndShrinkBackWhenTheParentGoes()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(23, false, true);
        int parent = batch.AddSprite(0f, 0f, 0f, Square);
        for (int k = 0; k < 21; ++k)
            batch.AttachChild(parent, batch.AddSprite(k, 1f, 0f, Square));
        Assert.AreEqual(40, batch.sprites[parent].children.Length, "21 children");
        Assert.AreEqual(21, batch.sprites[parent].childCount, "child count");
        batch.RemoveSprite(parent);
        Assert.AreEqual(0, batch.count, "the whole subtree goes");
        Assert.AreEqual(23, batch.freeCount, "every slot is free");
        Assert.AreEqual(20, batch.sprites[parent].children.Length, "a 20-entry list for the next sprite in the slot");
        batch.Destroy();
    }

    [Test]
    public void AFadeThatRemovesItsSpriteTakesTheSubtreeOnTheRebuildItEnds()
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, true);
        int root = batch.AddSprite(0f, 0f, 0f, Square);
        int child = batch.AddSprite(0f, 5f, 0f, Square);
        int other = batch.AddSprite(0f, 9f, 0f, Square);
        batch.AttachChild(root, child);
        // Steps of 0.25 s: the fade of 0.5 s reads 1, 0.5, 0.
        batch.AddTween(root, 5, TweenEasing.Linear, new Vector3(1f, 0f, 0f), Vector3.zero, 0.5f, 0f, true);
        batch.AddTween(other, 5, TweenEasing.Linear, new Vector3(1f, 0f, 0f), Vector3.zero, 0.5f, 0f);
        batch.RebuildMesh();
        batch.RebuildMesh();
        Assert.AreEqual(0.5, batch.mesh.colors[4 * batch.sprites[child].quadSlot].a, SpriteBatchTests.ColourStep, "the child fades with its root");
        Assert.AreEqual(1, batch.CountRunningTweens(root), "running");
        batch.RebuildMesh();
        Assert.IsFalse(batch.sprites[root].active, "the root is removed");
        Assert.IsFalse(batch.sprites[child].active, "with its child");
        Assert.IsTrue(batch.sprites[other].active, "a fade without removal keeps its sprite");
        Assert.AreEqual(0.0, batch.sprites[other].color.a, 0.0, "at its end value");
        Assert.AreEqual(0, batch.sprites[other].tweenCount, "and drops its link");
        batch.Destroy();
    }

    // A hidden root with one child on it, as an entity's visual: moved from one place to another
    // with its scale, offset scale and pivot, and the child's own flags.
    struct FollowCase
    {
        public string name;
        public Vector3 from, to;
        public float scale, offsetScale, pivot;
        public bool inheritScale, childHidden;

        public FollowCase(string name, Vector3 from, Vector3 to, float scale, float offsetScale, float pivot,
                          bool inheritScale, bool childHidden)
        {
            this.name = name;
            this.from = from;
            this.to = to;
            this.scale = scale;
            this.offsetScale = offsetScale;
            this.pivot = pivot;
            this.inheritScale = inheritScale;
            this.childHidden = childHidden;
        }
    }

    static readonly FollowCase[] Follows =
    {
        new FollowCase("plain", new Vector3(1f, 2f, 0f), new Vector3(10.1f, -3.7f, 0.25f), 1f, 1f, 0f, true, false),
        new FollowCase("scaled root", Vector3.zero, new Vector3(-0f, 1e6f + 0.5f, -2f), 2f, 1f, 0f, true, false),
        new FollowCase("scale not inherited", Vector3.zero, new Vector3(3.3f, 4.4f, 0f), 2f, 1f, 0f, false, false),
        new FollowCase("offset scale and pivot", new Vector3(5f, 5f, 5f), new Vector3(-7.25f, 0.001f, 5f), 1f, 0.5f,
                       -0f, true, false),
        new FollowCase("pivot 90", Vector3.zero, new Vector3(0.1f, 0.2f, 0.3f), 1.5f, 2f, 90f, true, false),
        new FollowCase("hidden child", Vector3.zero, new Vector3(8f, 9f, 0f), 1f, 1f, 0f, true, true),
    };

    static int Bits(float value)
    {
        return System.BitConverter.ToInt32(System.BitConverter.GetBytes(value), 0);
    }

    // Moves the root of the case after a first rebuild and rebuilds again; turned: the root is
    // also given its (unchanged) rotation again, which sends it through the placement of every
    // child instead of the follow of an only child.
    static SpriteBatch Followed(FollowCase c, bool turned, out int child)
    {
        SpriteBatch batch = SpriteBatchTests.NewBatch(3, false, true);
        int root = batch.AddSprite(c.from.x, c.from.y, c.from.z, Square);
        child = batch.AddSprite(c.from.x, c.from.y, c.from.z, new FFrame(0, 0, 6, 4));
        batch.AttachChild(root, child, true, c.inheritScale, true, true);
        batch.SetVisible(root, false, false);
        batch.SetScale(root, c.scale);
        batch.SetOffsetScale(root, c.offsetScale);
        batch.SetPivotRotation(root, new Vector3(0f, 0f, c.pivot));
        if (c.childHidden)
            batch.SetVisible(child, false, false);
        batch.RebuildMesh();
        Vector3 to = c.to;
        batch.MoveRootTo(root, ref to);
        if (turned)
            batch.SetRotation(root, Vector3.zero);
        batch.RebuildMesh();
        return batch;
    }

    [Test]
    public void AHiddenRootsOnlyChildFollowsItExactlyAsEveryChildIsPlaced()
    {
        foreach (FollowCase c in Follows)
        {
            int child, sameChild;
            SpriteBatch followed = Followed(c, false, out child);
            SpriteBatch placed = Followed(c, true, out sameChild);
            FSprite a = followed.sprites[child], b = placed.sprites[sameChild];
            float[] got = { a.position.x, a.position.y, a.position.z, a.inheritedScale, a.inheritedOffsetScale,
                            a.inheritedPivotAngle };
            float[] expected = { b.position.x, b.position.y, b.position.z, b.inheritedScale, b.inheritedOffsetScale,
                                 b.inheritedPivotAngle };
            string[] fields = { "position x", "position y", "position z", "inherited scale", "inherited offset scale",
                                "inherited pivot" };
            for (int k = 0; k < got.Length; ++k)
                Assert.AreEqual(Bits(expected[k]), Bits(got[k]), c.name + ": the child's " + fields[k]);
            Assert.AreEqual(c.to, a.position, 0f, c.name + ": the child sits on its root");
            Vector3[] quads = followed.mesh.vertices, reference = placed.mesh.vertices;
            for (int v = 0; v < quads.Length; ++v)
            {
                Assert.AreEqual(Bits(reference[v].x), Bits(quads[v].x), c.name + ": vertex " + v + " x");
                Assert.AreEqual(Bits(reference[v].y), Bits(quads[v].y), c.name + ": vertex " + v + " y");
                Assert.AreEqual(Bits(reference[v].z), Bits(quads[v].z), c.name + ": vertex " + v + " z");
            }
            Assert.AreEqual(placed.quadsWritten, followed.quadsWritten, c.name + ": quads written");
            Assert.AreEqual(placed.childrenPlaced, followed.childrenPlaced, c.name + ": children placed");
            followed.Destroy();
            placed.Destroy();
        }
    }
}
