using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Timed prompts on an entity manager, a fixed-mode 2D batch for the ring and a text layer on the
// fixture font, rebuilt once a frame as a screen would; key-4 events are recorded with their frame.
public class TimedPromptTests : IEventListener
{
    readonly List<string> m_Events = new List<string>();
    EntityManager m_Entities;
    SpriteBatch m_Batch;
    SpriteLayer m_Layer;
    // Ring segments counted after each frame since the prompt opened.
    readonly List<int> m_Segments = new List<int>();

    public void OnEvent(int eventIndex)
    {
        CEvent e = EventBus.events[eventIndex];
        m_Events.Add(Time.frameCount + " " + e.key + " " + e.name);
    }

    void SetUp()
    {
        m_Events.Clear();
        m_Segments.Clear();
        EventBus.Subscribe(this, TimedPrompt.EventKey);
        m_Entities = new EntityManager(16, null, 0);
        m_Batch = new SpriteBatch(GameCoreFixtures.SpriteMaterial, null, 0, 128, 1024, 1024, false, true);
        m_Batch.Set2D(true);
        m_Layer = new SpriteLayer(GameCoreFixtures.FixtureFont, 40, null, 0, false);
        m_Layer.batch.Set2D(true);
    }

    void TearDown()
    {
        EventBus.Unsubscribe(this);
        m_Layer.Destroy();
        m_Batch.Destroy();
        m_Entities.Dispose();
    }

    // The ring's segments: sprites showing frame 73 of the frame table.
    List<int> Segments()
    {
        FFrame ring = FrameTable.GetFrame(73);
        List<int> found = new List<int>();
        for (int i = 0; i < m_Batch.capacity; ++i)
        {
            FSprite s = m_Batch.sprites[i];
            if (s.active && s.frame.x == ring.x && s.frame.y == ring.y && s.frame.width == ring.width &&
                s.frame.height == ring.height)
                found.Add(i);
        }
        return found;
    }

    IEnumerator Frames(int count)
    {
        for (int f = 0; f < count; ++f)
        {
            yield return 0;
            m_Batch.RebuildMesh();
            m_Layer.RebuildMesh();
            m_Segments.Add(Segments().Count);
        }
    }

    string Expected(int frame, string name)
    {
        return frame + " " + TimedPrompt.EventKey + " " + name;
    }

    void AssertTextsGone(int before, string what)
    {
        Assert.AreEqual(before, m_Layer.batch.count, what + ": the faded texts left the layer");
    }

    [Test]
    public IEnumerator OnePlayerPromptGrowsItsRingAFrameAndTimesOut()
    {
        SetUp();
        MatchController controller = new MatchController(null, null);
        controller.playerMode = 1;
        int textsBefore = m_Layer.batch.count;
        int opened = Time.frameCount;
        TimedPrompt prompt = new TimedPrompt(controller, m_Entities, m_Batch, m_Layer, GameNames.Events.StartPressedEvent);
        Assert.AreEqual(1, LogCapture.Take(LogType.Log, GameNames.Logs.PromptCountdown, 1).Count, "the countdown's line");
        m_Layer.RebuildMesh();
        Assert.AreEqual(-1, prompt.textB, "one text");
        Assert.AreEqual(new Vector3(0f, 200f, 0f), m_Layer.batch.sprites[prompt.textA].position, 0f, "above the centre");

        // Segment i is added at frame opened + i, after this test looks at that frame; it sees the
        // full ring at frame opened + 60, before the countdown ends in that frame.
        yield return Frames(60);
        for (int f = 1; f < 60; ++f)
            Assert.AreEqual(1, m_Segments[f] - m_Segments[f - 1], "one segment a frame, frame " + f);
        List<string> angles = new List<string>();
        foreach (int s in Segments())
        {
            Assert.AreEqual(1000.0, m_Batch.sprites[s].layer, 0.0, "segment layer");
            Assert.AreEqual(0.85, m_Batch.sprites[s].scale, 1e-6, "segment scale");
            angles.Add(((int)Mathf.Round(-m_Batch.sprites[s].angle)).ToString("D3"));
        }
        angles.Sort();
        List<string> expectedAngles = new List<string>();
        for (int i = 0; i < 60; ++i)
            expectedAngles.Add((6 * i).ToString("D3"));
        Assert.AreEqual(string.Join(" ", expectedAngles.ToArray()), string.Join(" ", angles.ToArray()),
                        "sixty segments at -6i degrees");
        Assert.AreEqual(0, m_Events.Count, "no event while the ring fills");

        yield return Frames(15);
        Assert.AreEqual(Expected(opened + 60, GameNames.Events.StartPressedEvent), string.Join("; ", m_Events.ToArray()),
                        "the prompt's own event once, 60 frames after opening");
        Assert.IsTrue(prompt.runner == null, "the runner object is gone");
        AssertTextsGone(textsBefore, "timed out");
        TearDown();
    }

