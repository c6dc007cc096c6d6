using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// A match controller with the layers the dial, the panel, the status widgets and the banners
// draw into, four unseated slots (slot i has seat colour i), and a listener that records the
// state events (type 4) posted meanwhile. The caller ends it with Done.
class PanelFixture
{
    public const string SpriteMaterial = "tests/sprites";
    public const string Font = "tests/font";
    // Distinct rectangles for the three star pictures of the menu atlas, so that a sprite's frame
    // tells which star it shows.
    public static readonly FFrame EmptyStar = new FFrame(0, 0, 10, 10);
    public static readonly FFrame FullStar = new FFrame(10, 0, 10, 10);
    public static readonly FFrame PerfectStar = new FFrame(20, 0, 10, 10);

    public ScreenHost host;
    public MatchController controller;
    public PanelEventRecorder events = new PanelEventRecorder();

    public PanelFixture(int playerCount)
    {
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
        MenuFrameTable.SetFrame(MatchPanel.EmptyStar, EmptyStar);
        MenuFrameTable.SetFrame(MatchPanel.FullStar, FullStar);
        MenuFrameTable.SetFrame(MatchPanel.PerfectStar, PerfectStar);
        host = new ScreenHost();
        controller = new TracedMatchController(host, null);
        controller.LoadFrames();
        controller.playerCount = playerCount;
        controller.entities = new EntityManager(64, null, 0);
        controller.frontEntities = new EntityManager(16, null, 0);
        controller.backSprites = new SpriteBatch(SpriteMaterial, null, 0, 64, 128, 64, false, true);
        controller.frontSprites = new SpriteBatch(SpriteMaterial, null, 0, 128, 128, 64, false, true);
        controller.textLayer = new SpriteLayer(Font, 512, null, 0, false);
        for (int i = 0; i < 4; ++i)
        {
            PlayerSlot slot = new PlayerSlot(controller);
            slot.seatColour = i;
            controller.slots.Add(slot);
        }
        TouchInput.touchCount = 0;
        EventBus.Subscribe(events, FrontEvents.StateKey);
    }

    public PlayerSlot Seat(int index, int colour, int score)
    {
        PlayerSlot slot = controller.slots[index];
        slot.ready = true;
        slot.seatColour = colour;
        slot.score = score;
        return slot;
    }

    // One frame of the match: this frame's touches, then the entities' update.
    public void Frame(params FTouch[] touches)
    {
        TouchInput.touchCount = 0;
        foreach (FTouch t in touches)
            TouchInput.Add(t.position, t.deltaPosition, t.fingerId, t.phase);
        controller.entities.Update();
    }

    public static FTouch Touch(int finger, float x, float y, float dx, float dy, int phase)
    {
        FTouch t = new FTouch();
        t.fingerId = finger;
        t.position = new Vector2(x, y);
        t.deltaPosition = new Vector2(dx, dy);
        t.phase = phase;
        return t;
    }

    public int LiveSprites(SpriteBatch batch)
    {
        return batch.capacity - batch.freeCount;
    }

    public void Done()
    {
        EventBus.Unsubscribe(events);
        TouchInput.touchCount = 0;
        controller.entities.Dispose();
        controller.frontEntities.Dispose();
        controller.backSprites.Destroy();
        controller.frontSprites.Destroy();
        controller.textLayer.Destroy();
    }
}

class PanelEventRecorder : IEventListener
{
    public readonly List<string> heard = new List<string>();

    public void OnEvent(int eventIndex)
    {
        heard.Add(EventBus.events[eventIndex].name);
    }

    public int Count(string name)
    {
        int n = 0;
        foreach (string h in heard)
            n += h == name ? 1 : 0;
        return n;
    }
}
