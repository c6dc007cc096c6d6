using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Lines are 2-pixel quads between their ends, shapes hidden roots with their lines as children.
public class LineDrawerTests
{
    struct LineCase
    {
        public string name;
        public Vector2 a, b;
        public Vector3[] corners;

        public LineCase(string name, Vector2 a, Vector2 b, params Vector3[] corners)
        {
            this.name = name;
            this.a = a;
            this.b = b;
            this.corners = corners;
        }
    }

    // Corners top-right, bottom-right, bottom-left, top-left of the quad before it is turned: the
    // quad's top is the line's second end.
    static readonly LineCase[] Lines =
    {
        new LineCase("upwards", new Vector2(0f, 0f), new Vector2(0f, 10f),
                     new Vector3(1f, 10f, 0f), new Vector3(1f, 0f, 0f), new Vector3(-1f, 0f, 0f), new Vector3(-1f, 10f, 0f)),
        new LineCase("rightwards", new Vector2(0f, 0f), new Vector2(10f, 0f),
                     new Vector3(10f, -1f, 0f), new Vector3(0f, -1f, 0f), new Vector3(0f, 1f, 0f), new Vector3(10f, 1f, 0f)),
        new LineCase("diagonal", new Vector2(3f, 4f), new Vector2(0f, 0f),
                     new Vector3(-0.8f, 0.6f, 0f), new Vector3(2.2f, 4.6f, 0f), new Vector3(3.8f, 3.4f, 0f),
                     new Vector3(0.8f, -0.6f, 0f)),
    };

    [Test]
    public void ALineIsAQuadOfTheLineWidthBetweenItsEnds()
    {
        foreach (LineCase c in Lines)
        {
            LineDrawer drawer = new LineDrawer(GameCoreFixtures.SpriteMaterial, null, 0);
            int line = drawer.DrawLine(c.a, c.b);
            drawer.Rebuild();
            SpriteBatchTests.AreEqual(c.corners, SpriteBatchTests.Quad(drawer.batch, drawer.batch.sprites[line].quadSlot),
                                      1e-4f, c.name);
            drawer.Destroy();
        }
    }

    [Test]
    public void ShapesAreHiddenRootsWithTheirLines()
    {
        LineDrawer drawer = new LineDrawer(GameCoreFixtures.SpriteMaterial, null, 0);
        int rect = drawer.DrawRect(new Vector2(50f, 50f), 20f, 10f, true);
        int circle = drawer.DrawCircle(new Vector2(0f, 0f), 10f, false);
        drawer.Rebuild();
        Assert.AreEqual(5, drawer.batch.sprites[rect].childCount, "four sides and the mark");
        Assert.AreEqual(8, drawer.batch.sprites[circle].childCount, "eight segments");
        Assert.AreEqual(15, drawer.batch.count, "two roots and thirteen lines");
        Assert.AreEqual(15 * 4, drawer.batch.mesh.vertices.Length, "one quad each");
        Assert.AreEqual(new Vector3(50f, 45f, 0f), drawer.batch.sprites[drawer.batch.sprites[rect].children[0]].position, 1e-4f,
                        "the bottom side");
        Assert.AreEqual(new Vector3(50f, 47.5f, 0f), drawer.batch.sprites[drawer.batch.sprites[rect].children[4]].position,
                        1e-4f, "the mark");
        for (int v = 0; v < 4; ++v)
            Assert.AreEqual(Vector3.zero, drawer.batch.mesh.vertices[4 * drawer.batch.sprites[rect].quadSlot + v], 0f,
                            "the root draws nothing");
        drawer.Clear();
        drawer.Rebuild();
        Assert.AreEqual(0, drawer.batch.mesh.vertices.Length, "cleared");
        drawer.Destroy();
    }

    [Test]
    public void VertexListsLongerThanThePointBufferAreCutAndReported()
    {
        int[][] cases = { new int[] { 0, 0 }, new int[] { 100, 100 }, new int[] { 101, 100 }, new int[] { 5000, 100 } };
        foreach (int[] c in cases)
            Assert.AreEqual(c[1], LineDrawer.BoundedPointCount(c[0]), c[0] + " points");
        LogCapture.Take(LogType.Error, "points reported: ", 2);
    }

    // Plug-in point p shows at (10, 20) + 2p on a 100 x 100 screen.
    static LineDrawer.PhysicsView View()
    {
        LineDrawer.PhysicsView view = new LineDrawer.PhysicsView();
        view.origin = new Vector2(10f, 20f);
        view.scale = 2f;
        view.screen = new Vector2(100f, 100f);
        return view;
    }

