using System.Collections;
using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// The match screen's pieces as its Enter makes them: a controller of a screen host, with its back
// and front entities and batches, its text layer, the match's picture rectangles, four seats, and
// its flow machine with the setup and notice states, the setup state entered. Frame does what the
// root behaviour and the screen do in a frame; every event of the match's two channels is
// recorded as "key name", in order. Done takes everything down again.
public class SetupStateHarness : IEventListener
{
    public const int MatchScreenKey = 3;
    public const int MatchFlowKey = 4;
    public const string SpriteMaterial = "tests/sprites";
    public const string Font = "tests/font";

    public ScreenHost host;
    public MatchController controller;
    public Camera camera;
    public SetupState setup;
    public readonly List<string> events = new List<string>();
    // The level's root object with its hub (kept from starting: its start-up builds a level this
    // fixture does not have), or null.
    public GameObject levelRoot;
    public MatchClient levelHub;
    MenuReturnProbe menuReturn;

    public SetupStateHarness() : this(true)
    {
    }

    public SetupStateHarness(bool withLevel)
    {
        if (withLevel)
        {
            levelHub = BuildLevel();
            levelRoot = levelHub.gameObject;
            menuReturn = GameObject.Find(GameNames.Objects.ReturnToMenuTarget).GetComponent(typeof(MenuReturnProbe))
                as MenuReturnProbe;
        }
        EventBus.Init();
        SetupState.sceneLoader = LoadIntoFixture;
        TouchInput.touchCount = 0;
        // The fixture screen's long side is 1024 pixels: one layout unit per pixel.
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
        camera = GameObject.Find("Match Camera").GetComponent(typeof(Camera)) as Camera;
        host = new ScreenHost();
        host.screens = new ScreenStack();
        controller = new TracedMatchController(host, camera);
        host.match = controller;
        controller.entities = new EntityManager(500, camera, 8);
        controller.frontEntities = new EntityManager(500, camera, 8);
        controller.backSprites = new SpriteBatch(SpriteMaterial, camera, 8, 250, 1024, 1024, false, true);
        controller.frontSprites = new SpriteBatch(SpriteMaterial, camera, 8, 250, 1024, 1024, false, true);
        controller.textLayer = new SpriteLayer(Font, 500, camera, 8, false);
        controller.LoadFrames();
        for (int i = 0; i < MenuFrameTable.Size; ++i)
        {
            int at = i * 4;
            if (at + 3 < AtlasFrames.Menu.Length)
                MenuFrameTable.Frames[i] = new FFrame(AtlasFrames.Menu[at], AtlasFrames.Menu[at + 1],
                                                      AtlasFrames.Menu[at + 2], AtlasFrames.Menu[at + 3]);
        }
        controller.CreatePlayerSlots();
        EventBus.Subscribe(this, MatchScreenKey);
        EventBus.Subscribe(this, MatchFlowKey);
        controller.flow = new StateMachine(controller);
        setup = new SetupState(controller);
        controller.setupState = setup;
        controller.noticeState = new NoticeState(controller);
        controller.flow.ChangeState(setup);
        TracedMatchController.Of(controller).Clear();
    }

    static readonly string[] LevelParts =
    {
        GameNames.Objects.CentralObject, GameNames.Objects.SceneCamera, GameNames.Objects.LevelSetup,
        GameNames.Objects.WaveRunner, GameNames.Objects.Lobby, GameNames.Objects.ReturnToMenuTarget,
    };

    // What a level scene holds, for the set-up, the countdown's first entry, the match panel and
    // the way back to the menu: the root object with its hub (kept from starting: its start-up
    // builds a level this fixture does not have) and progress meter, the scene's camera, its set-up
    // behaviour, a wave runner with no waves (kept still: the tests play no waves), the lobby and
    // the receiver of the return to the menu. The hub is returned.
    public static MatchClient BuildLevel()
    {
        GameObject root = Fixture.Create(GameNames.Objects.CentralObject);
        MatchClient hub = root.AddComponent(typeof(MatchClient)) as MatchClient;
        hub.enabled = false;
        root.AddComponent(typeof(ProgressMeter));
        GameObject sceneCamera = Fixture.Create(GameNames.Objects.SceneCamera);
        sceneCamera.AddComponent(typeof(Camera));
        sceneCamera.camera.enabled = false;
        Fixture.Create(GameNames.Objects.LevelSetup).AddComponent(typeof(LevelSetup));
        GameObject runnerObject = Fixture.Create(GameNames.Objects.WaveRunner);
        WaveSequence runner = runnerObject.AddComponent(typeof(WaveSequence)) as WaveSequence;
        runner.spawnPoints = new[] { runnerObject };
        runner.waves = new WaveSpec[0];
        runner.enabled = false;
        Fixture.Create(GameNames.Objects.Lobby).AddComponent(typeof(LobbyDisplay));
        Fixture.Create(GameNames.Objects.ReturnToMenuTarget).AddComponent(typeof(MenuReturnProbe));
        return hub;
    }

