using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The card strip on the entered menu screen, dragged through the menu's entity update.
public class CarouselTests
{
    // A card of the plate's size that records the strip's events.
    class RecordingItem : CarouselItem
    {
        public readonly List<int> kinds = new List<int>();

        public RecordingItem(Carousel strip) : base(strip) {}

        public override void OnItemEvent(int kind, bool flag, int touchId)
        {
            kinds.Add(kind);
        }

        public override void OnActivate() {}

        public override Vector2 GetSize()
        {
            return new Vector2(434f, 517f);
        }
    }

    // Above the cards, below the banner.
    const float OffCardY = 290f;

    static Carousel MakeStrip(FrontHarness h, int count, int selected)
    {
        Carousel strip = new Carousel(h.menu, count);
        for (int i = 0; i < count; ++i)
            strip.SetItem(i, new RecordingItem(strip));
        h.host.menuSelection = selected;
        strip.MakeVisual();
        strip.MoveAll(-strip.spacing * selected - strip.CurrentX());
        strip.velocity = 0f;
        return strip;
    }

    // Press, one move of dx pixels, release in the next frame: the strip's release speed is
    // dx / 2 layout units a frame (the speed halves at the end of every frame).
    static void Flick(FrontHarness h, float y, float dx)
    {
        Vector2 start = FrontHarness.Pixel(0f, y);
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, start, Vector2.zero));
        Vector2 end = start + new Vector2(dx, 0f);
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseMoved, end, new Vector2(dx, 0f)));
        FrontHarness.StopSounds();
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, end, Vector2.zero));
    }

    // Release speeds at and around the two thresholds, both ways, from card 3 of 7, and flicks
    // past either end: the selection moves by none, one or two cards, clamped to the strip, with
    // the selection sound every time.
    [Test]
    void ReleaseSpeedChoosesTheCard()
    {
        int[,] cases =
        {
            // start, release speed × 2 (the drag in pixels), selected after
            { 3, 24, 3 }, { 3, -24, 3 }, { 3, 25, 2 }, { 3, -25, 4 }, { 3, 260, 2 }, { 3, -260, 4 },
            { 3, 261, 1 }, { 3, -261, 5 }, { 0, 261, 0 }, { 0, 25, 0 }, { 6, -261, 6 }, { 5, -261, 6 },
        };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            FrontHarness h = FrontHarness.Start();
            FrontHarness.UnitScale();
            Carousel strip = MakeStrip(h, 7, cases[c, 0]);
            Flick(h, OffCardY, cases[c, 1]);
            string name = "from " + cases[c, 0] + " at speed " + cases[c, 1] / 2f;
            Assert.AreEqual(cases[c, 2], strip.selected, name);
            Assert.AreEqual(cases[c, 2], h.host.menuSelection, name + ": kept by the host");
            Assert.AreEqual(1, FrontHarness.Playing(GameNames.Sounds.Selection), name + ": selection sound");
            strip.DestroyVisual();
            h.TearDown();
        }
    }

    // A press on the centred card that travels at most 6 units clicks it in place (pressed, back
    // over it on the first move, clicked); 7 units is a drag, which springs back without a click.
    [Test]
    void TapWithinSixUnitsClicksInPlace()
    {
        object[][] cases =
        {
            new object[] { 0f, new[] { 0, 1 } },
            new object[] { 6f, new[] { 0, 3, 1 } },
            new object[] { -6f, new[] { 0, 3, 1 } },
            new object[] { 7f, new[] { 0, 3 } },
        };
        foreach (object[] c in cases)
        {
            FrontHarness h = FrontHarness.Start();
            FrontHarness.UnitScale();
            Carousel strip = MakeStrip(h, 3, 1);
            RecordingItem card = (RecordingItem)strip.items[1];
            float travel = (float)c[0];
            Vector2 at = FrontHarness.Pixel(0f, 0f);
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, at, Vector2.zero));
            if (travel != 0f)
                h.Frame(FrontHarness.Touch(1, TouchInput.PhaseMoved, at + new Vector2(travel, 0f), new Vector2(travel, 0f)));
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, at + new Vector2(travel, 0f), Vector2.zero));
            Assert.AreEqual(string.Join(",", (int[])c[1]), string.Join(",", card.kinds.ToArray()),
                            "events of a travel of " + travel);
            Assert.AreEqual(1, strip.selected, "selection after a travel of " + travel);
            strip.DestroyVisual();
            h.TearDown();
        }
    }

    // A finger held still for three frames before it lifts releases with speed 0: the strip snaps
    // to the nearest card. Halving alone would leave 12.5, a flick to the next card.
    [Test]
    void ThreeStillFramesSnap()
    {
        FrontHarness h = FrontHarness.Start();
        FrontHarness.UnitScale();
        Carousel strip = MakeStrip(h, 7, 3);
        Vector2 start = FrontHarness.Pixel(0f, OffCardY);
        Vector2 end = start + new Vector2(200f, 0f);
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, start, Vector2.zero));
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseMoved, end, new Vector2(200f, 0f)));
        for (int f = 0; f < 3; ++f)
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseStationary, end, Vector2.zero));
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, end, Vector2.zero));
        Assert.AreEqual(3, strip.selected, "nearest card to -1300");
        strip.DestroyVisual();
        h.TearDown();
    }

    // Without a finger the strip springs to -500 × selected and stays there, every card 500 units
    // right of the one before.
    [Test]
    void SettlesOnTheSelectedCard()
    {
        FrontHarness h = FrontHarness.Start();
        Carousel strip = MakeStrip(h, 7, 0);
        strip.Select(4);
        float farthest = 0f;
        for (int f = 0; f < 120; ++f)
        {
            h.Frame();
            farthest = Mathf.Min(farthest, strip.CurrentX());
        }
        Assert.AreEqual(-2000f, strip.CurrentX(), 0.5, "settled");
        Assert.IsTrue(farthest > -2000f - 500f, "overshoot past the next card: " + farthest);
        for (int i = 0; i < 7; ++i)
            Assert.AreEqual(-2000f + 500f * i, strip.items[i].GetX(), 0.5, "card " + i);
        strip.DestroyVisual();
        h.TearDown();
    }

    // The finger moves in pixels, the strip in layout units: on a 480 × 320 screen (LayoutScale
    // 2.1333) a 100-pixel drag moves the strip 213.33 units.
    [Test]
    void DragIsScaledToLayoutUnits()
    {
        float pixelScale = ScreenHost.PixelScale, layoutScale = ScreenHost.LayoutScale;
        FrontHarness h = FrontHarness.Start();
        Carousel strip = MakeStrip(h, 7, 2);
        try
        {
            ScreenHost.PixelScale = 0.46875f;
            ScreenHost.LayoutScale = 1f / 0.46875f;
            float before = strip.CurrentX();
            Vector2 start = FrontHarness.Pixel(0f, OffCardY);
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, start, Vector2.zero));
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseMoved, start + new Vector2(100f, 0f), new Vector2(100f, 0f)));
            Assert.AreEqual(213.333f, strip.CurrentX() - before, 0.01, "strip travel");
        }
        finally
        {
            ScreenHost.PixelScale = pixelScale;
            ScreenHost.LayoutScale = layoutScale;
            strip.DestroyVisual();
            h.TearDown();
        }
    }
}
