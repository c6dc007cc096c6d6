using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The touch buttons on the menu's entity manager, touched through its touch dispatch.
public class ButtonTests
{
    const string Clicked = "Clicked";
    static readonly FFrame Picture = new FFrame(0, 0, 100, 60);

    // A picture button of each kind at the screen's centre.
    class Case
    {
        public string name;
        public System.Func<FrontHarness, object> make;
        public System.Action<object, float> scale;
        public System.Func<object, bool> pressed;
        public System.Func<object, int> entity;
    }

    static readonly Case[] Kinds =
    {
        new Case
        {
            name = "push button",
            make = h => new PushButton(h.menu, h.menu.entities, h.menu.sprites, null, Picture, Clicked),
            scale = (b, s) => ((PushButton)b).SetScale(s),
            pressed = b => ((PushButton)b).pressed,
            entity = b => ((PushButton)b).entityIndex,
        },
        new Case
        {
            name = "arc label button",
            make = h => new ArcLabelButton(h.menu, h.menu.entities, h.menu.sprites, h.menu.textLayer, Picture, Clicked),
            scale = (b, s) => ((ArcLabelButton)b).SetScale(s),
            pressed = b => ((ArcLabelButton)b).pressed,
            entity = b => ((ArcLabelButton)b).entityIndex,
        },
    };

