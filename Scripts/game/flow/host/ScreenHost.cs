using System;
using System.Collections.Generic;
using VemtaEngine;

// The top of the game's own object tree, created and driven by the root behaviour: it measures
// the device once and publishes the result in statics, builds the 2D camera, holds the screen
// stack with the menu and match screens, switches between them, handles the music events and
// fades the music out. The player's progress is kept by the same class (ScreenHostProgress.cs).
//
// Screen switches asked for by a screen, a widget or an event never run inside the caller: the
// caller may be the entity update or the event dispatch of the very screen that the switch exits
// and disposes. They run at the host's next Step instead, and the stack is not updated meanwhile.
public partial class ScreenHost : IEventListener
{
    public const int HostEventKey = 1;
    const int DefaultPlayerCount = 4;
    const float CameraDistance = -250f;
    const float CameraNear = 1f;
    const float CameraFar = 5000f;
    const int ClearDepthOnly = 3;
    const double FadeStep = 0.02;
    const float FullVolume = 1f;
    const float QuietVolume = 0.01f;
    const float MenuMusicVolume = 0.6f;

    const int ShowMatchScreenCase = 0;
    const int ShowMenuScreenCase = 1;
    const int GameMusicCase = 2;
    const int RestartMusicCase = 3;
    const int QuietMusicCase = 4;
    const int TitleMusicCase = 5;

    public static int ObjectBudget = DeviceRules.FullObjectBudget;
    public static bool LegacyOs;
    public static bool LowDetail;
    // The game core's switch that turns hit effects off; nothing turns it on.
    public static bool NoHitEffects;
    public static float PixelScale = 1f;
    public static float LayoutScale = 1f;
    static Dictionary<string, int> s_EventCases;

    public ScreenStack screens;
    public MatchController match;
    public MenuScreen menu;
    public Camera camera;
    public GameObject cameraObject;
    public object sound;
    public float levelStartTime;
    public bool switching;
    public int playerCount;
    public int menuSelection;
    public int currentLevel;
    public float savedVolume;
    public float fadeVolume;
    public bool fading;

    Action m_PendingSwitch;
    AudioClip m_FadedClip;

    public ScreenHost()
    {
        playerCount = DefaultPlayerCount;
        CreateProgressFlags();
    }

    // The device statics from the screen size alone; Init refines them from the rest of the device.
    // Not a class initialiser: the root behaviour constructs the host where the engine's screen
    // may not be readable yet.
    public static void InitStatics()
    {
        ObjectBudget = DeviceRules.FullObjectBudget;
        LegacyOs = false;
        LowDetail = false;
        PixelScale = DeviceRules.PixelScale(Screen.width, Screen.height);
        LayoutScale = 1f / PixelScale;
    }

    public void Init()
    {
        InitStatics();
        Debug.Log(GameNames.Logs.HostPixelScale + PixelScale);
        DeviceProfile device = DeviceRules.Measure(Screen.width, Screen.height, Platform(), Generation(),
                                                   SystemInfo.operatingSystem);
        LowDetail = device.lowDetail;
        LegacyOs = device.legacyOs;
        if (LegacyOs)
            Debug.Log(GameNames.Logs.HostLegacyOs);
        ObjectBudget = device.objectBudget;
        BuildCamera();
        KeepObjects();
        screens = new ScreenStack();
        match = new MatchController(this, camera);
        menu = new MenuScreen(this, camera);
        EventBus.Subscribe(this, HostEventKey);
        screens.SetPending(menu);
        screens.RequestSwitch();
        menu.ShowTitle();
        EventBus.Send(HostEventKey, GameNames.Events.TitleMusicEvent);
        ChooseStartCard();
        Application.LoadLevelAsync(GameNames.Scenes.MenuBackdrop);
    }

    // The orthographic camera of every sprite batch: layer 8 only, drawn over the scene's cameras,
    // its long screen side 1024 units wide.
    void BuildCamera()
    {
        cameraObject = new GameObject(GameNames.Objects.SpriteCamera);
        camera = cameraObject.AddComponent(GameNames.Components.Camera) as Camera;
        camera.orthographic = true;
        camera.orthographicSize = DeviceRules.OrthographicSize(Screen.width, Screen.height);
        camera.depth = 1;
        camera.cullingMask = 1 << GameNames.Layers.Sprites;
        camera.nearClipPlane = CameraNear;
        camera.farClipPlane = CameraFar;
        camera.clearFlags = ClearDepthOnly;
        cameraObject.transform.position = new Vector3(0f, 0f, CameraDistance);
        cameraObject.transform.rotation = Quaternion.Euler(0f, 0f, 0f);
    }