    // The level's objects renamed out of the next test's way until the runner destroys them.
    public static void RetireLevel()
    {
        foreach (string part in LevelParts)
        {
            GameObject found;
            while ((found = GameObject.Find(part)) != null)
                found.name = "Used " + part;
        }
    }

    // How often the match was left: the level heard of the return to the menu and the menu's
    // backdrop scene was asked for each time (the fixture's build has none: its reports are taken).
    public int Leaves()
    {
        int leaves = Calls("LeaveMatch 0");
        Assert.AreEqual(leaves, menuReturn.calls, "the level told of the return to the menu");
        LogCapture.Take(LogType.Error, "Level '" + GameNames.Scenes.MenuBackdrop + "'", leaves);
        return leaves;
    }

    public void OnEvent(int eventIndex)
    {
        events.Add(EventBus.events[eventIndex].key + " " + EventBus.events[eventIndex].name);
    }

    // The fixture's build has only its own scene: the engine refuses each level load (TakeLoadOf
    // takes its error), and the harness stands the level up itself, as if it were loading.
    public static bool LoadIntoFixture(string name)
    {
        Application.LoadLevelAsync(name);
        return true;
    }

    // The engine's report of a level load: the fixture's build has only its own scene, so every
    // load the set-up starts is named in this error, once.
    public static void TakeLoadOf(int level)
    {
        LogCapture.Take(LogType.Error, "Level '" + LevelTables.PrefsKey(level) + "'", 1);
    }

    public static void Send(string name)
    {
        EventBus.Send(MatchFlowKey, name);
    }

    // The sub-state the set-up shows, by class name.
    public string SubState()
    {
        IState current = setup.machine.current;
        return current == null ? "none" : current.GetType().Name;
    }

    public static int Subscriptions(IEventListener listener)
    {
        int count = 0;
        for (int i = 0; i <= EventBus.highestSubscription; ++i)
        {
            if (!EventBus.subscriptionFree[i] && EventBus.subscriptions[i].listener == listener)
                ++count;
        }
        return count;
    }

    public int Calls(string call)
    {
        int count = 0;
        foreach (string made in TracedMatchController.Of(controller))
        {
            if (made == call)
                ++count;
        }
        return count;
    }

    public void Frame()
    {
        EventBus.Update();
        controller.flow.Update();
        controller.entities.Update();
        controller.backSprites.RebuildMesh();
        controller.textLayer.RebuildMesh();
    }

    public IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            yield return 0;
            Frame();
        }
    }

    public IEnumerator Seconds(float seconds)
    {
        float end = Time.time + seconds;
        while (Time.time < end)
        {
            yield return 0;
            Frame();
        }
    }

    public int LiveEntities()
    {
        int live = 0;
        for (int i = 0; i < controller.entities.entities.Length; ++i)
        {
            if (controller.entities.entities[i].active)
                ++live;
        }
        return live;
    }

    public static int LiveSprites(SpriteBatch batch)
    {
        return batch.capacity - batch.freeCount;
    }

    public void Done()
    {
        if (levelRoot != null)
            RetireLevel();
        if (controller.flow.current != null)
            controller.flow.current.Exit();
        EventBus.Init();
        controller.entities.Dispose();
        controller.frontEntities.Dispose();
        controller.backSprites.Destroy();
        controller.frontSprites.Destroy();
        controller.textLayer.Destroy();
        SetupState.sceneLoader = SetupState.LoadScene;
    }
}

// The level's receiver of the return to the menu.
public class MenuReturnProbe : MonoBehaviour
{
    public int calls;

    void ReturnToMenu()
    {
        ++calls;
    }
}
