using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The menu screen entered and left through the host's screen stack.
public class MenuScreenTests
{
    // A screen that the stack can switch to instead of the match.
    class OtherScreen : IScreen
    {
        public string GetName() { return "Other"; }
        public void SetName(string name) {}
        public void Enter() {}
        public void Idle() {}
        public void Step() {}
        public void Update() {}
        public void Leave() {}
    }

    static int CountObjects(string name)
    {
        int found = 0;
        foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
        {
            if (o.name == name)
                ++found;
        }
        return found;
    }

    static int Listeners()
    {
        int used = 0;
        for (int i = 0; i <= EventBus.highestSubscription; ++i)
        {
            if (!EventBus.subscriptionFree[i])
                ++used;
        }
        return used;
    }

    // Entering builds the banner from frame entry 2 at (0, hh − 64): (0, 320) on a 1024 × 768
    // screen, (0, 277.33) on a 480 × 320 one; the main menu's seven cards stand at x 0, 500 … 3,000, levels 2 to 6
    // locked, in the order 1, 2, 3, 4, 6, 5 and the link card last.
    [Test]
    void EnterBuildsBannerAndMainMenu()
    {
        FrontHarness h = FrontHarness.Start();
        MenuScreen menu = h.menu;
        Assert.AreEqual(new Vector3(0f, FrontHarness.HalfHeightInUnits() - 64f, 0f), menu.entities.entities[menu.banner].position, 1e-3f, "banner position");
        Assert.AreEqual(1, FrontHarness.CountFrames(menu.sprites, MenuFrameTable.Frames[2]), "banner picture");
        FrontHarness.StopSounds();
        menu.ShowMainMenu();
        Assert.AreEqual(1, FrontHarness.Playing(GameNames.Sounds.Selection), "selection sounds");
        Carousel strip = menu.mainMenu.strip;
        int[] levels = { 1, 2, 3, 4, 6, 5 };
        for (int i = 0; i < 7; ++i)
        {
            Assert.AreEqual(500f * i, strip.items[i].GetX(), 1e-3, "card " + i);
            if (i < 6)
                Assert.AreEqual(levels[i], ((LevelCard)strip.items[i]).level, "level of card " + i);
        }
        Assert.IsTrue(strip.items[6] is LinkCarouselItem, "last card");
        Assert.AreEqual(5, FrontHarness.CountFrames(menu.backSprites, MenuFrameTable.Frames[36]), "locks");
        h.TearDown();
    }

