using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Text laid out with the scene's fixture font: line height 20, base line 16, a space advancing 5,
// 'A' (8 × 12 at offset 1, 4, advance 10) and 'B' (6 × 10 at offset 2, 6, advance 8, on a line
// with repeated spaces); an id above 255 and a line with a bad number are left out.
public class SpriteLayerTests
{
    static SpriteLayer NewLayer()
    {
        SpriteLayer layer = new SpriteLayer(GameCoreFixtures.FixtureFont, 40, null, 0, false);
        layer.batch.Set2D(true);
        return layer;
    }

    // Centres of the text's glyph sprites after a rebuild, in order of addition.
    static List<Vector3> GlyphCentres(SpriteLayer layer, int root)
    {
        layer.RebuildMesh();
        List<Vector3> centres = new List<Vector3>();
        FSprite text = layer.batch.sprites[root];
        for (int k = 0; k < text.childCount; ++k)
            centres.Add(layer.batch.sprites[text.children[k]].position);
        return centres;
    }

    [Test]
    public void TheDescriptionFillsTheGlyphTableAndSkipsWhatItCannotHold()
    {
        SpriteLayer layer = NewLayer();
        Assert.AreEqual(1, LogCapture.Count(LogType.Warning, "tests/font-glyphs:9"), "the bad line is reported");
        Assert.AreEqual(20.0, layer.lineHeight, 0.0, "line height");
        Assert.AreEqual(16, layer.baseLine, "base line");
        Assert.AreEqual("64 x 32", layer.textureWidth + " x " + layer.textureHeight, "atlas size");
        FCharacter b = layer.glyphs['B'];
        Assert.AreEqual("8 0 6 10 2 6 8", b.x + " " + b.y + " " + b.width + " " + b.height + " " + b.xOffset + " " +
                        b.yOffset + " " + b.xAdvance, "a line with repeated spaces");
        Assert.AreEqual(5, layer.glyphs[' '].xAdvance, "the space");
        Assert.AreEqual(0, layer.glyphs['C'].xAdvance, "the line with a bad number");
        layer.Destroy();
    }

    struct AlignCase
    {
        public string name;
        public int hAlign, vAlign;
        public float firstX, lastX, firstY;

        public AlignCase(string name, int hAlign, int vAlign, float firstX, float lastX, float firstY)
        {
            this.name = name;
            this.hAlign = hAlign;
            this.vAlign = vAlign;
            this.firstX = firstX;
            this.lastX = lastX;
            this.firstY = firstY;
        }
    }

    // "AB A" at (100, 50, 0), 33 pixels wide; 'A' sits 5 right of its pen and 6 below the line's
    // top less half a line (50 − 10 + 20 − 4 − 6 − 16 = 34).
    static readonly AlignCase[] Alignments =
    {
        new AlignCase("left, top", 0, 0, 105f, 128f, 34f),
        new AlignCase("right: the pen ends at the root", 1, 0, 72f, 95f, 34f),
        new AlignCase("centred", 4, 0, 88.5f, 111.5f, 34f),
        new AlignCase("vertically centred", 0, 4, 105f, 128f, 44f),
        new AlignCase("bottom", 0, 3, 105f, 128f, 54f),
    };

    [Test]
    public void StraightTextIsAlignedOnTheRoot()
    {
        foreach (AlignCase c in Alignments)
        {
            SpriteLayer layer = NewLayer();
            int root = layer.AddText("AB A", 100f, 50f, 0f, 1f, c.hAlign, c.vAlign);
            List<Vector3> glyphs = GlyphCentres(layer, root);
            Assert.AreEqual(3, glyphs.Count, c.name + ": three glyphs, the space draws nothing");
            Assert.AreEqual(new Vector3(c.firstX, c.firstY, 0f), glyphs[0], 1e-4f, c.name + ": first glyph");
            Assert.AreEqual(new Vector3(c.lastX, c.firstY, 0f), glyphs[2], 1e-4f, c.name + ": last glyph");
            layer.Destroy();
        }
    }

