using VemtaEngine;
using VemtaTesting;

// Quads, uv and colours read back from the batch's engine mesh after a rebuild.
public class SpriteBatchTests
{
    // The mesh keeps vertex colours in bytes.
    internal const float ColourStep = 1f / 255f;

    internal static SpriteBatch NewBatch(int capacity, bool rebuildMode, bool angleMode)
    {
        SpriteBatch batch = new SpriteBatch(GameCoreFixtures.SpriteMaterial, null, 0, capacity, 128, 64, rebuildMode, true);
        batch.Set2D(angleMode);
        batch.tweener.useFixedStep = true;
        batch.tweener.SetFixedStep(0.25f);
        return batch;
    }

    internal static Vector3[] Quad(SpriteBatch batch, int quad)
    {
        Vector3[] all = batch.mesh.vertices;
        return new Vector3[] { all[4 * quad], all[4 * quad + 1], all[4 * quad + 2], all[4 * quad + 3] };
    }

    internal static void AreEqual(Vector3[] expected, Vector3[] actual, float tolerance, string name)
    {
        for (int v = 0; v < 4; ++v)
            Assert.AreEqual(expected[v], actual[v], tolerance, name + ": vertex " + v);
    }

    static Vector3 V(float x, float y)
    {
        return new Vector3(x, y, 0f);
    }

    struct GeometryCase
    {
        public string name;
        public bool angleMode;
        public float angle, scale, unitScale;
        public Vector3[] corners;

        public GeometryCase(string name, bool angleMode, float angle, float scale, float unitScale, params Vector3[] corners)
        {
            this.name = name;
            this.angleMode = angleMode;
            this.angle = angle;
            this.scale = scale;
            this.unitScale = unitScale;
            this.corners = corners;
        }
    }

    // A 32 × 16 sprite at (10, 20, 0); corners top-right, bottom-right, bottom-left, top-left.
    static readonly GeometryCase[] Geometry =
    {
        new GeometryCase("upright", true, 0f, 1f, 1f, V(26, 28), V(26, 12), V(-6, 12), V(-6, 28)),
        new GeometryCase("angle 90", true, 90f, 1f, 1f, V(2, 36), V(18, 36), V(18, 4), V(2, 4)),
        new GeometryCase("quaternion 90 about z", false, 90f, 1f, 1f, V(2, 36), V(18, 36), V(18, 4), V(2, 4)),
        new GeometryCase("scale 2", true, 0f, 2f, 1f, V(42, 36), V(42, 4), V(-22, 4), V(-22, 36)),
        new GeometryCase("scale 2 of half-unit pixels", true, 0f, 2f, 0.5f, V(26, 28), V(26, 12), V(-6, 12), V(-6, 28)),
    };

    // Each case twice: set before the first rebuild, and set on a sprite already written upright,
    // whose quad must not keep the shape it was first written with.
    [Test]
    public void QuadsAreCentredOnTheSpriteAndTurnWithIt()
    {
        foreach (GeometryCase c in Geometry)
        {
            foreach (bool writtenBefore in new bool[] { false, true })
            {
                SpriteBatch batch = NewBatch(2, false, c.angleMode);
                int s = batch.AddSprite(10f, 20f, 0f, new FFrame(0, 0, 32, 16));
                if (writtenBefore)
                    batch.RebuildMesh();
                batch.SetUnitScale(c.unitScale);
                batch.SetScale(s, c.scale);
                batch.SetRotation(s, new Vector3(0f, 0f, c.angle));
                batch.RebuildMesh();
                AreEqual(c.corners, Quad(batch, batch.sprites[s].quadSlot), 1e-4f,
                         c.name + (writtenBefore ? " after a first rebuild" : ""));
                batch.Destroy();
            }
        }

        SpriteBatch resized = NewBatch(2, false, true);
        int r = resized.AddSprite(10f, 20f, 0f, new FFrame(0, 0, 32, 16));
        resized.RebuildMesh();
        resized.SetSize(r, 64f, 32f);
        resized.RebuildMesh();
        AreEqual(Geometry[3].corners, Quad(resized, resized.sprites[r].quadSlot), 1e-4f, "resized to 64 x 32");
        resized.Destroy();
    }