    // The scene camera, the second kept object (hidden until a screen shows it) and the 2D camera
    // live across scene loads. A missing object is named in the log and the start-up goes on
    // without it.
    void KeepObjects()
    {
        string[] names = { GameNames.Objects.SceneCamera, GameNames.Objects.KeptSecond };
        foreach (string name in names)
        {
            GameObject kept = FindSceneObject(name);
            if (kept != null)
                kept.AddComponent(typeof(PersistentObject));
        }
        cameraObject.AddComponent(typeof(PersistentObject));
        GameObject hidden = GameObject.Find(GameNames.Objects.KeptSecond);
        if (hidden != null)
            hidden.SetActiveRecursively(false);
    }

    static GameObject FindSceneObject(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            Debug.LogError(GameNames.Logs.HostObjectMissing + name);
        return found;
    }

    public void SetSound(object sound)
    {
        this.sound = sound;
    }

    public MatchController GetMatch()
    {
        return match;
    }

    public ScreenStack GetScreens()
    {
        return screens;
    }

    public void UpdateScreen()
    {
        if (!switching && screens != null)
            screens.Update();
    }

    public void Step()
    {
        RunPendingSwitch();
        if (screens != null)
            screens.Step(false);
        StepMusicFade();
    }

    // A level number outside the game is refused before anything changes: the screen stays.
    static bool IsPlayableLevel(int level)
    {
        if (LevelTables.IsLevel(level))
            return true;
        Debug.LogError(GameNames.Logs.LevelNumberRefused + level);
        return false;
    }

    public void StartMatchWithPlayers(int level, int count)
    {
        if (!IsPlayableLevel(level))
            return;
        currentLevel = level;
        playerCount = count;
        RememberLevelPlayed(level);
        RequestSwitch(delegate {
            ShowMatchScreen();
            match.StartLevel(level, count);
        });
    }

    public void StartMatch(int level)
    {
        if (!IsPlayableLevel(level))
            return;
        currentLevel = level;
        RememberLevelPlayed(level);
        RequestSwitch(delegate {
            ShowMatchScreen();
            match.StartLevelKeepCount(level);
        });
    }

    public void StartNetworkMatch()
    {
        RequestSwitch(delegate {
            ShowMatchScreen();
            match.StartNetworkMatch(1);
        });
    }

    public void RestartMatch()
    {
        StartMatch(currentLevel);
    }

    public void SeatPlayers(int count)
    {
        playerCount = count;
        match.SeatPlayers(count);
    }

    // The level scene's return receiver hears of it and the menu backdrop starts loading at once;
    // the menu itself comes back at the next Step.
    public void ReturnToMenu()
    {
        GameObject receiver = FindSceneObject(GameNames.Objects.ReturnToMenuTarget);
        if (receiver != null)
            receiver.SendMessage(GameNames.Messages.ReturnToMenu, null, SendMessageOptions.RequireReceiver);
        Application.LoadLevelAsync(GameNames.Scenes.MenuBackdrop);
        RequestSwitch(delegate {
            if (screens.GetCurrent() != menu)
                SwitchTo(menu);
            menu.ShowMainMenu();
        });
    }

    public void ExitCurrentScreen()
    {
        IScreen current = screens != null ? screens.GetCurrent() : null;
        if (current != null)
            current.Leave();
    }

    public bool IsSmallDevice()
    {
        return DeviceRules.IsSmallDevice(Platform(), Generation());
    }

    public bool IsOlderDevice()
    {
        return DeviceRules.IsOlderDevice(Platform(), Generation());
    }

    public static bool IsLegacyOsText(string operatingSystem)
    {
        return DeviceRules.IsLegacyOsText(operatingSystem);
    }

    static int Platform()
    {
        return (int)Application.platform;
    }

    static int Generation()
    {
        return (int)iPhoneSettings.generation;
    }

