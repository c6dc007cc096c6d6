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
}