    [Test]
    public void FramesBecomeUvOfTheAtlasAndFlipsExchangeThem()
    {
        SpriteBatch batch = NewBatch(2, false, true);
        int plain = batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 32, 16));
        int flipped = batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 32, 16, true, false));
        batch.RebuildMesh();
        Vector2[] uv = batch.mesh.uv;
        Vector2[][] expected =
        {
            new Vector2[] { new Vector2(0.25f, 1f), new Vector2(0.25f, 0.75f), new Vector2(0f, 0.75f), new Vector2(0f, 1f) },
            new Vector2[] { new Vector2(0f, 1f), new Vector2(0f, 0.75f), new Vector2(0.25f, 0.75f), new Vector2(0.25f, 1f) },
        };
        int[] slots = { plain, flipped };
        for (int k = 0; k < 2; ++k)
        {
            int q = batch.sprites[slots[k]].quadSlot;
            for (int v = 0; v < 4; ++v)
            {
                Assert.AreEqual(expected[k][v].x, uv[4 * q + v].x, 0.0, (k == 0 ? "plain" : "flipX") + " u " + v);
                Assert.AreEqual(expected[k][v].y, uv[4 * q + v].y, 0.0, (k == 0 ? "plain" : "flipX") + " v " + v);
            }
        }
        batch.Destroy();
    }

    [Test]
    public void LayersOrderTheQuadsStablyInFixedMode()
    {
        SpriteBatch batch = NewBatch(3, false, true);
        for (int k = 0; k < 3; ++k)
            batch.AddSprite(k * 100f, 0f, 0f, new FFrame(0, 0, 2, 2));
        batch.SetLayer(0, 3, false);
        batch.SetLayer(1, 1, false);
        batch.SetLayer(2, 1, false);
        batch.RebuildMesh();
        Assert.AreEqual("2,0,1", batch.sprites[0].quadSlot + "," + batch.sprites[1].quadSlot + "," + batch.sprites[2].quadSlot,
                        "quad slots of slots 0, 1, 2");
        // Slots are handed out from the top: slot 0 is the third sprite, at x 200, drawn last.
        Assert.AreEqual(V(201, 1), Quad(batch, 2)[0], 1e-5f, "quad 2 belongs to slot 0");
        Assert.AreEqual(V(101, 1), Quad(batch, 0)[0], 1e-5f, "quad 0 belongs to slot 1");
        Assert.AreEqual(V(1, 1), Quad(batch, 1)[0], 1e-5f, "quad 1 belongs to slot 2");
        Assert.AreEqual(18, batch.mesh.triangles.Length, "one quad per slot");
        batch.Destroy();
    }

    [Test]
    public void RebuildModeDrawsOnlyLiveSpritesInOrderOfAdditionWithChildrenAfterTheirParent()
    {
        SpriteBatch batch = NewBatch(4, true, true);
        int first = batch.AddSprite(10f, 0f, 0f, new FFrame(0, 0, 2, 2));
        int second = batch.AddSprite(20f, 0f, 0f, new FFrame(0, 0, 2, 2));
        int child = batch.AddSprite(11f, 0f, 0f, new FFrame(0, 0, 2, 2));
        batch.AttachChild(first, child);
        batch.SetLayer(first, 9, false);
        batch.RebuildMesh();
        Assert.AreEqual(12, batch.mesh.vertices.Length, "three quads");
        Assert.AreEqual(V(11, 1), Quad(batch, 0)[0], 1e-5f, "the first sprite");
        Assert.AreEqual(V(12, 1), Quad(batch, 1)[0], 1e-5f, "its child right after it");
        Assert.AreEqual(V(21, 1), Quad(batch, 2)[0], 1e-5f, "the second sprite");
        batch.RemoveSprite(second);
        batch.RebuildMesh();
        Assert.AreEqual(8, batch.mesh.vertices.Length, "two quads once one is removed");
        Assert.AreEqual(12, batch.mesh.triangles.Length, "two quads' triangles");
        batch.Destroy();
    }

    // Sprites become children, leave and come back in reused slots: each rebuild draws every live
    // sprite once, roots in order of addition with their children right after them.
    [Test]
    public void RootsLeadTheRebuildThroughAttachingRemovingAndReusedSlots()
    {
        SpriteBatch batch = NewBatch(5, true, true);
        FFrame frame = new FFrame(0, 0, 2, 2);
        int a = batch.AddSprite(10f, 0f, 0f, frame);
        int b = batch.AddSprite(20f, 0f, 0f, frame);
        int c = batch.AddSprite(30f, 0f, 0f, frame);
        batch.AttachChild(b, c);
        batch.RemoveSprite(a);
        batch.AddSprite(40f, 0f, 0f, frame);
        AssertDrawn(batch, "a child and a root in a freed slot", 21f, 31f, 41f);

        batch.RemoveChildren(b);
        int again = batch.AddSprite(50f, 0f, 0f, frame);
        Assert.AreEqual(c, again, "the child's slot is handed out again");
        AssertDrawn(batch, "the child's slot as a root", 21f, 41f, 51f);

        batch.RemoveAll();
        batch.AddSprite(60f, 0f, 0f, frame);
        AssertDrawn(batch, "after removing all", 61f);
        batch.Destroy();
    }

    static void AssertDrawn(SpriteBatch batch, string name, params float[] rightEdges)
    {
        batch.RebuildMesh();
        Assert.AreEqual(4 * rightEdges.Length, batch.mesh.vertices.Length, name + ": one quad a live sprite");
        for (int q = 0; q < rightEdges.Length; ++q)
            Assert.AreEqual(V(rightEdges[q], 1), Quad(batch, q)[0], 1e-5f, name + ": quad " + q);
    }

    [Test]
    public void SlotsComeFromTheTopAndRemovedSpritesCollapseKeepingUvAndColour()
    {
        SpriteBatch batch = NewBatch(3, false, true);
        FFrame frame = new FFrame(32, 16, 32, 16);
        Assert.AreEqual(2, batch.AddSprite(5f, 5f, 0f, frame), "first slot");
        Assert.AreEqual(1, batch.AddSprite(5f, 5f, 0f, frame), "second slot");
        Assert.AreEqual(0, batch.AddSprite(5f, 5f, 0f, frame), "third slot");
        Assert.AreEqual(-1, batch.AddSprite(5f, 5f, 0f, frame), "a full batch");
        batch.RebuildMesh();
        batch.RemoveSprite(1);
        batch.RemoveSprite(1);
        Assert.AreEqual(2, batch.count, "a second removal changes nothing");
        batch.RebuildMesh();
        int q = batch.sprites[1].quadSlot;
        AreEqual(new Vector3[] { Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero }, Quad(batch, q), 0f, "collapsed");
        Assert.AreEqual(new Vector3(0.5f, 0.75f, 0f), (Vector3)batch.mesh.uv[4 * q], 1e-6f, "uv kept");
        Color grey = batch.mesh.colors[4 * q];
        Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), new Vector3(grey.r, grey.g, grey.b), ColourStep, "new sprites are grey");
        Assert.AreEqual(1.0, grey.a, 0.0, "and opaque");
        Assert.AreEqual(1, batch.AddSprite(0f, 0f, 0f, frame), "the removed slot is handed out again");
        batch.Destroy();
    }

    [Test]
    public void VertexColoursTakeThePassedAlphaWhileTheSpriteKeepsItsOwn()
    {
        SpriteBatch batch = NewBatch(1, false, true);
        int s = batch.AddSprite(0f, 0f, 0f, new FFrame(0, 0, 2, 2));
        batch.SetAlpha(s, 0.3f);
        batch.SetVertexColors(s, new Color(1f, 0f, 0f, 0.9f), false, false);
        batch.RebuildMesh();
        Assert.AreEqual(0.3, batch.sprites[s].color.a, 1e-6, "stored alpha");
        Assert.AreEqual(0.9, batch.mesh.colors[4 * batch.sprites[s].quadSlot].a, ColourStep, "vertex alpha");
        batch.SetAlpha(s, batch.sprites[s].color.a);
        batch.RebuildMesh();
        Assert.AreEqual(0.3, batch.mesh.colors[4 * batch.sprites[s].quadSlot].a, ColourStep, "alpha written again");
        batch.Destroy();
    }

    // A hidden quad is written once and then left alone: each switch must still reach the mesh,
    // in both storage modes and for a slot handed out again.
    [Test]
    public void HidingShowingAndHidingAgainReachTheMeshEachTime()
    {
        Vector3[] collapsed = { Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero };
        Vector3[] shown = { V(11, 1), V(11, -1), V(9, -1), V(9, 1) };
        for (int mode = 0; mode < 2; ++mode)
        {
            bool rebuild = mode == 1;
            string name = rebuild ? "rebuild mode" : "fixed mode";
            SpriteBatch batch = NewBatch(2, rebuild, true);
            int s = batch.AddSprite(10f, 0f, 0f, new FFrame(0, 0, 2, 2));
            for (int round = 0; round < 2; ++round)
            {
                batch.SetVisible(s, false, false);
                batch.RebuildMesh();
                AreEqual(collapsed, Quad(batch, batch.sprites[s].quadSlot), 0f, name + ": hidden, round " + round);
                batch.SetVisible(s, true, false);
                batch.RebuildMesh();
                AreEqual(shown, Quad(batch, batch.sprites[s].quadSlot), 1e-5f, name + ": shown, round " + round);
            }
            batch.RemoveSprite(s);
            int again = batch.AddSprite(10f, 0f, 0f, new FFrame(0, 0, 2, 2));
            batch.SetVisible(again, false, false);
            batch.RebuildMesh();
            AreEqual(collapsed, Quad(batch, batch.sprites[again].quadSlot), 0f, name + ": a hidden sprite in a reused slot");
            batch.Destroy();
        }
    }

    delegate void AlphaChange(SpriteBatch batch, int root, int single);

    struct AlphaCase
    {
        public string name;
        public AlphaChange fade, show;
        public bool rootFades;

        public AlphaCase(string name, AlphaChange fade, AlphaChange show, bool rootFades)
        {
            this.name = name;
            this.fade = fade;
            this.show = show;
            this.rootFades = rootFades;
        }
    }

    // Ways a quad's alpha reaches 0 and leaves it: on a root whose child inherits its alpha, or on
    // a single sprite (the root and its child then stay drawn).
    static readonly AlphaCase[] AlphaCases =
    {
        new AlphaCase("a root's alpha", (b, root, single) => b.SetAlpha(root, 0f), (b, root, single) => b.SetAlpha(root, 1f),
                      true),
        new AlphaCase("a tween's last alpha",
                      (b, root, single) => b.AddTween(root, 5, TweenEasing.Linear, new Vector3(1f, 0f, 0f), Vector3.zero, 0.25f, 0f),
                      (b, root, single) => b.AddTween(root, 5, TweenEasing.Linear, Vector3.zero, new Vector3(0.5f, 0f, 0f), 0.25f, 0f),
                      true),
        new AlphaCase("the vertex alpha alone",
                      (b, root, single) => b.SetVertexColors(single, new Color(1f, 0f, 0f, 0f), false, false),
                      (b, root, single) => b.SetVertexColors(single, new Color(1f, 0f, 0f, 1f), false, false), false),
    };

    static Vector3[] ShownAt(float x)
    {
        return new Vector3[] { V(x + 1f, 1f), V(x + 1f, -1f), V(x - 1f, -1f), V(x - 1f, 1f) };
    }

    static void AssertQuad(SpriteBatch batch, int sprite, Vector3[] expected, string name)
    {
        AreEqual(expected, Quad(batch, batch.sprites[sprite].quadSlot), 1e-5f, name);
    }

    // A quad of alpha 0 would shade its fragments for no pixel: it is collapsed while its alpha is
    // 0, however the alpha got there, and written where its sprite is by then once it shows again;
    // the batch's other quads are drawn throughout.
    [Test]
    public void QuadsOfAlphaZeroAreLeftOutUntilTheyShowAgain()
    {
        Vector3[] collapsed = { Vector3.zero, Vector3.zero, Vector3.zero, Vector3.zero };
        foreach (AlphaCase c in AlphaCases)
        {
            for (int mode = 0; mode < 2; ++mode)
            {
                string name = c.name + (mode == 1 ? ", rebuild mode" : ", fixed mode");
                SpriteBatch batch = NewBatch(4, mode == 1, true);
                FFrame frame = new FFrame(0, 0, 2, 2);
                int root = batch.AddSprite(10f, 0f, 0f, frame);
                int child = batch.AddSprite(20f, 0f, 0f, frame);
                batch.AttachChild(root, child);
                int single = batch.AddSprite(-10f, 0f, 0f, frame);
                batch.RebuildMesh();

                c.fade(batch, root, single);
                batch.RebuildMesh();
                batch.RebuildMesh();
                AssertQuad(batch, root, c.rootFades ? collapsed : ShownAt(10f), name + ": the root while faded");
                AssertQuad(batch, child, c.rootFades ? collapsed : ShownAt(20f), name + ": its child while faded");
                AssertQuad(batch, single, c.rootFades ? ShownAt(-10f) : collapsed, name + ": the single sprite while faded");

                // Moved while nothing of it is drawn: it shows where it went.
                batch.SetPosition(root, new Vector3(30f, 0f, 0f), false);
                batch.SetPosition(single, new Vector3(-30f, 0f, 0f), false);
                batch.RebuildMesh();
                c.show(batch, root, single);
                batch.RebuildMesh();
                batch.RebuildMesh();
                AssertQuad(batch, root, ShownAt(30f), name + ": the root shown again");
                AssertQuad(batch, child, ShownAt(40f), name + ": its child shown again");
                AssertQuad(batch, single, ShownAt(-30f), name + ": the single sprite shown again");
                batch.Destroy();
            }
        }
    }
}
