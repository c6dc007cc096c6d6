using VemtaEngine;
using VemtaTesting;

// Drives the root behaviour's screen host through a scripted run and logs what the game core
// does, one line per call, with the frame it happened in (counted from 0, as the player's input
// files count them): the platform scripts see and the keyboard's autorotation after start-up, the touches each screen update reads, a delay-0 post and when it arrives, and a
// switch from screen A to screen B.
public class RootScenario : MonoBehaviour, IEventListener
{
    const int EventKey = 77;
    const int PostFrame = 4;
    const int FirstScreenFrame = 2;
    const int SwitchFrame = 19;

    GameRoot m_Root;

    void Start()
    {
        m_Root = (GameRoot)GetComponent(typeof(GameRoot));
        EventBus.Subscribe(this, EventKey);
    }

    void Update()
    {
        int frame = Frame();
        if (frame == 0)
        {
            Debug.Log("platform " + (int)Application.platform + ", keyboard autorotation (portrait, upside down, left, right): " +
                      TestHooks.GetKeyboardAutorotation(1) + " " + TestHooks.GetKeyboardAutorotation(2) + " " +
                      TestHooks.GetKeyboardAutorotation(3) + " " + TestHooks.GetKeyboardAutorotation(4));
        }
        if (frame == FirstScreenFrame)
            Show(new RecordingScreen("A", true));
        if (frame == PostFrame)
        {
            Debug.Log("post with delay 0 at frame " + frame);
            EventBus.Post(EventKey, "ping", 0, 0f, Vector3.zero, 0f);
        }
        if (frame == SwitchFrame)
            Show(new RecordingScreen("B", false));
    }

    void Show(IScreen screen)
    {
        ScreenStack screens = m_Root.screenHost.GetScreens();
        screens.SetPending(screen);
        screens.RequestSwitch();
    }

    public void OnEvent(int eventIndex)
    {
        Debug.Log("event " + EventBus.events[eventIndex].name + " at frame " + Frame());
    }

    public static int Frame()
    {
        return Time.frameCount - 1;
    }
}

// A screen that logs every call the stack makes, and the frame's touches at each update. It may
// hold a loaded clip while current, so that a switch away from it has an asset to release.
public class RecordingScreen : IScreen
{
    string m_Name;
    readonly bool m_HoldsClip;
    Object m_Held;

    public RecordingScreen(string name, bool holdsClip)
    {
        m_Name = name;
        m_HoldsClip = holdsClip;
    }

    public string GetName() { return m_Name; }
    public void SetName(string name) { m_Name = name; }
    public void Idle() { Log("Idle"); }
    public void Step() { Log("Step"); }

    public void Enter()
    {
        m_Held = m_HoldsClip ? Resources.Load("scenario/held clip") : null;
        Log("Enter, holding " + (m_Held != null ? m_Held.name : "nothing"));
    }

    public void Update()
    {
        string phases = "";
        for (int i = 0; i < TouchInput.touchCount; ++i)
            phases += " " + TouchInput.touches[i].phase;
        Log("Update, touches:" + (phases.Length > 0 ? phases : " none"));
    }

    public void Leave()
    {
        m_Held = null;
        Log("Leave");
    }

    void Log(string call)
    {
        Debug.Log(m_Name + "." + call + " at frame " + RootScenario.Frame());
    }
}
