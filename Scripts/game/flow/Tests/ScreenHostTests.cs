using System;
using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

class ScreenHostTests
{
    const int HostKey = ScreenHost.HostEventKey;

    // width, height, platform, generation, operating system →
    // pixel scale, layout scale, orthographic size, low detail, legacy OS, small, older, budget
    [Test]
    void DeviceRulesFollowTheScreenPlatformGenerationAndSystem()
    {
        object[,] cases =
        {
            { 1024, 768, 8, 0, "Linux 6.1", 1f, 1f, 384f, false, false, false, false, 15 },
            { 480, 320, 8, 0, "Linux 6.1", 0.46875f, 2.133333f, 341.3333f, false, false, false, false, 15 },
            { 1025, 768, 8, 0, "Linux 6.1", 1.000977f, 0.9990244f, 384f, false, false, false, false, 15 },
            { 1026, 768, 8, 0, "Linux 6.1", 1.001953f, 0.9980507f, 383.2515f, false, false, false, false, 15 },
            { 768, 1024, 8, 0, "Linux 6.1", 1f, 1f, 512f, false, false, false, false, 15 },
            { 1024, 768, 8, 0, "iPhone OS 3.1", 1f, 1f, 384f, false, true, false, false, 15 },
            { 1024, 768, 8, 0, "iPhone OS 4.0", 1f, 1f, 384f, false, false, false, false, 15 },
            { 1024, 768, 8, 0, "3.2", 1f, 1f, 384f, false, true, false, false, 15 },
            { 1024, 768, 8, 8, "Linux 6.1", 1f, 1f, 384f, false, false, true, false, 15 },
            { 1024, 768, 8, 9, "Linux 6.1", 1f, 1f, 384f, false, false, true, false, 15 },
            { 1024, 768, 8, 7, "Linux 6.1", 1f, 1f, 384f, false, false, false, false, 15 },
            { 480, 320, 8, 1, "Linux 6.1", 0.46875f, 2.133333f, 341.3333f, true, false, true, true, 10 },
            { 480, 320, 8, 3, "Linux 6.1", 0.46875f, 2.133333f, 341.3333f, true, false, true, true, 10 },
            { 1024, 768, 8, 6, "Linux 6.1", 1f, 1f, 384f, true, false, true, true, 10 },
            { 480, 320, 0, 3, "Linux 6.1", 0.46875f, 2.133333f, 341.3333f, true, false, false, false, 15 },
            { 614, 400, 0, 0, "Linux 6.1", 0.5996094f, 1.667752f, 333.5505f, true, false, false, false, 15 },
            { 615, 400, 0, 0, "Linux 6.1", 0.6005859f, 1.665041f, 333.0081f, false, false, false, false, 15 },
            { 1024, 768, 0, 0, "Linux 6.1", 1f, 1f, 384f, false, false, false, false, 15 },
            // Up to 16:9 the long side spans 1024 units; past it the short side spans 576.
            { 1920, 1080, 8, 0, "Linux 6.1", 1.875f, 0.5333333f, 288f, false, false, false, false, 15 },
            { 2000, 300, 8, 0, "Linux 6.1", 0.5208333f, 1.92f, 288f, false, false, false, false, 15 },
            { 300, 2000, 8, 0, "Linux 6.1", 0.5208333f, 1.92f, 1920f, false, false, false, false, 15 },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            DeviceProfile device = DeviceRules.Measure((int)cases[i, 0], (int)cases[i, 1], (int)cases[i, 2], (int)cases[i, 3],
                                                       (string)cases[i, 4]);
            string row = "row " + i + " (" + cases[i, 0] + "x" + cases[i, 1] + ", platform " + cases[i, 2] + ", generation " +
                         cases[i, 3] + ", \"" + cases[i, 4] + "\"): ";
            Assert.AreEqual((float)cases[i, 5], device.pixelScale, 1e-5, row + "pixel scale");
            Assert.AreEqual((float)cases[i, 6], device.layoutScale, 1e-5, row + "layout scale");
            Assert.AreEqual((float)cases[i, 7], device.orthographicSize, 1e-3, row + "orthographic size");
            Assert.AreEqual(cases[i, 8], device.lowDetail, row + "low detail");
            Assert.AreEqual(cases[i, 9], device.legacyOs, row + "legacy OS");
            Assert.AreEqual(cases[i, 10], device.smallDevice, row + "small device");
            Assert.AreEqual(cases[i, 11], device.olderDevice, row + "older device");
            Assert.AreEqual(cases[i, 12], device.objectBudget, row + "object budget");
        }
    }

