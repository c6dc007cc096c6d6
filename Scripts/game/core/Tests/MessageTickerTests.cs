using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The ticker on the fixture font, updated as its owner would, once per call; the frame time is
// the fixed clock's. A message's time runs at 1.2 to the power of the queue length.
public class MessageTickerTests
{
    static MessageTicker NewTicker()
    {
        return new MessageTicker(GameCoreFixtures.FixtureFont, 0f, 0f, 0, 0, null, 0, 1f);
    }

    struct QueueCase
    {
        public string name;
        public float[] seconds;

        public QueueCase(string name, params float[] seconds)
        {
            this.name = name;
            this.seconds = seconds;
        }
    }

    // How long each queued message stays on the line after the update that shows it, to within a
    // frame: the time left is counted down in frame steps.
    static readonly QueueCase[] Queues =
    {
        new QueueCase("one message", 1.5f / 1.2f),
        new QueueCase("two messages", 1.5f / 1.44f, 1.5f / 1.2f),
        new QueueCase("three messages", 1.5f / 1.728f, 1.5f / 1.44f, 1.5f / 1.2f),
    };

    [Test]
    public void AMessageLastsLessTheLongerTheQueue()
    {
        float dt = Time.deltaTime;
        Assert.IsTrue(dt > 0f, "the fixed clock advances");
        foreach (QueueCase c in Queues)
        {
            MessageTicker ticker = NewTicker();
            for (int m = 0; m < c.seconds.Length; ++m)
                ticker.Push("A" + m);
            List<int> shownAt = new List<int>();
            List<int> goneAt = new List<int>();
            for (int call = 1; call < 1000 && ticker.count > 0; ++call)
            {
                int before = ticker.count;
                bool wasShown = ticker.messages[ticker.head].shown;
                ticker.Update();
                if (ticker.count < before)
                    goneAt.Add(call);
                else if (!wasShown)
                    shownAt.Add(call);
            }
            Assert.AreEqual(c.seconds.Length, shownAt.Count, c.name + ": every message is shown");
            Assert.AreEqual(c.seconds.Length, goneAt.Count, c.name + ": every message goes");
            for (int m = 0; m < c.seconds.Length; ++m)
            {
                Assert.AreEqual(m == 0 ? 1 : goneAt[m - 1] + 1, shownAt[m], c.name + ": message " + m +
                                " is shown by the update after the previous one goes");
                Assert.AreEqual(c.seconds[m], (goneAt[m] - shownAt[m]) * dt, dt * 1.01, c.name + ": message " + m + " lasts");
            }
            ticker.Destroy();
        }
    }

    [Test]
    public void TheLineIsGreenFadesAtTheEndAndHidesWhenTheQueueIsEmpty()
    {
        MessageTicker ticker = NewTicker();
        ticker.Push("AB");
        ticker.Update();
        SpriteBatch batch = ticker.layer.batch;
        FSprite line = batch.sprites[ticker.text];
        Assert.AreEqual(2, line.childCount, "a glyph sprite per letter");
        int glyph = line.children[0];
        Color c = batch.sprites[glyph].color;
        Assert.AreEqual(new Vector3(0.2f, 1f, 0.2f), new Vector3(c.r, c.g, c.b), 1e-6f, "green");
        Assert.AreEqual(1.0, c.a, 1e-6, "opaque");

        float lowest = 1f;
        while (ticker.count > 0)
        {
            ticker.Update();
            if (ticker.count > 0)
                lowest = Mathf.Min(lowest, batch.sprites[glyph].color.a);
        }
        Assert.IsTrue(lowest < 0.1f, "faded out by the end, lowest alpha " + lowest);
        Assert.IsTrue(batch.sprites[glyph].hidden, "the glyphs are hidden with the line");

        ticker.Push("B");
        ticker.Update();
        glyph = batch.sprites[ticker.text].children[0];
        Assert.IsFalse(batch.sprites[glyph].hidden, "the next message shows again");
        Assert.AreEqual(1.0, batch.sprites[glyph].color.a, 1e-6, "at full alpha");
        ticker.Destroy();
    }

    [Test]
    public void ThirtyMessagesFillTheQueue()
    {
        MessageTicker ticker = NewTicker();
        for (int m = 0; m < MessageTicker.Capacity + 1; ++m)
            ticker.Push("A" + m);
        Assert.AreEqual(MessageTicker.Capacity, ticker.count, "the 31st is not queued");
        Assert.AreEqual("A29", ticker.messages[29].text, "the 30th is the last");
        ticker.Destroy();
    }
}
