using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class NumberLabelTests
{
    // Gives the fixture font a glyph for every printable character, each with its own picture
    // (x = the character code), so that a drawn text can be read back.
    static void ReadableGlyphs(SpriteLayer layer)
    {
        for (int c = 33; c < 127; ++c)
        {
            FCharacter g = new FCharacter();
            g.x = c;
            g.width = 4;
            g.height = 8;
            g.xAdvance = 5;
            layer.glyphs[c] = g;
        }
    }

    // The drawn characters, spaces left out.
    static string TextOf(SpriteLayer layer, int root)
    {
        System.Text.StringBuilder text = new System.Text.StringBuilder();
        FSprite r = layer.batch.sprites[root];
        for (int k = 0; k < r.childCount; ++k)
            text.Append((char)layer.batch.sprites[r.children[k]].frame.x);
        return text.ToString();
    }

    static string Bare(string text)
    {
        return text.Replace(" ", "");
    }


    static NumberLabel Make(string kind, MatchController owner, EntityTransform seat)
    {
        switch (kind)
        {
        case "score": return new ScoreLabel(owner, seat);
        case "left": return new LeftCounterLabel(owner, seat);
        default: return new RightCounterLabel(owner, seat);
        }
    }

    // Each label sits at its offset turned by the seat and scaled with it, turned with the seat,
    // and shows its prefix and the value (negative values with their minus sign).
    [Test]
    void LabelsShowPrefixAndValueBesideTheSeat()
    {
        var cases = new[] {
            new { kind = "score", value = 1250, prefix = GameNames.Texts.ScoreLabelPrefix, x = 100f,
                  seat = new EntityTransform(512f, 384f, 135f, 1f) },
            new { kind = "score", value = -3, prefix = GameNames.Texts.ScoreLabelPrefix, x = 100f,
                  seat = new EntityTransform(0f, -384f, 0f, 0.5f) },
            new { kind = "left", value = 0, prefix = GameNames.Texts.LeftCounterPrefix, x = -100f,
                  seat = new EntityTransform(-512f, 0f, -90f, 1f) },
            new { kind = "right", value = 7, prefix = GameNames.Texts.RightCounterPrefix, x = 100f,
                  seat = new EntityTransform(512f, -384f, 45f, 2f) },
        };
        foreach (var c in cases)
        {
            SeatsFixture fixture = new SeatsFixture();
            SpriteLayer layer = fixture.controller.textLayer;
            ReadableGlyphs(layer);
            NumberLabel label = Make(c.kind, fixture.controller, c.seat);
            label.value = c.value;
            label.Hide();
            label.Show();
            string name = c.kind + " " + c.value;
            Vector3 at = new Vector3(c.seat.x, c.seat.y, 0f) + WidgetGeometry.Turned(c.seat.rotation, c.x, 240f) * c.seat.scale;
            Assert.AreEqual(at, layer.batch.sprites[label.sprite].position, 1e-3f, name + ": position");
            Assert.AreEqual(c.seat.rotation, SeatsFixture.TurnOf(layer.batch, label.sprite), 1e-3, name + ": turn");
            Assert.AreEqual(Bare(c.prefix + c.value.ToString()), TextOf(layer, label.sprite), name + ": text");
            Assert.AreEqual(1, WidgetGeometry.Roots(layer.batch), name + ": one text");
            fixture.Done();
        }
    }


    // The score's anchors: its offset turned and scaled, and 25 more along its own up direction.
    [Test]
    void ScoreAnchorsFollowTheSeat()
    {
        SeatsFixture fixture = new SeatsFixture();
        var cases = new[] {
            new EntityTransform(512f, 384f, 135f, 2f),
            new EntityTransform(0f, -384f, 0f, 1f),
        };
        foreach (EntityTransform seat in cases)
        {
            ScoreLabel label = new ScoreLabel(fixture.controller, seat);
            label.offset = new Vector3(-120f, 290f, 0f);
            Vector3 anchor = new Vector3(seat.x, seat.y, 0f) + WidgetGeometry.Turned(seat.rotation, -120f, 290f) * seat.scale;
            string name = "seat at " + seat.rotation + ", scale " + seat.scale;
            Assert.AreEqual(anchor, label.GetAnchor(), 1e-3f, name + ": anchor");
            Assert.AreEqual(anchor + WidgetGeometry.Turned(seat.rotation, 0f, 25f * seat.scale), label.GetTopAnchor(), 1e-3f,
                            name + ": top");
            label.Hide();
        }
        fixture.Done();
    }

    // A refresh redraws the one text; hiding twice must not take a text that reused the slot.
    [Test]
    void RefreshKeepsOneTextAndHideIsSafeTwice()
    {
        SeatsFixture fixture = new SeatsFixture();
        SpriteLayer layer = fixture.controller.textLayer;
        ReadableGlyphs(layer);
        ScoreLabel score = new ScoreLabel(fixture.controller, new EntityTransform(0f, -384f, 0f, 1f));
        score.SetValue(40);
        score.Refresh();
        score.Refresh();
        Assert.AreEqual(1, WidgetGeometry.Roots(layer.batch), "one text after refreshing");
        Assert.AreEqual(Bare(GameNames.Texts.ScoreLabelPrefix + "40"), TextOf(layer, score.sprite), "the new value");
        score.Hide();
        // Without glyphs a text is its root sprite alone, so the next text takes the freed slot.
        layer.glyphs = new FCharacter[SpriteLayer.GlyphCount];
        ScoreLabel other = new ScoreLabel(fixture.controller, new EntityTransform(0f, -384f, 0f, 1f));
        int freed = other.sprite;
        other.Hide();
        RightCounterLabel counter = new RightCounterLabel(fixture.controller, new EntityTransform(0f, -384f, 0f, 1f));
        Assert.AreEqual(freed, counter.sprite, "the counter reuses the freed slot");
        other.Hide();
        score.Hide();
        Assert.AreEqual(1, WidgetGeometry.Roots(layer.batch), "the counter drawn since is kept");
        Assert.IsTrue(layer.batch.sprites[counter.sprite].active, "counter text alive");
        fixture.Done();
    }
}