    // The first run plays at 1024 x 768 on the phone platform and an unknown model, the second on
    // a 480 x 320 phone of generation 3; the host's statics and camera come out of the same rules.
    [Test]
    void TheStartedHostPublishesTheDeviceRulesOfItsRun()
    {
        ScreenHost host = FrontFixture.Host();
        bool small = FrontFixture.IsSecondRun();
        Assert.AreEqual(small ? 0.46875 : 1.0, ScreenHost.PixelScale, 1e-6, "pixel scale");
        Assert.AreEqual(small ? 2.133333 : 1.0, ScreenHost.LayoutScale, 1e-5, "layout scale");
        Assert.AreEqual(small, ScreenHost.LowDetail, "low detail");
        Assert.AreEqual(small ? 10 : 15, ScreenHost.ObjectBudget, "object budget");
        Assert.AreEqual(small, host.IsOlderDevice(), "older device");
        Assert.AreEqual(small, host.IsSmallDevice(), "small device");
        Assert.AreEqual(DeviceRules.IsLegacyOsText(SystemInfo.operatingSystem), ScreenHost.LegacyOs, "legacy OS");
        Assert.IsFalse(ScreenHost.NoHitEffects, "hit effects stay on");

        Assert.IsTrue(host.camera.orthographic, "orthographic camera");
        Assert.AreEqual(small ? 341.3333 : 384.0, host.camera.orthographicSize, 1e-3, "orthographic size");
        Assert.AreEqual(new Vector3(0f, 0f, -250f), host.cameraObject.transform.position, 0f, "camera position");
        Assert.AreEqual(GameNames.Objects.SpriteCamera, host.cameraObject.name, "camera object");
    }

    // Start-up keeps the scene camera, the second kept object and the 2D camera across the
    // backdrop scene's load (which has happened by now), hides the second one, enters the menu
    // and plays the menu music.
    [Test]
    void StartUpKeepsItsObjectsEntersTheMenuAndPlaysTheMenuMusic()
    {
        ScreenHost host = FrontFixture.Host();
        Assert.IsNotNull(GameObject.Find("BackdropMarker"), "the backdrop scene is loaded");
        GameObject sceneCamera = GameObject.Find(GameNames.Objects.SceneCamera);
        Assert.IsNotNull(sceneCamera, "the scene camera outlives the load");
        Assert.IsNotNull(sceneCamera.GetComponent<PersistentObject>(), "the scene camera is kept");
        Assert.IsNotNull(host.cameraObject.GetComponent<PersistentObject>(), "the 2D camera is kept");
        Assert.IsNull(GameObject.Find(GameNames.Objects.KeptSecond), "the second kept object is hidden");
        Assert.IsNull(GameObject.Find("KeeperPart"), "with its child");
        Assert.IsTrue(host.screens.GetCurrent() == host.menu, "the menu is current");
        Assert.IsFalse(host.switching, "no switch under way");

        AudioSource music = SoundChannels.channel0;
        Assert.IsTrue(music.isPlaying, "menu music playing");
        Assert.AreEqual("MenuMusic", music.clip.name, "menu music clip");
        Assert.AreEqual(0.6, music.volume, 1e-6, "menu music volume");
    }

    // The scene holds what the screens draw with: every sprite material the front end and the
    // match use (the low-detail ones too) and the two fonts, which load without a complaint.
    [Test]
    void TheScreensMaterialsAndFontsAreInTheScene()
    {
        string[] materials =
        {
            GameNames.Materials.ChoiceSprites, GameNames.Materials.ChoiceSpritesLow, GameNames.Materials.FrontBackSprites,
            GameNames.Materials.FrontSprites, GameNames.Materials.FrontSpritesLow, GameNames.Materials.MatchBackSprites,
            GameNames.Materials.MatchBackSpritesLow, GameNames.Materials.MatchFrontSprites, GameNames.Materials.MatchFrontSpritesLow,
        };
        foreach (string path in materials)
            Assert.IsNotNull(Resources.Load(path) as Material, path);
        ScreenHost host = FrontFixture.Host();
        foreach (string font in new[] { GameNames.Fonts.Menu, GameNames.Fonts.Match })
        {
            SpriteLayer text = new SpriteLayer(font, 50, host.camera, GameNames.Layers.Sprites, false);
            Assert.IsNotNull(text.batch.material, font + " material");
            text.Destroy();
        }
    }