    // A later request replaces one that has not run yet.
    void RequestSwitch(Action change)
    {
        m_PendingSwitch = change;
        switching = true;
    }

    void RunPendingSwitch()
    {
        Action change = m_PendingSwitch;
        if (change == null)
            return;
        m_PendingSwitch = null;
        try
        {
            change();
        }
        finally
        {
            switching = m_PendingSwitch != null;
        }
    }

    // Entering the match screen again while it is current restarts it in place.
    void ShowMatchScreen()
    {
        if (screens.GetCurrent() == match)
        {
            match.Leave();
            match.Enter();
            screens.RequestSwitch();
            return;
        }
        SwitchTo(match);
    }

    void SwitchTo(IScreen screen)
    {
        screens.SetPending(screen);
        screens.RequestSwitch();
    }

    public void OnEvent(int eventIndex)
    {
        string name = EventBus.events[eventIndex].name;
        if (name == null)
            return;
        if (s_EventCases == null)
            s_EventCases = BuildEventCases();
        int eventCase;
        if (!s_EventCases.TryGetValue(name, out eventCase))
            return;
        switch (eventCase)
        {
        case ShowMatchScreenCase:
            RequestSwitch(ShowMatchScreen);
            break;
        case ShowMenuScreenCase:
            RequestSwitch(delegate { SwitchTo(menu); });
            break;
        case GameMusicCase:
            SoundChannels.Stop(GameNames.Channels.Jingle);
            PlayMusic(LoadClip(GameNames.Music.Game), FullVolume);
            break;
        case RestartMusicCase:
            SoundChannels.Stop(GameNames.Channels.Jingle);
            RestartMusic();
            break;
        case QuietMusicCase:
            fading = false;
            SoundChannels.Stop(GameNames.Channels.Music);
            PlayMusic(LoadClip(GameNames.Music.Game), QuietVolume);
            break;
        case TitleMusicCase:
            SoundChannels.Stop(GameNames.Channels.Jingle);
            PlayMusic(LoadClip(GameNames.Music.Menu), MenuMusicVolume);
            break;
        }
    }

    static Dictionary<string, int> BuildEventCases()
    {
        Dictionary<string, int> cases = new Dictionary<string, int>(6);
        cases.Add(GameNames.Events.ShowMatchScreenEvent, ShowMatchScreenCase);
        cases.Add(GameNames.Events.ShowMenuScreenEvent, ShowMenuScreenCase);
        cases.Add(GameNames.Events.GameMusicEvent, GameMusicCase);
        cases.Add(GameNames.Events.RestartMusicEvent, RestartMusicCase);
        cases.Add(GameNames.Events.QuietMusicEvent, QuietMusicCase);
        cases.Add(GameNames.Events.TitleMusicEvent, TitleMusicCase);
        return cases;
    }

    static AudioClip LoadClip(string path)
    {
        return Resources.Load(path, typeof(AudioClip)) as AudioClip;
    }

    // Music started by the host ends a fade that is running: the fade would silence it.
    void PlayMusic(AudioClip clip, float volume)
    {
        fading = false;
        SoundChannels.Play(GameNames.Channels.Music, clip, true, volume);
    }

    void RestartMusic()
    {
        fading = false;
        AudioSource music = SoundChannels.channel0;
        if (music == null)
            return;
        music.time = 0f;
        music.volume = FullVolume;
    }

    public void StartMusicFade()
    {
        AudioSource music = SoundChannels.channel0;
        if (music == null)
            return;
        savedVolume = music.volume;
        fadeVolume = savedVolume;
        m_FadedClip = music.clip;
        fading = true;
    }

    // One step of the fade-out; it ends with the music stopped at its saved volume. Music that
    // anyone started on the channel since the last step (another clip, or a volume the fade did
    // not write) ends the fade and is left playing.
    void StepMusicFade()
    {
        if (!fading)
            return;
        AudioSource music = SoundChannels.channel0;
        if (music == null || music.clip != m_FadedClip || music.volume != fadeVolume)
        {
            fading = false;
            return;
        }
        fadeVolume = (float)(fadeVolume - FadeStep);
        music.volume = fadeVolume;
        if (fadeVolume < 0f)
        {
            SoundChannels.Stop(GameNames.Channels.Music);
            music.volume = savedVolume;
            fading = false;
        }
    }
}
