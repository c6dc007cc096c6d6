using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The score table drawn under one entity at the origin, in a fixed-mode 2D batch (layers count
// there) and a text layer on the fixture font.
public class ScoreWidgetTests
{
    struct TextCase
    {
        public int score;
        public string sign;
        public int padding;
        public string digits;

        public TextCase(int score, string sign, int padding, string digits)
        {
            this.score = score;
            this.sign = sign;
            this.padding = padding;
            this.digits = digits;
        }
    }

    static readonly TextCase[] Texts =
    {
        new TextCase(7, "", 7, "7"),
        new TextCase(42, "", 6, "42"),
        new TextCase(0, "", 7, "0"),
        new TextCase(1234567, "", 1, "1234567"),
        new TextCase(12345678, "", 0, "12345678"),
        new TextCase(999999999, "", 0, "999999999"),
        new TextCase(1000000000, "", 0, "999999999"),
        new TextCase(-42, "-", 6, "42"),
        new TextCase(-12345678, "-", 0, "12345678"),
        new TextCase(int.MinValue, "-", 0, "999999999"),
    };

    [Test]
    public void ScoresArePaddedToEightDigits()
    {
        foreach (TextCase c in Texts)
        {
            string expected = GameNames.Texts.ScorePrefix + c.sign;
            for (int k = 0; k < c.padding; ++k)
                expected += GameNames.Texts.ScorePadding;
            expected += c.digits;
            Assert.AreEqual(expected, ScoreWidget.ScoreText(c.score), "score " + c.score);
        }
    }

    // Places are whole units here; composing a child's place leaves float noise.
    static string At(Vector3 p)
    {
        return Mathf.RoundToInt(p.x) + "," + Mathf.RoundToInt(p.y);
    }

    static string Place(FSprite s)
    {
        return s.frame.x + "," + s.frame.y + "," + s.frame.width + " at " + At(s.position);
    }

    // The active sprites of a layer, described by frame and place, sorted.
    static List<string> SpritesOfLayer(SpriteBatch batch, int layer)
    {
        batch.RebuildMesh();
        List<string> found = new List<string>();
        for (int i = 0; i < batch.capacity; ++i)
        {
            if (batch.sprites[i].active && batch.sprites[i].layer == layer)
                found.Add(Place(batch.sprites[i]));
        }
        found.Sort();
        return found;
    }

    static string Joined(List<string> items)
    {
        return string.Join(" | ", items.ToArray());
    }

    [Test]
    public void RowsAreSortedAndOnlyTheFirstBuildHasBadges()
    {
        foreach (bool large in new bool[] { false, true })
        {
            float spacing = large ? 50f : 39f;
            EntityManager entities = new EntityManager(8, null, 0);
            int entity = entities.CreateEntity(0);
            SpriteBatch batch = new SpriteBatch(GameCoreFixtures.SpriteMaterial, null, 0, 64, 1024, 1024, false, true);
            batch.Set2D(true);
            SpriteLayer text = new SpriteLayer(GameCoreFixtures.FixtureFont, 200, null, 0, false);
            FFrame low = new FFrame(10, 0, 32, 32);
            FFrame high = new FFrame(50, 0, 32, 32);
            ScoreWidget widget = new ScoreWidget(4, entity, entities, batch, text, new Vector3(0f, 100f, 0f), large);
            widget.Add(1, low, 42);
            widget.Add(2, high, 1234567);
            widget.marks[2] = true;
            widget.Build();

            // Highest first; the two rows never added (score 0, empty frame) come last.
            List<string> rows = new List<string>
            {
                Place(high, 0f, 100f), Place(low, 0f, 100f - spacing),
                Place(new FFrame(0, 0, 0, 0), 0f, 100f - 2f * spacing), Place(new FFrame(0, 0, 0, 0), 0f, 100f - 3f * spacing),
            };
            rows.Sort();
            string name = large ? "large: " : "small: ";
            Assert.AreEqual(Joined(rows), Joined(SpritesOfLayer(batch, 3)), name + "pictures on layer 3");

            Vector3 badgeAt = FrameTable.badgeOffset + new Vector3(0f, 100f, 0f);
            List<string> badges = SpritesOfLayer(batch, 5);
            Assert.AreEqual(Place(FrameTable.GetFrame(74), badgeAt.x, badgeAt.y), Joined(badges),
                            name + "the marked player's row has the badge");
            for (int i = 0; i < batch.capacity; ++i)
            {
                if (batch.sprites[i].active && batch.sprites[i].layer == 5)
                    Assert.AreEqual(-25.0, batch.sprites[i].angle, 1e-6, name + "the badge is tilted");
            }

            // The score texts' roots (a root shows the whole font atlas's frame), a column right of the pictures.
            List<string> texts = new List<string>();
            for (int r = 0; r < 4; ++r)
                texts.Add(At(new Vector3(45f, 100f - r * spacing, 0f)));
            List<string> textRoots = new List<string>();
            text.batch.RebuildMesh();
            for (int i = 0; i < text.batch.capacity; ++i)
            {
                FSprite s = text.batch.sprites[i];
                if (s.active && s.layer == 3 && s.frame.width == text.textureWidth)
                    textRoots.Add(At(s.position));
            }
            texts.Sort();
            textRoots.Sort();
            Assert.AreEqual(Joined(texts), Joined(textRoots), name + "a score text per row, on layer 3");
            Assert.IsFalse(widget.marks[2], name + "the marks are cleared");

            widget.Build();
            Assert.AreEqual(8, SpritesOfLayer(batch, 3).Count, name + "a second build draws the rows again");
            Assert.AreEqual(1, SpritesOfLayer(batch, 5).Count, name + "but no second badge");
            text.Destroy();
            batch.Destroy();
            entities.Dispose();
        }
    }

    static string Place(FFrame f, float x, float y)
    {
        return f.x + "," + f.y + "," + f.width + " at " + At(new Vector3(x, y, 0f));
    }
}