    // A screen whose update asks for a switch, as a clicked card or button does from inside the
    // entity update; it records whether the switch left it while that update was still running.
    class RequestingScreen : IScreen
    {
        readonly Action m_Request;
        bool m_Updating;
        public List<string> calls = new List<string>();

        public RequestingScreen(Action request) { m_Request = request; }
        public string GetName() { return "requesting"; }
        public void SetName(string name) { }
        public void Enter() { calls.Add("Enter"); }
        public void Idle() { }
        public void Step() { }

        public void Update()
        {
            m_Updating = true;
            if (m_Request != null)
                m_Request();
            m_Updating = false;
        }

        public void Leave() { calls.Add(m_Updating ? "Leave inside Update" : "Leave"); }
    }

    static IEnumerator Show(ScreenHost host, IScreen screen)
    {
        host.screens.SetPending(screen);
        host.screens.RequestSwitch();
        yield return 0;
        yield return 0;
    }

    // request → the match stand-in's calls once the switch has run
    [Test]
    IEnumerator SwitchesAskedForDuringAScreensUpdateRunAtTheNextStep()
    {
        ScreenHost host = FrontFixture.Host();
        // A match screen that keeps what it is asked, in the host's own one's place (the menu is
        // current: nothing holds the match screen yet).
        host.match = new TracedMatchController(host, host.camera);
        object[,] cases =
        {
            // request, the match screen's calls, the level scenes loaded, the error it logs (the
            // fixture has no practice level to copy)
            { (Action)(() => host.StartMatch(1)), "Enter 0|StartLevelKeepCount 1", LevelTables.PrefsKey(1), null },
            { (Action)(() => host.StartMatchWithPlayers(2, 3)), "Enter 0|StartLevel 2", LevelTables.PrefsKey(2), null },
            { (Action)(() => host.StartNetworkMatch()), "Enter 0|StartNetworkMatch 1", "",
              GameNames.Logs.PracticeLevelMissing + GameNames.Prefabs.PracticeLevel },
            { (Action)(() => EventBus.Send(HostKey, GameNames.Events.ShowMatchScreenEvent)), "Enter 0", "", null },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            Action request = (Action)cases[i, 0];
            bool armed = false, asked = false, switchingAfterRequest = false, currentAfterRequest = true;
            RequestingScreen screen = new RequestingScreen(() => {
                if (!armed || asked)
                    return;
                asked = true;
                request();
                switchingAfterRequest = host.switching;
                currentAfterRequest = host.screens.GetCurrent() != host.match;
            });
            yield return Show(host, screen);
            TracedMatchController.Of(host.match).Clear();
            armed = true;
            for (int frame = 0; frame < 3; ++frame)
                yield return 0;
            Assert.IsTrue(switchingAfterRequest, "case " + i + ": a switch is under way until the step");
            Assert.IsTrue(currentAfterRequest, "case " + i + ": not switched inside the update");
            Assert.IsTrue(asked, "case " + i + ": the screen asked");
            Assert.AreEqual("Enter|Leave", string.Join("|", screen.calls.ToArray()), "case " + i + ": left after its update");
            Assert.IsTrue(host.screens.GetCurrent() == host.match, "case " + i + ": the match screen is current");
            Assert.AreEqual(cases[i, 1], ScreenCalls(host), "case " + i + ": match calls");
            Assert.AreEqual(cases[i, 2], FrontFixture.TakeLevelLoads(), "case " + i + ": levels loaded");
            if (cases[i, 3] != null)
                LogCapture.Take(LogType.Error, (string)cases[i, 3], 1);
            Assert.IsFalse(host.switching, "case " + i + ": switch done");
        }
        Assert.AreEqual(3, host.playerCount, "the player count of the last start with players");

        // Starting the level again while the match is current exits and enters it in place; the
        // level is the one last started.
        TracedMatchController.Of(host.match).Clear();
        host.RestartMatch();
        yield return 0;
        yield return 0;
        Assert.AreEqual("Leave 0|Enter 0|StartLevelKeepCount 2", ScreenCalls(host),
                        "restart in place");
        Assert.AreEqual(LevelTables.PrefsKey(2), FrontFixture.TakeLevelLoads(), "restart: the level loaded again");
        yield return BackToTheMenu(host);
    }

