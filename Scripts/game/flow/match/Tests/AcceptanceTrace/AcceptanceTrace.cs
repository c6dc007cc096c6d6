using System.Collections;
using VemtaEngine;
using VemtaTesting;

// The game started as its start scene starts it, then traced while the scripted input plays it:
// every event sent on the keys the host, the current screen and the screen's states hear, and
// every change of the match flow's state and of the set-up's inner state, each on a line of its
// own with the frame it happened in. The trace only listens: it posts nothing and changes no
// state, so the run is the one the shipped data gives. It runs until the player's frame count
// ends the run.
class AcceptanceTrace : IEventListener
{
    const string Prefix = "Trace ";
    public const string ErrorMark = "Error-level log entry, ";
    const int HostKey = 1;
    const int ScreenKey = 3;
    const int StateKey = 4;
    // Beyond the scenario's frame count: the player ends the run, not the test runner.
    const int FrameLimit = 100000;

    ScreenHost m_Host;
    IState m_Flow;
    IState m_Setup;

    [Test]
    IEnumerator TracesEventsAndStates()
    {
        StartSceneObjects.KeepRunner(FrameLimit);
        // The console cannot tell an error from a plain line: every error-level entry, the
        // engine's and the scripts', is repeated under a mark of its own that the scenario refuses.
        Application.RegisterLogCallback(MarkErrors);
        // Subscribed before the game builds its listeners: each event is traced before any
        // listener acts on it, so the trace shows the event before the state it leads to.
        EventBus.Subscribe(this, HostKey);
        EventBus.Subscribe(this, ScreenKey);
        EventBus.Subscribe(this, StateKey);
        GameRoot root = StartSceneObjects.Build();
        while (true)
        {
            yield return 0;
            m_Host = root.screenHost;
            TraceStates();
        }
    }

    static void MarkErrors(string text, string stackTrace, LogType type)
    {
        if (type == LogType.Error || type == LogType.Assert || type == LogType.Exception)
            Debug.Log(ErrorMark + type + ": " + text);
    }

    // A state can change and change again inside one frame's dispatches: the states are looked at
    // before each event as well as once a frame, so the change an event led to shows before the
    // next event.
    public void OnEvent(int eventIndex)
    {
        TraceStates();
        CEvent posted = EventBus.events[eventIndex];
        Debug.Log(Prefix + Time.frameCount + " event " + posted.key + " " + posted.name + " " + posted.sub);
    }

    void TraceStates()
    {
        ScreenHost host = m_Host;
        if (host == null || host.match == null || host.match.flow == null)
            return;
        IState flow = host.match.flow.current;
        if (flow != m_Flow)
        {
            m_Flow = flow;
            Debug.Log(Prefix + Time.frameCount + " state " + NameOf(flow));
        }
        // The set-up's inner states matter only while the set-up is the flow's state.
        SetupState setup = flow as SetupState;
        IState inner = setup != null && setup.machine != null ? setup.machine.current : null;
        if (setup == null)
            m_Setup = null;
        else if (inner != m_Setup)
        {
            m_Setup = inner;
            Debug.Log(Prefix + Time.frameCount + " setup state " + NameOf(inner));
        }
    }

    static string NameOf(IState state)
    {
        return state != null ? state.GetType().Name : "none";
    }
}