    [Test]
    public void LinesStepDownAndUnknownCodesDrawNothing()
    {
        SpriteLayer layer = NewLayer();
        int root = layer.AddText("A\n\u0394A", 0f, 0f, 0f, 1f, 0, 0);
        List<Vector3> glyphs = GlyphCentres(layer, root);
        Assert.AreEqual(2, glyphs.Count, "one glyph a line");
        Assert.AreEqual(new Vector3(5f, -16f, 0f), glyphs[0], 1e-4f, "first line");
        Assert.AreEqual(new Vector3(5f, -36f, 0f), glyphs[1], 1e-4f, "second line, the code above 255 not advancing");
        layer.SetText(root, "   ", 1f, 4, 0);
        Assert.AreEqual(0, layer.batch.sprites[root].childCount, "spaces only");
        layer.Destroy();
    }

    [Test]
    public void ArcTextRepeatedThreeTimesShowsFourCopiesAQuarterTurnApart()
    {
        SpriteLayer layer = NewLayer();
        Vector3 centre = new Vector3(10f, 20f, 0f);
        int root = layer.AddArcText("A", centre.x, centre.y, 0f, 1f, 100f, 0f, 3, false, 0);
        List<Vector3> glyphs = GlyphCentres(layer, root);
        Assert.AreEqual(4, glyphs.Count, "four copies");
        // 'A' is centred 5 pixels along the arc from its pen, on the ring (20 − 4 − 6 − 20 / 2 = 0),
        // turned to the middle of its 12-pixel step.
        float degPerUnit = 360f / (2f * 3.1415927f * 100f);
        for (int r = 0; r < 4; ++r)
        {
            Vector3 d = glyphs[r] - centre;
            float bearing = Mathf.Atan2(d.x, d.y) * 57.29578f;
            if (bearing < 0f)
                bearing += 360f;
            Assert.AreEqual(r * 90f + 5f * degPerUnit, bearing, 1e-3, "copy " + r + " bearing");
            Assert.AreEqual(100f, d.magnitude, 1e-3, "copy " + r + " distance");
            Assert.AreEqual(-(r * 90f + 6f * degPerUnit), layer.batch.sprites[layer.batch.sprites[root].children[r]].angle,
                            1e-3, "copy " + r + " turned with the arc");
        }
        layer.Destroy();
    }

    [Test]
    public void AMissingFontIsReportedWithItsPathAndGivesNoGlyphs()
    {
        SpriteLayer layer = new SpriteLayer(GameCoreFixtures.MissingFont, 4, null, 0, false);
        LogCapture.Take(LogType.Error, GameCoreFixtures.MissingFont + "-glyphs", 1);
        int root = layer.AddText("AB", 0f, 0f, 0f, 1f, 0, 0);
        Assert.IsTrue(root >= 0, "the root is added");
        Assert.AreEqual(0, layer.batch.sprites[root].childCount, "no glyphs");
        layer.RebuildMesh();
        foreach (Vector2 uv in layer.batch.mesh.uv)
            Assert.IsFalse(float.IsNaN(uv.x) || float.IsNaN(uv.y) || float.IsInfinity(uv.x) || float.IsInfinity(uv.y),
                           "finite texture coordinates");
        layer.Destroy();
    }

    // Corner boxes (min x, min y, max x, max y) of the quads of a mesh that show something, left to
    // right by their place; hidden quads collapse onto the origin and are left out.
    static List<Vector4> ShownQuadBoxes(Vector3[] vertices, Vector2[] uv, bool ofUv)
    {
        List<KeyValuePair<float, Vector4>> boxes = new List<KeyValuePair<float, Vector4>>();
        for (int q = 0; q + 3 < vertices.Length; q += 4)
        {
            bool shown = false;
            Vector4 box = new Vector4(float.MaxValue, float.MaxValue, float.MinValue, float.MinValue);
            for (int v = q; v < q + 4; ++v)
            {
                shown |= vertices[v] != Vector3.zero;
                Vector2 p = ofUv ? uv[v] : new Vector2(vertices[v].x, vertices[v].y);
                box = new Vector4(Mathf.Min(box.x, p.x), Mathf.Min(box.y, p.y), Mathf.Max(box.z, p.x), Mathf.Max(box.w, p.y));
            }
            if (shown)
                boxes.Add(new KeyValuePair<float, Vector4>(vertices[q].x + vertices[q + 2].x, box));
        }
        boxes.Sort((a, b) => a.Key.CompareTo(b.Key));
        return boxes.ConvertAll(pair => pair.Value);
    }

