using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VemtaEngine;
using VemtaTesting;

// The front end as the game runs it, without the root behaviour: a screen host (the statics
// measured for this screen), the game's 2D camera, sound channels on a scene object and the menu
// screen entered through the host's stack. Each Frame does what the root behaviour does in a
// frame, the touch poll replaced by the touches a test gives; events of the front end's channels
// are recorded with the frame they arrived in.
public class FrontHarness : IEventListener
{
    public const int StateKey = 4;
    public const int MenuKey = 3;

    public ScreenHost host;
    public MenuScreen menu;
    public Camera camera;
    public readonly List<string> events = new List<string>();
    public readonly List<float> eventTimes = new List<float>();

    public static FrontHarness Start()
    {
        FrontHarness harness = new FrontHarness();
        harness.Build(true);
        return harness;
    }

    // The menu made but not entered.
    public static FrontHarness Unentered()
    {
        FrontHarness harness = new FrontHarness();
        harness.Build(false);
        return harness;
    }

    void Build(bool enter)
    {
        m_Saved = new SavedStatics();
        EventBus.Init();
        TouchInput.touchCount = 0;
        SetPreferences(0f);
        GameObject soundObject = Fixture.Create("Front sound");
        new SoundChannels(soundObject.transform).Init();
        ScreenHost.PixelScale = Mathf.Max(Screen.width, Screen.height) / 1024f;
        ScreenHost.LayoutScale = 1f / ScreenHost.PixelScale;
        GameObject cameraObject = Fixture.Create("Front camera");
        camera = (Camera)cameraObject.AddComponent(typeof(Camera));
        camera.orthographic = true;
        camera.orthographicSize = Screen.height * 0.5f / ScreenHost.PixelScale;
        camera.depth = 1f;
        camera.cullingMask = 256;
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 5000f;
        camera.clearFlags = 3;
        cameraObject.transform.position = new Vector3(0f, 0f, -250f);
        // A host of its own, its stack and match screen made here rather than by its start-up,
        // which would build a second camera and menu.
        host = new ScreenHost();
        host.screens = new ScreenStack();
        host.match = new TracedMatchController(host, camera);
        host.menuSelection = 0;
        EventBus.Subscribe(this, StateKey);
        EventBus.Subscribe(this, MenuKey);
        menu = new MenuScreen(host, camera);
        if (enter)
            Enter();
    }

    // As the stack enters a screen: the frame of the switch ends without its update.
    public void Enter()
    {
        host.screens.SetPending(menu);
        host.screens.RequestSwitch();
        host.screens.Update();
    }

    public void TearDown()
    {
        if (host.screens.GetCurrent() == menu)
            host.screens.Close(0);
        TouchInput.touchCount = 0;
        StopSounds();
        m_Saved.Restore();
    }

    // The event bus, the sound channels, the scene's root behaviours and the preferences the tests
    // write, as the test found them: a test scene may run the game itself, whose screens must
    // neither hear nor disturb a test, and whose progress may be carried into a later run. (A key
    // that did not exist stays, holding 0.)
    class SavedStatics
    {
        readonly Dictionary<string, int> m_Ints = new Dictionary<string, int>();
        readonly Dictionary<string, float> m_Floats = new Dictionary<string, float>();
        const BindingFlags Statics = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
        readonly Dictionary<FieldInfo, object> m_Values = new Dictionary<FieldInfo, object>();
        readonly List<AudioSource> m_Pool = new List<AudioSource>(SoundChannels.pool);
        readonly List<Behaviour> m_Paused = new List<Behaviour>();

        public SavedStatics()
        {
            foreach (FieldInfo field in typeof(EventBus).GetFields(Statics))
            {
                if (!field.IsLiteral && !field.IsInitOnly)
                    m_Values[field] = field.GetValue(null);
            }
            foreach (FieldInfo field in typeof(SoundChannels).GetFields(Statics))
            {
                if (field.FieldType == typeof(AudioSource))
                    m_Values[field] = field.GetValue(null);
            }
            m_Values[typeof(ScreenHost).GetField("PixelScale", Statics)] = ScreenHost.PixelScale;
            m_Values[typeof(ScreenHost).GetField("LayoutScale", Statics)] = ScreenHost.LayoutScale;
            for (int level = 1; level <= 6; ++level)
            {
                SaveInt(LevelTables.PrefsKey(level));
                string key = CompletionKey(level);
                m_Floats[key] = PlayerPrefs.HasKey(key) ? PlayerPrefs.GetFloat(key, 0f) : 0f;
            }
            SaveInt(GameNames.Prefs.BestWaveKey);
            SaveInt(GameNames.Prefs.BestWaveScoreKey);
            foreach (Object found in Object.FindObjectsOfType(typeof(GameRoot)))
            {
                Behaviour root = (Behaviour)found;
                if (!root.enabled)
                    continue;
                root.enabled = false;
                m_Paused.Add(root);
            }
        }

        void SaveInt(string key)
        {
            m_Ints[key] = PlayerPrefs.HasKey(key) ? PlayerPrefs.GetInt(key, 0) : 0;
        }

