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
}
