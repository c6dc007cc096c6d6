using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class AnnouncementTests
{
    // Root text sprites of the layer: the banners' own.
    static List<int> Banners(SpriteBatch batch)
    {
        List<int> roots = new List<int>();
        for (int i = 0; i < batch.capacity; ++i)
        {
            if (batch.sprites[i].active && batch.sprites[i].parent < 0)
                roots.Add(i);
        }
        roots.Sort((a, b) => batch.sprites[b].position.x.CompareTo(batch.sprites[a].position.x));
        return roots;
    }

    static float TurnOf(SpriteBatch batch, int sprite)
    {
        float z = batch.is2D ? batch.sprites[sprite].angle : batch.sprites[sprite].rotation.eulerAngles.z;
        z %= 360f;
        return z < 0f ? z + 360f : z;
    }

    // One player reads one banner from the right; two or more read a copy each, 200 apart, each
    // turned towards one long side and entering from opposite ends. Every copy has gone 2.6 s
    // later, before the next banner is due 2.7 s after it.
    [Test]
    IEnumerator BannersGlideInTurnedTowardsThePlayersAndGo()
    {
        var cases = new[] {
            new { players = 1, text = "Go", xs = new[] { 9000f }, ys = new[] { 0f }, turns = new[] { 0f } },
            new { players = 2, text = "Go", xs = new[] { 100f, -100f }, ys = new[] { 9000f, -9000f },
                  turns = new[] { 270f, 90f } },
            // A character the font has no glyph for takes no sprite and stops nothing.
            new { players = 4, text = "Go \u2192 \u00ff", xs = new[] { 100f, -100f }, ys = new[] { 9000f, -9000f },
                  turns = new[] { 270f, 90f } },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(c.players);
            SpriteBatch text = fixture.controller.textLayer.batch;
            fixture.controller.ShowAnnouncement(c.text);
            List<int> banners = Banners(text);
            Assert.AreEqual(c.xs.Length, banners.Count, c.players + " players: copies");
            for (int k = 0; k < banners.Count; ++k)
            {
                Vector3 p = text.sprites[banners[k]].position;
                Assert.AreEqual(new Vector3(c.xs[k], c.ys[k], 0f), p, 1e-3f, c.players + " players: copy " + k + " start");
                Assert.AreEqual(c.turns[k], TurnOf(text, banners[k]), 1e-3, c.players + " players: copy " + k + " turn");
            }
            for (float end = Time.time + 1f; Time.time < end;)
            {
                text.RebuildMesh();
                yield return null;
            }
            for (int k = 0; k < banners.Count; ++k)
                Assert.AreEqual(c.players == 1 ? 0f : c.xs[k], text.sprites[banners[k]].position.x, 1e-3,
                                c.players + " players: copy " + k + " in place");
            for (float end = Time.time + 1.65f; Time.time < end;)
            {
                text.RebuildMesh();
                yield return null;
            }
            Assert.AreEqual(0, Banners(text).Count, c.players + " players: gone after 2.65 s");
            fixture.Done();
        }
    }

    // The round wording: singular for one round, plural otherwise (zero included); the last
    // round has its own text and every round sets the wave number.
    [Test]
    void LevelsAndRoundsAreAnnouncedInWords()
    {
        var cases = new[] {
            new { survival = false, rounds = 1, round = -1, text = "Survive 1 round", wave = 0 },
            new { survival = false, rounds = 0, round = -1, text = "Survive 0 rounds", wave = 0 },
            new { survival = false, rounds = 5, round = -1, text = "Survive 5 rounds", wave = 0 },
            new { survival = true, rounds = 5, round = -1, text = "Survive!", wave = 0 },
            new { survival = false, rounds = 5, round = 1, text = "2 of 5 begins", wave = 2 },
            new { survival = false, rounds = 5, round = 4, text = "Final round!", wave = 5 },
        };
        foreach (var c in cases)
        {
            PanelFixture fixture = new PanelFixture(1);
            MatchController m = fixture.controller;
            m.survival = c.survival;
            m.rounds = c.rounds;
            if (c.round < 0)
                m.AnnounceLevelStart();
            else
                m.AnnounceRound(c.round);
            string name = c.rounds + " rounds, round " + c.round;
            Assert.AreEqual(1, m.announcements.Count, name + ": one text queued");
            Assert.AreEqual(c.text, m.announcements.Peek(), name + ": text");
            Assert.AreEqual(c.wave, m.wave, name + ": wave");
            fixture.Done();
        }
    }
}