        public void Restore()
        {
            foreach (KeyValuePair<string, int> saved in m_Ints)
                PlayerPrefs.SetInt(saved.Key, saved.Value);
            foreach (KeyValuePair<string, float> saved in m_Floats)
                PlayerPrefs.SetFloat(saved.Key, saved.Value);
            foreach (KeyValuePair<FieldInfo, object> saved in m_Values)
                saved.Key.SetValue(null, saved.Value);
            SoundChannels.pool.Clear();
            SoundChannels.pool.AddRange(m_Pool);
            foreach (Behaviour root in m_Paused)
            {
                if (root != null)
                    root.enabled = true;
            }
        }
    }

    SavedStatics m_Saved;

    // Every level locked but the first, no completion, scores or waves stored.
    public static void SetPreferences(float completion)
    {
        for (int level = 1; level <= 6; ++level)
        {
            PlayerPrefs.SetInt(LevelTables.PrefsKey(level), 0);
            PlayerPrefs.SetFloat(CompletionKey(level), completion);
        }
        PlayerPrefs.SetInt(GameNames.Prefs.BestWaveKey, 0);
        PlayerPrefs.SetInt(GameNames.Prefs.BestWaveScoreKey, 0);
    }

    static string CompletionKey(int level)
    {
        return GameNames.Prefs.CompletionPrefix + LevelTables.PrefsKey(level);
    }

    public void OnEvent(int eventIndex)
    {
        events.Add(EventBus.events[eventIndex].key + " " + EventBus.events[eventIndex].name);
        eventTimes.Add(Time.time);
    }

    public int Count(int key, string name)
    {
        return events.FindAll(e => e == key + " " + name).Count;
    }

    // The match screen's recorded starts of the level; each must have asked for the level's load
    // (and nothing else loaded).
    public int Starts(int level)
    {
        int starts = TracedMatchController.Of(host.GetMatch()).FindAll(c => c == "StartLevelKeepCount " + level).Count;
        string[] loads = new string[starts];
        for (int i = 0; i < starts; ++i)
            loads[i] = LevelTables.PrefsKey(level);
        Assert.AreEqual(string.Join("|", loads), FrontFixture.TakeLevelLoads(), "levels loaded");
        return starts;
    }

    public bool MenuShown()
    {
        return host.screens.GetCurrent() == menu;
    }

    // One frame of the root behaviour after the given touches were polled: due events, the
    // screen's update, then its step.
    public void Frame(params FTouch[] touches)
    {
        TouchInput.touchCount = 0;
        foreach (FTouch t in touches)
            TouchInput.Add(t.position, t.deltaPosition, t.fingerId, t.phase);
        EventBus.Update();
        host.UpdateScreen();
        host.Step();
    }

    // One screen pixel a layout unit, whatever the screen: for tests of speeds and distances given
    // in layout units. Restored by TearDown.
    public static void UnitScale()
    {
        ScreenHost.PixelScale = 1f;
        ScreenHost.LayoutScale = 1f;
    }

    // The banner's and the badge's heights on the screens the tests are played on: half the
    // screen's height in layout units, less 64 and plus 50.
    public static float HalfHeightInUnits()
    {
        return Screen.width == 480 ? 341.333f : 384f;
    }

    // The screen pixel of a layout point.
    public static Vector2 Pixel(float x, float y)
    {
        return new Vector2((int)(Screen.width * 0.5f) + x * ScreenHost.PixelScale,
                           (int)(Screen.height * 0.5f) + y * ScreenHost.PixelScale);
    }

    public static FTouch Touch(int finger, int phase, Vector2 pixel, Vector2 delta)
    {
        FTouch t = new FTouch();
        t.fingerId = finger;
        t.phase = phase;
        t.position = pixel;
        t.deltaPosition = delta;
        return t;
    }

    public static FTouch Touch(int finger, int phase, float x, float y)
    {
        return Touch(finger, phase, Pixel(x, y), Vector2.zero);
    }

    // Runs frames until the condition holds; false after the limit.
    public IEnumerator FramesUntil(System.Func<bool> condition, int limit, List<bool> result)
    {
        for (int f = 0; f < limit && !condition(); ++f)
        {
            yield return 0;
            Frame();
        }
        result.Add(condition());
    }

    // Pooled sources now playing the clip at the path.
    public static int Playing(string path)
    {
        AudioClip clip = Resources.Load(path) as AudioClip;
        int playing = 0;
        foreach (AudioSource source in SoundChannels.pool)
        {
            if (source != null && source.isPlaying && source.clip == clip)
                ++playing;
        }
        return playing;
    }

    public static void StopSounds()
    {
        foreach (AudioSource source in SoundChannels.pool)
        {
            if (source != null)
                source.Stop();
        }
        if (SoundChannels.channel0 != null)
            SoundChannels.channel0.Stop();
    }

    // Active sprites of the batch showing that atlas rectangle.
    public static int CountFrames(SpriteBatch batch, FFrame frame)
    {
        int found = 0;
        for (int i = 0; i < batch.capacity; ++i)
        {
            FSprite s = batch.sprites[i];
            if (s.active && s.frame.x == frame.x && s.frame.y == frame.y && s.frame.width == frame.width &&
                s.frame.height == frame.height)
                ++found;
        }
        return found;
    }
}
