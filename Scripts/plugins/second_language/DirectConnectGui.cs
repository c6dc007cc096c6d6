using System.Globalization;
using VemtaEngine;

// Connects to a server by address and port (or by its GUID through NAT punch-through), or starts
// one, and shows the connection's addresses. Stands aside when the scene has a master-server lobby.
public class DirectConnectGui : MonoBehaviour
{
    const int kMaxConnections = 32;
    const int kDisconnectMilliseconds = 200;

    public string remoteIP = "127.0.0.1";
    public string remoteGUID = "";
    public int remotePort = 25001;
    public int listenPort = 25000;
    public bool useNat = false;

    void Awake()
    {
        if (FindObjectOfType(typeof(MasterServerLobby)) != null)
            enabled = false;
    }

    void OnGUI()
    {
        GUILayout.Space(10);
        GUILayout.BeginHorizontal();
        GUILayout.Space(10);
        GUILayout.BeginVertical();
        if (Network.peerType == NetworkPeerState.Disconnected)
            DrawDisconnected();
        else
            DrawConnected();
        GUILayout.EndVertical();
        GUILayout.FlexibleSpace();
        GUILayout.EndHorizontal();
    }

    void DrawDisconnected()
    {
        useNat = GUILayout.Toggle(useNat, GameNames.Texts.ExampleUseNat);
        if (GUILayout.Button(GameNames.Texts.ExampleConnect))
            Connect();
        if (GUILayout.Button(GameNames.Texts.ExampleStartServer))
            StartServer();
        if (useNat)
        {
            remoteGUID = GUILayout.TextField(remoteGUID, GUILayout.MinWidth(145));
        }
        else
        {
            remoteIP = GUILayout.TextField(remoteIP, GUILayout.MinWidth(100));
            int port;
            string portText = GUILayout.TextField(remotePort.ToString(CultureInfo.InvariantCulture));
            if (int.TryParse(portText, NumberStyles.Integer, CultureInfo.InvariantCulture, out port) && port > 0 &&
                port < 65536)
                remotePort = port;
        }
    }

    void DrawConnected()
    {
        if (useNat)
            GUILayout.Label(GameNames.Texts.ExampleGuid + Network.player.guid);
        GUILayout.Label(GameNames.Texts.ExampleLocalAddress + Network.player.ipAddress + ":" + Network.player.port);
        GUILayout.Label(GameNames.Texts.ExampleExternalAddress + Network.player.externalIP + ":" +
                        Network.player.externalPort);
        GUILayout.Space(10);
        if (GUILayout.Button(GameNames.Texts.ExampleDisconnect))
            Network.Disconnect(kDisconnectMilliseconds);
    }

    public void Connect()
    {
        if (!useNat)
        {
            Network.Connect(remoteIP, remotePort);
            return;
        }
        if (string.IsNullOrEmpty(remoteGUID))
            Debug.LogWarning(GameNames.Logs.ExampleNoGuid);
        else
            Network.Connect(remoteGUID);
    }

    public void StartServer()
    {
        Network.InitializeServer(kMaxConnections, listenPort, useNat);
        TellEveryone();
    }

    static void TellEveryone()
    {
        foreach (Object found in FindObjectsOfType(typeof(GameObject)))
            ((GameObject)found).SendMessage(GameNames.Messages.ExampleNetworkJoined, SendMessageOptions.DontRequireReceiver);
    }

    void OnServerInitialized()
    {
        Debug.Log(GameNames.Logs.ExampleServerStarted + Network.player.ipAddress + ":" + Network.player.port);
    }

    void OnConnectedToServer()
    {
        Debug.Log(GameNames.Logs.ExampleConnected + Network.player.ipAddress + ":" + Network.player.port);
        TellEveryone();
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log(GameNames.Logs.ExamplePlayerJoined + player.ipAddress + ":" + player.port);
    }

    void OnDisconnectedFromServer()
    {
        if (enabled)
        {
            Application.LoadLevel(Application.loadedLevel);
            return;
        }
        NetworkLevelLoader loader = (NetworkLevelLoader)FindObjectOfType(typeof(NetworkLevelLoader));
        if (loader != null)
            loader.LoadDisconnectedLevel();
    }

    public static void Main()
    {
    }
}