    // Centres of the drawer's sprites in order of addition, roots included.
    static List<Vector3> Centres(LineDrawer drawer)
    {
        drawer.Rebuild();
        List<Vector3> centres = new List<Vector3>();
        for (int k = 0; k < drawer.batch.orderCount; ++k)
            centres.Add(drawer.batch.sprites[drawer.batch.order[k]].position);
        return centres;
    }

    struct BodyCase
    {
        public string name;
        public ucpBody body;
        public int sprites;
        public Vector3 heading;

        public BodyCase(string name, int kind, Vector2 position, float angle, float radius, int sprites, Vector3 heading)
        {
            this.name = name;
            body = new ucpBody();
            body.shapeKind = kind;
            body.position = position;
            body.angle = angle;
            body.radius = radius;
            this.sprites = sprites;
            this.heading = heading;
        }
    }

    // The polygon is the unit square around its body; the heading line runs from the mapped centre
    // along (sin a, -cos a), a mapped radius long for a circle, half the first edge for a polygon.
    static readonly BodyCase[] Bodies =
    {
        new BodyCase("circle", 0, new Vector2(5f, 5f), 0f, 3f, 10, new Vector3(20f, 27f, 0f)),
        new BodyCase("circle turned a quarter", 0, new Vector2(5f, 5f), 1.5707964f, 3f, 10, new Vector3(23f, 30f, 0f)),
        new BodyCase("polygon", 2, new Vector2(0.5f, 0.5f), 0f, 0f, 5, new Vector3(11f, 20.5f, 0f)),
        new BodyCase("segment kind", 1, new Vector2(5f, 5f), 0f, 3f, 0, Vector3.zero),
        new BodyCase("off the screen", 0, new Vector2(50f, 0f), 0f, 3f, 0, Vector3.zero),
        new BodyCase("not a number", 0, new Vector2(float.NaN, 0f), 0f, 3f, 0, Vector3.zero),
    };

    [Test]
    public void BodiesAreDrawnAtTheirMappedPlaceWithAHeadingLine()
    {
        Vector2[] square = { new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(1f, 1f), new Vector2(0f, 1f) };
        foreach (BodyCase c in Bodies)
        {
            LineDrawer drawer = new LineDrawer(GameCoreFixtures.SpriteMaterial, null, 0);
            drawer.DrawBodyShape(c.body, square, square.Length, View());
            List<Vector3> centres = Centres(drawer);
            Assert.AreEqual(c.sprites, centres.Count, c.name + ": sprites");
            if (c.sprites > 0)
                Assert.AreEqual(c.heading, centres[centres.Count - 1], 1e-4f, c.name + ": heading line");
            drawer.Destroy();
        }
        LogCapture.Take(LogType.Error, "not a finite number", 1);
    }

    [Test]
    public void PointListsAreJoinedShapesClosedConstraintsOpenAndGreen()
    {
        LineDrawer drawer = new LineDrawer(GameCoreFixtures.SpriteMaterial, null, 0);
        Vector2[] triangle = { new Vector2(0f, 0f), new Vector2(10f, 0f), new Vector2(0f, 10f) };
        drawer.DrawShapeOutline(triangle, 3, View());
        Assert.AreEqual(3, drawer.batch.count, "a closed triangle");
        Assert.AreEqual(new Vector3(10f, 30f, 0f), Centres(drawer)[2], 1e-4f, "closed from the first point to the last");
        drawer.DrawShapeOutline(triangle, 2, View());
        Assert.AreEqual(4, drawer.batch.count, "two points: one line, not closed");
        drawer.Clear();

        drawer.DrawConstraint(triangle, 3, View());
        Assert.AreEqual(2, drawer.batch.count, "a constraint stays open");
        for (int k = 0; k < drawer.batch.orderCount; ++k)
        {
            Color c = drawer.batch.sprites[drawer.batch.order[k]].color;
            Assert.AreEqual("0 1 0 1", c.r + " " + c.g + " " + c.b + " " + c.a, "constraint colour");
        }
        drawer.Clear();

        triangle[1] = new Vector2(float.PositiveInfinity, 0f);
        drawer.DrawShapeOutline(triangle, 3, View());
        Assert.AreEqual(0, drawer.batch.count, "a list with a point that is not finite is refused");
        LogCapture.Take(LogType.Error, "not a finite number", 1);
        drawer.Destroy();
    }

    [Test]
    public void WithoutACameraTheDebugPictureOnlyClears()
    {
        LineDrawer drawer = new LineDrawer(GameCoreFixtures.SpriteMaterial, null, 0);
        EntityManager manager = new EntityManager(2, null, 0);
        manager.CreateEntity(0);
        drawer.DrawLine(Vector2.zero, Vector2.one);
        drawer.DrawPhysicsDebug(manager, true);
        Assert.AreEqual(0, drawer.batch.count, "cleared, nothing drawn");
        manager.Dispose();
        drawer.Destroy();
    }
}
