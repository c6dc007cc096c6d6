using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The logo, title and main-menu states run by the entered menu screen, frame by frame.
public class FrontStateTests
{
    static IEnumerator Frames(FrontHarness h, int count)
    {
        for (int f = 0; f < count; ++f)
        {
            yield return 0;
            h.Frame();
        }
    }

    static IEnumerator Tap(FrontHarness h, float x, float y)
    {
        yield return 0;
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseBegan, x, y));
        yield return 0;
        h.Frame(FrontHarness.Touch(1, TouchInput.PhaseEnded, x, y));
    }

    // The title starts the menu music, looped at 0.6, and fades its caption in from 1.5 s to
    // 1.7 s; a tap at the centre reaches the main menu in the first frame more than 0.5 s after
    // the release, where the selection sound plays once.
    [Test]
    IEnumerator TitleTapReachesTheMainMenu()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowTitle();
        float entered = Time.time;
        AudioSource music = SoundChannels.channel0;
        Assert.IsTrue(music.isPlaying, "menu music playing");
        Assert.AreEqual(0.6f, music.volume, 1e-4, "menu music volume");
        Assert.AreEqual(Resources.Load(GameNames.Music.Menu), music.clip, "menu music clip");
        SpriteBatch text = h.menu.textLayer.batch;
        int caption = h.menu.title.label;
        // Hidden until 1.5 s, half faded in at 1.6 s, shown from 1.7 s.
        float[] times = { 1.4f, 1.6f, 1.7f };
        float[] alphas = { 0f, 0.5f, 1f };
        for (int i = 0; i < times.Length; ++i)
        {
            while (Time.time - entered < times[i] + 1e-3f)
            {
                yield return 0;
                h.Frame();
            }
            Assert.AreEqual(alphas[i], text.sprites[caption].color.a, 0.1, "caption alpha at " + times[i] + " s");
        }

        yield return Tap(h, 0f, 0f);
        float released = Time.time;
        FrontHarness.StopSounds();
        float previous = released;
        while (h.menu.machine.current != h.menu.mainMenu && Time.time - released < 2f)
        {
            previous = Time.time;
            yield return 0;
            h.Frame();
        }
        Assert.IsTrue(h.menu.machine.current == h.menu.mainMenu, "main menu current");
        Assert.IsTrue(Time.time > released + 0.5f && previous <= released + 0.5f + 1e-4f,
                      "reached at " + (Time.time - released) + " s after the release");
        Assert.AreEqual(1, FrontHarness.Playing(GameNames.Sounds.Selection), "selection sounds");
        Assert.IsTrue(music.isPlaying, "menu music still playing");
        h.TearDown();
    }

    // Two taps 0.2 s apart ask for the main menu twice; it is entered once, and the strip and
    // badge are built once.
    [Test]
    IEnumerator TwoQuickTapsEnterOnce()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowTitle();
        yield return Tap(h, 0f, 0f);
        yield return Frames(h, 10);
        yield return Tap(h, 100f, -100f);
        yield return Frames(h, 60);
        Assert.AreEqual(2, h.Count(4, GameNames.Events.TapButton), "taps heard");
        Assert.AreEqual(1, h.Count(3, GameNames.Events.TitleFinishedEvent), "main menu requests");
        Assert.IsTrue(h.menu.machine.current == h.menu.mainMenu, "main menu current");
        Assert.AreEqual(7 + 1 + 1 + 1, h.menu.entities.liveCount, "entities: seven cards, strip, badge, banner");
        h.TearDown();
    }

    // The logo hands over to the title two seconds after it entered; leaving it before its
    // events fire removes its label and its late events find no listener.
    [Test]
    IEnumerator LogoHandsOverToTheTitle()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowLogo();
        int label = h.menu.logo.label;
        Assert.IsTrue(label >= 0 && h.menu.textLayer.batch.sprites[label].active, "label shown");
        yield return Frames(h, 100);
        Assert.IsTrue(h.menu.machine.current == h.menu.logo, "logo current before 2 s");
        yield return Frames(h, 30);
        Assert.IsTrue(h.menu.machine.current == h.menu.title, "title current after 2 s");
        Assert.AreEqual(1, h.Count(3, GameNames.Events.LogoFinishedEvent), "hand-overs");

        h.menu.ShowLogo();
        label = h.menu.logo.label;
        h.menu.machine.ChangeState(null);
        Assert.IsFalse(h.menu.textLayer.batch.sprites[label].active, "label after an early exit");
        h.menu.ShowTitle();
        yield return Frames(h, 150);
        Assert.IsTrue(h.menu.machine.current == h.menu.title, "title still current");
        Assert.AreEqual(1, h.Count(3, GameNames.Events.LogoFinishedEvent), "hand-overs of the left logo");
        h.TearDown();
    }

    // The main menu's badge stands at (0, 50 − hh), (0, −334) on a 1024 × 768 screen, and goes with
    // the menu when the title comes back; the start-game event starts level 1.
    [Test]
    void MainMenuBadgeAndStartGame()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowMainMenu();
        int badge = h.menu.mainMenu.titleEntity;
        Assert.AreEqual(new Vector3(0f, 50f - FrontHarness.HalfHeightInUnits(), 0f), h.menu.entities.entities[badge].position, 1e-3f, "badge position");
        EventBus.Send(3, GameNames.Events.BackToTitleEvent);
        Assert.IsTrue(h.menu.machine.current == h.menu.title, "title after going back");
        Assert.AreEqual(2, h.menu.entities.liveCount, "entities after going back: the banner and the tap button");
        h.menu.ShowMainMenu();
        EventBus.Send(4, GameNames.Events.StartGame);
        h.Frame();
        h.Frame();
        Assert.AreEqual(1, h.Starts(1), "starts by start-game");
        h.TearDown();
    }
}