    static void AreClose(Vector4 expected, Vector4 actual, double tolerance, string message)
    {
        Assert.AreEqual(expected.x, actual.x, tolerance, message + " (1)");
        Assert.AreEqual(expected.y, actual.y, tolerance, message + " (2)");
        Assert.AreEqual(expected.z, actual.z, tolerance, message + " (3)");
        Assert.AreEqual(expected.w, actual.w, tolerance, message + " (4)");
    }

    [Test]
    public void BakingFreezesTheTextIntoAMeshOfANewEntityAndEmptiesTheLayer()
    {
        SpriteLayer layer = NewLayer();
        EntityManager manager = new EntityManager(1, null, 0);
        int root = layer.AddText("AB", 100f, 50f, 0f, 1f, 0, 0);
        layer.SetColor(root, new Color(1f, 0f, 0f, 1f));
        Vector3 at = new Vector3(7f, 8f, 9f);
        int id = layer.BakeToEntity(manager, at.x, at.y, at.z);

        Assert.AreEqual(0, id, "the manager's only slot");
        Assert.AreEqual(SpriteLayer.BakedTextKind, manager.entities[id].kind, "the baked text's kind");
        Assert.AreEqual(at, manager.entities[id].position, 0f, "placed where asked");
        Assert.IsFalse(manager.entities[id].hasPhysics, "no physics");
        GameObject baked = manager.entities[id].visual.gameObject;
        Assert.IsTrue(baked != null, "the entity owns a game object");
        Assert.AreEqual("BakedText", baked.name, "its name");
        Assert.AreEqual(at, baked.transform.position, 0f, "the mesh follows the entity");
        Assert.AreEqual(0, layer.batch.count, "the layer is emptied");

        // 'A' (8 x 12) centred at (105, 34) and 'B' (6 x 10) at (115, 33), as the layer drew them;
        // their atlas rectangles (0, 0, 8, 12) and (8, 0, 6, 10) of 64 x 32, v counted from the bottom.
        Vector4[] places = { new Vector4(101f, 28f, 109f, 40f), new Vector4(112f, 28f, 118f, 38f) };
        Vector4[] atlas = { new Vector4(0f, 0.625f, 0.125f, 1f), new Vector4(0.125f, 0.6875f, 0.21875f, 1f) };
        // A new text in the layer must not reach the baked mesh.
        layer.AddText("A", -50f, -50f, 0f, 1f, 0, 0);
        layer.RebuildMesh();
        Mesh mesh = baked.GetComponent<MeshFilter>().mesh;
        List<Vector4> shown = ShownQuadBoxes(mesh.vertices, mesh.uv, false);
        List<Vector4> uvs = ShownQuadBoxes(mesh.vertices, mesh.uv, true);
        Assert.AreEqual(2, shown.Count, "two glyph quads, the hidden root shows nothing");
        for (int g = 0; g < 2; ++g)
        {
            AreClose(places[g], shown[g], 1e-4, "glyph " + g + " place");
            AreClose(atlas[g], uvs[g], 1e-5, "glyph " + g + " atlas rectangle");
        }
        Color[] colors = mesh.colors;
        Assert.AreEqual(mesh.vertices.Length, colors.Length, "a colour a vertex");
        int[] triangles = mesh.triangles;
        Assert.IsTrue(triangles.Length >= 12, "the glyphs' triangles");
        for (int t = 0; t < triangles.Length; ++t)
        {
            Vector3 v = mesh.vertices[triangles[t]];
            if (v != Vector3.zero)
            {
                Color c = colors[triangles[t]];
                AreClose(new Vector4(1f, 0f, 0f, 1f), new Vector4(c.r, c.g, c.b, c.a), 1e-5, "the text's colour");
            }
        }

        int full = layer.BakeToEntity(manager, 0f, 0f, 0f);
        Assert.AreEqual(-1, full, "a full manager bakes nothing");
        Assert.AreEqual(2, layer.batch.count, "and leaves the layer's text");
        manager.Dispose();
        layer.Destroy();
    }
}
