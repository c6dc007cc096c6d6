using System.Globalization;
using VemtaEngine;

// A lobby over the master server: tests how this device can be reached (and whether it needs NAT
// punch-through), starts and registers a server, and lists the registered hosts to join.
public class MasterServerLobby : MonoBehaviour
{
    const int kMaxConnections = 32;
    const float kServerWindowWidth = 300;
    const float kWindowHeight = 100;
    const float kNatProbeSeconds = 10;

    public string gameType = GameNames.Texts.ExampleGameType;
    public int listenPort = 25002;
    public float hostListRefreshSeconds = 10;
    public bool hideNatHosts;

    float lastHostListRequest = -1000;
    ConnectionTestResult testResult = (ConnectionTestResult)(-1);
    string testStatus = "";
    bool probingNat;
    float natProbeDeadline;
    bool testDone;
    bool useNat;
    bool hideTest;
    Rect serverWindow;
    Rect hostListWindow;

    void Awake()
    {
        DontDestroyOnLoad(this);
    }

    void Start()
    {
        serverWindow = new Rect(Screen.width - kServerWindowWidth, 0, kServerWindowWidth, kWindowHeight);
        // The host list fills the screen beside the server window.
        hostListWindow = new Rect(0, 0, Screen.width - kServerWindowWidth, kWindowHeight);
        testResult = Network.TestConnection();
        Debug.Log(Network.HavePublicAddress() ? GameNames.Logs.ExamplePublicAddress : GameNames.Logs.ExampleNoPublicAddress);
    }

    void Update()
    {
        if (!testDone)
            TestConnection(false);
        if (Network.peerType == NetworkPeerState.Disconnected &&
            Time.realtimeSinceStartup > lastHostListRequest + hostListRefreshSeconds)
            RequestHostList();
    }

    void RequestHostList()
    {
        MasterServer.RequestHostList(gameType);
        lastHostListRequest = Time.realtimeSinceStartup;
    }

    // Turns the connection test's answer into a status text and the NAT decision.
    void TestConnection(bool force)
    {
        testResult = Network.TestConnection(force);
        switch ((int)testResult)
        {
        case -2:
            testStatus = GameNames.Texts.ExampleTestError;
            testDone = true;
            break;
        case -1:
            testStatus = GameNames.Texts.ExampleTestUndetermined;
            testDone = false;
            break;
        case 2:
            testStatus = GameNames.Texts.ExampleTestPublic;
            useNat = false;
            testDone = true;
            break;
        case 3:
            testStatus = GameNames.Texts.ExampleTestPortBlocked;
            useNat = false;
            if (!probingNat)
            {
                probingNat = true;
                natProbeDeadline = Time.realtimeSinceStartup + kNatProbeSeconds;
                Network.TestConnectionNAT();
            }
            else if (Time.realtimeSinceStartup > natProbeDeadline)
            {
                useNat = true;
                testDone = true;
            }
            break;
        case 4:
            testStatus = GameNames.Texts.ExampleTestNoServer;
            break;
        case 5:
        case 6:
            testStatus = GameNames.Texts.ExampleTestLimitedNat;
            UseNat();
            break;
        case 7:
        case 8:
            testStatus = GameNames.Texts.ExampleTestNat;
            UseNat();
            break;
        default:
            testStatus = ((int)testResult).ToString(CultureInfo.InvariantCulture);
            break;
        }
    }

    void UseNat()
    {
        Debug.Log(testStatus);
        useNat = true;
        testDone = true;
    }

    void OnGUI()
    {
        serverWindow = GUI.Window(0, serverWindow, DrawServerWindow, GameNames.Texts.ExampleServerWindow);
        if (Network.peerType == NetworkPeerState.Disconnected && MasterServer.PollHostList().Length != 0)
            hostListWindow = GUI.Window(1, hostListWindow, DrawHostListWindow, GameNames.Texts.ExampleHostsWindow);
    }

    void DrawServerWindow(int id)
    {
        hideTest = GUILayout.Toggle(hideTest, GameNames.Texts.ExampleHideTest);
        if (!hideTest)
        {
            GUILayout.Label(testStatus);
            if (GUILayout.Button(GameNames.Texts.ExampleRetest))
            {
                testDone = false;
                TestConnection(true);
            }
        }
        if (Network.peerType == NetworkPeerState.Disconnected)
        {
            if (GUILayout.Button(GameNames.Texts.ExampleStartServer))
            {
                Network.InitializeServer(kMaxConnections, listenPort, useNat);
                MasterServer.RegisterHost(gameType, GameNames.Texts.ExampleHostName, GameNames.Texts.ExampleHostComment);
            }
            if (GUILayout.Button(GameNames.Texts.ExampleRefresh))
                RequestHostList();
        }
        else if (GUILayout.Button(GameNames.Texts.ExampleDisconnect))
        {
            Network.Disconnect();
            MasterServer.UnregisterHost();
        }
    }

    void DrawHostListWindow(int id)
    {
        foreach (HostData host in MasterServer.PollHostList())
        {
            if (host.useNat && hideNatHosts)
                continue;
            GUILayout.BeginHorizontal();
            GUILayout.Label(host.connectedPlayers + "/" + host.playerLimit);
            GUILayout.Label(host.gameName);
            GUILayout.Label(host.useNat ? GameNames.Texts.ExampleNatMark : "");
            GUILayout.Label(string.Join(" ", host.ip ?? new string[0]) + ":" + host.port);
            if (GUILayout.Button(GameNames.Texts.ExampleConnect))
                Network.Connect(host);
            GUILayout.EndHorizontal();
        }
    }

    public static void Main()
    {
    }
}
