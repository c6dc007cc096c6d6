using System.Collections.Generic;
using VemtaEngine;
using VemtaTesting;

// Preferences held in memory: the tests' records never reach the engine's store, and a test can
// make the store refuse every write.
public class MemoryPreferences : IPreferenceStore
{
    public readonly Dictionary<string, float> values = new Dictionary<string, float>();
    public bool refuse;

    public bool HasKey(string key) { return values.ContainsKey(key); }
    public int GetInt(string key) { float v; return values.TryGetValue(key, out v) ? (int)v : 0; }
    public float GetFloat(string key) { float v; return values.TryGetValue(key, out v) ? v : 0f; }
    public bool TrySetInt(string key, int value) { return TrySetFloat(key, value); }

    public bool TrySetFloat(string key, float value)
    {
        if (refuse)
            return false;
        values[key] = value;
        return true;
    }
}

// The match screen as the host starts it: a screen host with its stack, the fixture's camera and
// preferences in memory. Start asks the host for a match and runs the host's next step, which
// enters the screen and starts the level's load (the fixture's build has no level scenes: the
// engine's report of that load is taken), and hands the match a level (its hub kept from starting); Finish leaves it and puts the event bus back as the test
// found it.
public class MatchControllerHarness
{
    public ScreenHost host;
    public MatchController match;
    public MemoryPreferences preferences = new MemoryPreferences();
    EventSubscription[] m_SavedSubscriptions;
    bool[] m_SavedFree;
    int m_SavedHighest;

    public static MatchControllerHarness Start(int level, int count)
    {
        var harness = new MatchControllerHarness();
        harness.Build();
        harness.host.StartMatchWithPlayers(level, count);
        harness.host.Step();
        SetupStateHarness.TakeLoadOf(level);
        harness.match.levelObject = SetupStateHarness.BuildLevel();
        return harness;
    }

    void Build()
    {
        if (EventBus.subscriptions == null)
            EventBus.Init();
        m_SavedSubscriptions = (EventSubscription[])EventBus.subscriptions.Clone();
        m_SavedFree = (bool[])EventBus.subscriptionFree.Clone();
        m_SavedHighest = EventBus.highestSubscription;
        SetupState.sceneLoader = SetupStateHarness.LoadIntoFixture;
        Camera camera = GameObject.Find("Match Camera").GetComponent(typeof(Camera)) as Camera;
        host = new ScreenHost();
        host.preferences = preferences;
        host.screens = new ScreenStack();
        host.camera = camera;
        match = new MatchController(host, camera);
        host.match = match;
    }

    // The countdown sub-state of the set-up (play runs while it is current), or the idle one. The
    // level's start-up that the countdown's first entry runs is the countdown's own concern.
    public void ShowCountdown(bool shown)
    {
        SetupState setup = match.setupState;
        setup.countdown.firstEntry = false;
        setup.machine.ChangeState(shown ? (IState)setup.countdown : setup.idle);
    }

    // The set-up's nested machine shows its loading sub-state: the level load it started runs.
    public bool Loading()
    {
        SetupState setup = match.setupState;
        return setup.machine != null && ReferenceEquals(setup.loading, setup.machine.current);
    }

    // A seat with an avatar of its own (with the tally every avatar carries): ready, in play.
    public GameObject Seat(int seat)
    {
        PlayerSlot slot = match.slots[seat];
        slot.avatar = Fixture.Create("Avatar " + seat);
        slot.avatar.AddComponent<AvatarTally>();
        slot.ready = true;
        match.RebuildLists();
        return slot.avatar;
    }

    // A level object whose behaviours do not start: its waves are what the test puts there.
    public MatchClient DormantLevel()
    {
        GameObject holder = Fixture.Create("Level hub");
        holder.active = false;
        match.levelObject = holder.AddComponent<MatchClient>();
        holder.AddComponent<ProgressMeter>();
        return match.levelObject;
    }

    public void Finish()
    {
        if (match.activeScreen)
            match.Leave();
        SetupStateHarness.RetireLevel();
        EventBus.subscriptions = m_SavedSubscriptions;
        EventBus.subscriptionFree = m_SavedFree;
        EventBus.highestSubscription = m_SavedHighest;
        SetupState.sceneLoader = SetupState.LoadScene;
    }

    public static int SubscriptionsOf(IEventListener listener)
    {
        int count = 0;
        for (int i = 0; EventBus.subscriptions != null && i <= EventBus.highestSubscription; ++i)
        {
            if (!EventBus.subscriptionFree[i] && EventBus.subscriptions[i].listener == listener)
                ++count;
        }
        return count;
    }
}