    [Test]
    public IEnumerator WithoutAControllerTwoTurnedTextsNoRingAndATimeout()
    {
        SetUp();
        int textsBefore = m_Layer.batch.count;
        int opened = Time.frameCount;
        TimedPrompt prompt = new TimedPrompt(this, m_Entities, m_Batch, m_Layer, GameNames.Events.StartPressedEvent);
        LogCapture.Take(LogType.Log, GameNames.Logs.PromptCountdown, 1);
        m_Layer.RebuildMesh();
        FSprite a = m_Layer.batch.sprites[prompt.textA];
        FSprite b = m_Layer.batch.sprites[prompt.textB];
        Assert.AreEqual(new Vector3(0f, 200f, 0f), a.position, 0f, "first text above");
        Assert.AreEqual(new Vector3(0f, -200f, 0f), b.position, 0f, "second text below");
        Assert.AreEqual("270 270 / 90 90", a.angle + " " + a.pivotAngle + " / " + b.angle + " " + b.pivotAngle,
                        "turn and pivot of each");

        yield return Frames(75);
        foreach (int n in m_Segments)
            Assert.AreEqual(0, n, "no ring without a controller");
        Assert.AreEqual(Expected(opened + 60, GameNames.Events.StartPressedEvent), string.Join("; ", m_Events.ToArray()),
                        "still times out");
        AssertTextsGone(textsBefore, "timed out");
        TearDown();
    }

    [Test]
    public IEnumerator AReleaseAfterAPressConfirmsOnceAndStopsTheCountdown()
    {
        SetUp();
        MatchController controller = new MatchController(null, null);
        controller.playerMode = 1;
        int textsBefore = m_Layer.batch.count;
        TimedPrompt prompt = new TimedPrompt(controller, m_Entities, m_Batch, m_Layer, GameNames.Events.StartPressedEvent);
        LogCapture.Take(LogType.Log, GameNames.Logs.PromptCountdown, 1);
        yield return Frames(10);

        // Touch events: 0 pressed, 1 released over, 2 released elsewhere, 3 entered, 4 left, 5 moved.
        prompt.OnTouch(0, true, 0);
        prompt.OnTouch(3, true, 0);
        prompt.OnTouch(5, true, 0);
        prompt.OnTouch(2, true, 0);
        prompt.OnTouch(1, false, 0);
        Assert.AreEqual(0, m_Events.Count, "only a release over the prompt while pressed confirms");
        int confirmed = Time.frameCount;
        prompt.OnTouch(1, true, 0);
        prompt.OnTouch(1, true, 0);

        yield return Frames(80);
        Assert.AreEqual(Expected(confirmed, GameNames.Events.DeselectEvent), string.Join("; ", m_Events.ToArray()),
                        "the confirm name once, and no time-out after it");
        for (int f = 10; f < m_Segments.Count; ++f)
            Assert.IsTrue(m_Segments[f] <= m_Segments[9], "the ring stops growing, frame " + f);
        AssertTextsGone(textsBefore, "confirmed");
        TearDown();
    }
}