    static void Tap(FrontHarness h, float x, float y)
    {
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, x, y));
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, x, y));
    }

    // Hidden at scale 0 a button takes no touch; scaled to 1 it is pressed and its click arrives
    // 0.05 s after the release (three frames of 1/60 s at the least), once, with the click sound.
    [Test]
    IEnumerator ScaleZeroTakesNoTouchAndAClickPostsLater()
    {
        foreach (Case c in Kinds)
        {
            FrontHarness h = FrontHarness.Start();
            object button = c.make(h);
            Tap(h, 0f, 0f);
            Assert.IsFalse(c.pressed(button), c.name + ": pressed while hidden");
            for (int f = 0; f < 10; ++f)
            {
                yield return 0;
                h.Frame();
            }
            Assert.AreEqual(0, h.Count(4, Clicked), c.name + ": a hidden button clicked");

            c.scale(button, 1f);
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, 0f, 0f));
            Assert.IsTrue(c.pressed(button), c.name + ": pressed once shown");
            yield return 0;
            h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, 0f, 0f));
            float released = Time.time;
            Assert.AreEqual(1, FrontHarness.Playing(GameNames.Sounds.PushClick), c.name + ": click sound");
            Assert.AreEqual(0, h.Count(4, Clicked), c.name + ": posted at once");
            List<bool> arrived = new List<bool>();
            yield return h.FramesUntil(() => h.Count(4, Clicked) > 0, 10, arrived);
            Assert.IsTrue(arrived[0], c.name + ": never posted");
            Assert.IsTrue(h.eventTimes[h.eventTimes.Count - 1] - released >= 0.05f - 1e-4f, c.name + ": posted too early");
            for (int f = 0; f < 10; ++f)
            {
                yield return 0;
                h.Frame();
            }
            Assert.AreEqual(1, h.Count(4, Clicked), c.name + ": clicks posted");
            h.TearDown();
        }
    }

    // A release that no press on the button began (kind 1 with the button not pressed) is not a
    // click; a cancel after a press forgets the press.
    [Test]
    IEnumerator ReleaseWithoutPressDoesNothing()
    {
        foreach (Case c in Kinds)
        {
            FrontHarness h = FrontHarness.Start();
            object button = c.make(h);
            c.scale(button, 1f);
            HostedEntityBehaviour behaviour = (HostedEntityBehaviour)button;
            behaviour.OnTouch(EntityManager.TouchReleasedOver, true, 0);
            behaviour.OnTouch(EntityManager.TouchPressed, true, 0);
            behaviour.OnTouch(EntityManager.TouchReleasedElsewhere, true, 0);
            behaviour.OnTouch(EntityManager.TouchReleasedOver, true, 0);
            for (int f = 0; f < 8; ++f)
            {
                yield return 0;
                h.Frame();
            }
            Assert.AreEqual(0, h.Count(4, Clicked), c.name + ": clicks");
            Assert.AreEqual(0, FrontHarness.Playing(GameNames.Sounds.PushClick), c.name + ": click sounds");
            h.TearDown();
        }
    }

    // The touch circle of a scaled button is half its picture's width in layout units, so half
    // that many screen pixels times PixelScale: on a 480 × 320 screen (PixelScale 0.46875) a
    // 100-unit picture at scale 1 answers within 23.4 pixels, not 106.7.
    [Test]
    void TouchRadiusFollowsPixelScale()
    {
        float pixelScale = ScreenHost.PixelScale, layoutScale = ScreenHost.LayoutScale;
        FrontHarness h = FrontHarness.Start();
        try
        {
            ScreenHost.PixelScale = 0.46875f;
            ScreenHost.LayoutScale = 1f / 0.46875f;
            foreach (Case c in Kinds)
            {
                object button = c.make(h);
                float[] scales = { 1f, 2f, 0f };
                foreach (float s in scales)
                {
                    c.scale(button, s);
                    Assert.AreEqual(s * 50f * 0.46875f, h.menu.entities.entities[c.entity(button)].touch.hitRadius,
                                    1e-3, c.name + ": radius at scale " + s);
                }
            }
        }
        finally
        {
            ScreenHost.PixelScale = pixelScale;
            ScreenHost.LayoutScale = layoutScale;
            h.TearDown();
        }
    }

    // The tap button covers the screen: each release anywhere posts its event at once, two quick
    // taps twice.
    [Test]
    void TapButtonPostsEveryRelease()
    {
        FrontHarness h = FrontHarness.Start();
        TapButton button = new TapButton(h.menu, h.menu.entities, Clicked);
        Tap(h, -480f, 350f);
        Assert.AreEqual(1, h.Count(4, Clicked), "a tap near the corner");
        h.Frame(FrontHarness.Touch(2, TouchInput.PhaseBegan, 10f, -20f));
        h.Frame(FrontHarness.Touch(2, TouchInput.PhaseMoved, 30f, -20f));
        h.Frame(FrontHarness.Touch(2, TouchInput.PhaseEnded, 30f, -20f));
        Assert.AreEqual(2, h.Count(4, Clicked), "a second quick tap");
        button.Destroy();
        Tap(h, 0f, 0f);
        Assert.AreEqual(2, h.Count(4, Clicked), "after the button went");
        h.TearDown();
    }

    // The scene behaviour that loads the menu's scene hears the first finger only: a second
    // finger lifting while the first stays down loads nothing; the first lifting does.
    [Test]
    IEnumerator TapToLoadLevelHeedsTheFirstTouchOnly()
    {
        GameObject holder = Fixture.Create("Tap to load");
        holder.AddComponent(typeof(TapToLoadLevel));
        TestHooks.QueueInput("0 touch 1 began 100 100\n0 touch 2 began 300 100\n" +
                             "1 touch 1 stationary 100 100\n1 touch 2 ended 300 100\n" +
                             "2 touch 1 stationary 100 100\n3 touch 1 ended 100 100\n");
        for (int f = 0; f < 3; ++f)
            yield return 0;
        Assert.AreEqual(0, LogCapture.Count(LogType.Log, GameNames.Logs.TapLoadsLevel), "loads before the first finger lifts");
        yield return 0;
        yield return 0;
        LogCapture.Take(LogType.Log, GameNames.Logs.TapLoadsLevel + GameNames.Scenes.MenuBackdrop, 1);
        // A test scene whose build lacks the menu scene reports that it cannot load it.
        string missing = "'" + GameNames.Scenes.MenuBackdrop + "'";
        LogCapture.Take(LogType.Error, missing, LogCapture.Count(LogType.Error, missing));
        Object.Destroy(holder);
    }

    // A scale or angle that is not a finite number is refused with a logged error: the button
    // keeps its scale, its touch circle and its picture's turn.
    [Test]
    void NonFiniteScaleOrAngleIsRefused()
    {
        float[] refused = { float.NaN, float.PositiveInfinity, float.NegativeInfinity };
        foreach (Case c in Kinds)
        {
            FrontHarness h = FrontHarness.Start();
            object button = c.make(h);
            c.scale(button, 1.5f);
            int entity = c.entity(button);
            float radius = h.menu.entities.entities[entity].touch.hitRadius;
            foreach (float value in refused)
            {
                c.scale(button, value);
                if (button is PushButton)
                    ((PushButton)button).SetAngle(value);
                else
                    ((ArcLabelButton)button).SetAngle(value);
            }
            LogCapture.Take(LogType.Error, GameNames.Logs.ButtonValueRefused, 2 * refused.Length);
            Assert.AreEqual(radius, h.menu.entities.entities[entity].touch.hitRadius, 0.0, c.name + ": touch radius");
            Assert.AreEqual(1.5f, button is PushButton ? ((PushButton)button).scale : ((ArcLabelButton)button).scale, 0.0,
                            c.name + ": scale");
            h.TearDown();
        }
    }
}