    // What the host asked of the match screen, from its trace: entering, leaving and the starts
    // (the trace holds the flow's own steps as well).
    static string ScreenCalls(ScreenHost host)
    {
        List<string> asked = TracedMatchController.Of(host.match).FindAll(
            call => call.StartsWith("Enter ") || call.StartsWith("Leave ") || call.StartsWith("Start"));
        return string.Join("|", asked.ToArray());
    }

    static IEnumerator BackToTheMenu(ScreenHost host)
    {
        int returns = ReturnToMenuProbe.calls;
        TracedMatchController.Of(host.match).Clear();
        host.ReturnToMenu();
        Assert.AreEqual(returns + 1, ReturnToMenuProbe.calls, "the level's receiver hears of the return at once");
        Assert.IsTrue(host.screens.GetCurrent() == host.match, "the menu comes back at the next step");
        yield return 0;
        yield return 0;
        Assert.IsTrue(host.screens.GetCurrent() == host.menu, "the menu is current");
        Assert.AreEqual("Leave 0", ScreenCalls(host), "the match screen was left");
        Assert.IsNotNull(GameObject.Find("BackdropMarker"), "the backdrop scene loaded again");
        Assert.IsNotNull(GameObject.Find(GameNames.Objects.SceneCamera), "the scene camera is still there");
    }

    [Test]
    IEnumerator TheMenuScreenEventAndUnknownNamesOnTheHostsKey()
    {
        ScreenHost host = FrontFixture.Host();
        EventBus.Send(HostKey, GameNames.Events.ShowMatchScreenEvent);
        yield return 0;
        Assert.IsTrue(host.screens.GetCurrent() == host.match, "match screen");
        EventBus.Send(HostKey, "NoSuchEvent");
        EventBus.Send(HostKey, null);
        EventBus.Send(HostKey, GameNames.Events.ShowMenuScreenEvent);
        yield return 0;
        Assert.IsTrue(host.screens.GetCurrent() == host.menu, "menu screen");
    }

    // Music on the channel during a fade: what is playing once the fade would have ended, when
    // something happens at its fifth step. Nothing: the fade stops the music and puts the volume
    // back. Any music started meanwhile, by the host's events or directly on the channel, ends the
    // fade and keeps playing; the quiet music keeps its own volume.
    // action → playing, clip, volume
    [Test]
    IEnumerator AFadeStopsTheMusicUnlessNewMusicStartsDuringIt()
    {
        ScreenHost host = FrontFixture.Host();
        AudioClip menuClip = (AudioClip)Resources.Load(GameNames.Music.Menu, typeof(AudioClip));
        object[,] cases =
        {
            { null, false, "MenuMusic", 0.6f },
            { (Action)(() => EventBus.Send(HostKey, GameNames.Events.TitleMusicEvent)), true, "MenuMusic", 0.6f },
            { (Action)(() => EventBus.Send(HostKey, GameNames.Events.GameMusicEvent)), true, "MatchMusic", 1f },
            { (Action)(() => EventBus.Send(HostKey, GameNames.Events.QuietMusicEvent)), true, "MatchMusic", 0.01f },
            { (Action)(() => EventBus.Send(HostKey, GameNames.Events.RestartMusicEvent)), true, "MenuMusic", 1f },
            { (Action)(() => SoundChannels.Play(GameNames.Channels.Music, menuClip, true, 0.8f)), true, "MenuMusic", 0.8f },
        };
        AudioSource music = SoundChannels.channel0;
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            EventBus.Send(HostKey, GameNames.Events.TitleMusicEvent);
            host.StartMusicFade();
            for (int frame = 0; frame < 5; ++frame)
                yield return 0;
            Assert.IsTrue(music.volume < 0.6f && music.isPlaying, "case " + i + ": fading");
            Action action = (Action)cases[i, 0];
            if (action != null)
                action();
            for (int frame = 0; frame < 60; ++frame)
                yield return 0;
            Assert.IsFalse(host.fading, "case " + i + ": the fade is over");
            Assert.AreEqual(cases[i, 1], music.isPlaying, "case " + i + ": playing");
            Assert.AreEqual(cases[i, 2], music.clip.name, "case " + i + ": clip");
            Assert.AreEqual((float)cases[i, 3], music.volume, 1e-6, "case " + i + ": volume");
        }
        EventBus.Send(HostKey, GameNames.Events.TitleMusicEvent);
    }
}