    // A click on the centred level-1 card starts the level in a step, never inside the entity
    // update the click runs in (leaving the menu disposes that very entity manager); once.
    [Test]
    void ClickStartsTheLevelInAStep()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowMainMenu();
        List<string> calls = TracedMatchController.Of(h.host.GetMatch());
        FTouch[][] frames =
        {
            new[] { FrontHarness.Touch(1, TouchInput.PhaseBegan, 0f, 0f) },
            new[] { FrontHarness.Touch(1, TouchInput.PhaseEnded, 0f, 0f) },
            new FTouch[0], new FTouch[0], new FTouch[0],
        };
        foreach (FTouch[] touches in frames)
        {
            TouchInput.touchCount = 0;
            foreach (FTouch t in touches)
                TouchInput.Add(t.position, t.deltaPosition, t.fingerId, t.phase);
            EventBus.Update();
            int before = calls.Count;
            h.host.UpdateScreen();
            Assert.AreEqual(before, calls.Count, "match calls made inside the screen's update");
            h.host.Step();
        }
        Assert.AreEqual(1, h.Starts(1), "starts");
        Assert.AreEqual(1, h.menu.level, "level kept by the menu");
        h.TearDown();
    }

    // Leaving takes the menu's drawing objects and its listeners; Step and Update after the exit do nothing. The host's remembered card is centred at the
    // next entry, and ten round trips leave no object or listener behind.
    [Test]
    IEnumerator RoundTripsLeaveNothingBehind()
    {
        FrontHarness h = FrontHarness.Start();
        OtherScreen other = new OtherScreen();
        h.menu.ShowMainMenu();
        yield return 0;
        int objects = -1, listeners = -1;
        for (int trip = 0; trip < 10; ++trip)
        {
            h.host.screens.SetPending(other);
            h.host.screens.RequestSwitch();
            Assert.IsNull(h.menu.entities, "entity manager after the exit");
            Assert.IsFalse(h.menu.active, "active after the exit");
            h.menu.Step();
            h.menu.Update();
            yield return 0;
            Assert.AreEqual(0, CountObjects(GameNames.Objects.MenuPictureBatch), "picture batch after the exit");
            Assert.AreEqual(0, CountObjects(GameNames.Objects.MenuBackBatch), "back batch after the exit");
            Assert.AreEqual(0, CountObjects(GameNames.Objects.MenuTextBatch), "text batch after the exit");
            Assert.AreEqual(0, CountObjects(GameNames.Objects.MenuBatchScratch), "scratch objects after the exit");

            h.host.menuSelection = trip % 7;
            h.Enter();
            h.menu.ShowMainMenu();
            Assert.AreEqual(trip % 7, h.menu.mainMenu.strip.selected, "remembered card of trip " + trip);
            for (int f = 0; f < 90; ++f)
                h.Frame();
            Assert.AreEqual(-500f * (trip % 7), h.menu.mainMenu.strip.CurrentX(), 0.5, "centred card of trip " + trip);
            yield return 0;
            int nowObjects = Object.FindObjectsOfType(typeof(GameObject)).Length;
            if (trip == 0)
            {
                objects = nowObjects;
                listeners = Listeners();
            }
            Assert.AreEqual(objects, nowObjects, "scene objects after trip " + trip);
            Assert.AreEqual(listeners, Listeners(), "listeners after trip " + trip);
        }
        h.TearDown();
    }

    // The card the progress store selects on an unlock is the one the menu centres: level 6 is
    // card 4 and level 5 card 5.
    [Test]
    void UnlockSelectsTheLevelsCard()
    {
        int[,] cases = { { 6, 4 }, { 5, 5 }, { 2, 1 } };
        for (int c = 0; c < cases.GetLength(0); ++c)
        {
            FrontHarness h = FrontHarness.Start();
            h.host.UnlockLevel(cases[c, 0]);
            h.menu.ShowMainMenu();
            Carousel strip = h.menu.mainMenu.strip;
            Assert.AreEqual(cases[c, 1], strip.selected, "card of level " + cases[c, 0]);
            Assert.AreEqual(cases[c, 0], ((LevelCard)strip.items[strip.selected]).level, "level on that card");
            h.TearDown();
        }
    }

    // Without the scene camera object the menu logs an error naming it and still works.
    [Test]
    void MissingSceneCameraIsReported()
    {
        GameObject sceneCamera = GameObject.Find(GameNames.Objects.SceneCamera);
        sceneCamera.name = "Renamed";
        FrontHarness h;
        try
        {
            h = FrontHarness.Unentered();
        }
        finally
        {
            sceneCamera.name = GameNames.Objects.SceneCamera;
        }
        LogCapture.Take(LogType.Error, GameNames.Objects.SceneCamera, 1);
        Assert.IsNull(h.menu.sceneCamera, "scene camera");
        h.Enter();
        h.menu.ShowMainMenu();
        h.Frame();
        Assert.IsTrue(h.menu.active, "menu active");
        Assert.IsTrue(h.menu.machine.current == h.menu.mainMenu, "main menu current");
        h.TearDown();
    }

    // Events of the menu's channel other than its three names are ignored; going back to the
    // title while it is current leaves and enters it again.
    [Test]
    void OtherEventsAreIgnored()
    {
        FrontHarness h = FrontHarness.Start();
        h.menu.ShowTitle();
        TitleState title = h.menu.title;
        int label = title.label;
        EventBus.Send(3, GameNames.Events.StartGame);
        EventBus.Send(3, null);
        Assert.IsTrue(h.menu.machine.current == title, "title after other events");
        Assert.AreEqual(label, title.label, "caption kept");
        EventBus.Send(3, GameNames.Events.BackToTitleEvent);
        Assert.IsTrue(h.menu.machine.current == title, "title after going back");
        Assert.IsTrue(h.menu.textLayer.batch.sprites[title.label].active, "caption shown again");
        h.TearDown();
    }

    // A seeded storm of 5,000 frames: up to five fingers in any phase order, fingers vanishing
    // without ending, requests for the title and for a start, and the screen left and entered
    // again under the fingers. Nothing throws or logs an error, one front-end state is current
    // whenever the menu is, the strip's selection stays on its cards, and once the fingers lift
    // the strip settles on the selected card.
    [Test]
    IEnumerator StormOfTouchesAndSwitches()
    {
        FrontHarness h = FrontHarness.Start();
        OtherScreen other = new OtherScreen();
        System.Random random = new System.Random(48);
        h.menu.ShowTitle();
        for (int frame = 0; frame < 5000; ++frame)
        {
            int fingers = random.Next(6);
            FTouch[] touches = new FTouch[fingers];
            for (int k = 0; k < fingers; ++k)
            {
                Vector2 at = new Vector2(random.Next(-20, Screen.width + 20), random.Next(-20, Screen.height + 20));
                Vector2 delta = new Vector2(random.Next(-200, 201), random.Next(-60, 61));
                touches[k] = FrontHarness.Touch(random.Next(6), random.Next(5), at, delta);
            }
            int roll = random.Next(1000);
            if (roll < 4)
                EventBus.Send(FrontHarness.MenuKey, GameNames.Events.BackToTitleEvent);
            else if (roll < 8)
                EventBus.Send(FrontHarness.StateKey, GameNames.Events.StartGame);
            else if (roll < 14 && h.MenuShown())
                h.menu.ShowMainMenu();
            h.Frame(touches);
            if (roll >= 990)
            {
                // A start may have switched to the match screen meanwhile.
                if (h.MenuShown())
                {
                    h.host.screens.SetPending(other);
                    h.host.screens.RequestSwitch();
                }
                else
                {
                    h.Enter();
                    if (roll % 2 == 0)
                        h.menu.ShowMainMenu();
                    else
                        h.menu.ShowTitle();
                }
            }
            if (h.MenuShown())
            {
                IState current = h.menu.machine.current;
                Assert.IsTrue(current == h.menu.title || current == h.menu.mainMenu,
                              "current state at frame " + frame + ": " + current);
                int selected = h.menu.mainMenu.strip.selected;
                Assert.IsTrue(selected >= 0 && selected < 7, "selection at frame " + frame + ": " + selected);
            }
            if (frame % 5 == 4)
                yield return 0;
        }
        // Starts asked for in the last frames are made before the menu comes back for good.
        for (int f = 0; f < 3; ++f)
            h.Frame();
        Assert.IsTrue(h.Starts(1) > 0, "starts in the storm");
        if (!h.MenuShown())
            h.Enter();
        h.menu.ShowMainMenu();
        for (int f = 0; f < 120; ++f)
            h.Frame();
        Carousel strip = h.menu.mainMenu.strip;
        Assert.AreEqual(-500f * strip.selected, strip.CurrentX(), 0.5, "settled strip");
        h.TearDown();
    }
}
