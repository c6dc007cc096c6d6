using System;
using System.Globalization;
using VemtaEngine;

// One of the two players of the network example scenario, chosen by VEMTA_NET_ROLE ("server" or
// "client") on the port in VEMTA_NET_PORT. The server starts through the direct-connect screen and,
// once the client joined, loads the arena for both; the client connects, holds its walking key and
// leaves when the server has gone. Every line printed starts with the role.
public class NetworkExampleDriver : MonoBehaviour
{
    const int kGiveUpFrames = 3000;
    const int kConnectEvery = 30;
    const float kMovedEnough = 0.5f;

    string role = "";
    int port;
    int frame;
    bool started;
    bool wasConnected;
    bool arenaAsked;
    GameObject watched;
    Vector3 watchedStart;
    int quitAt = -1;

    void Say(string text)
    {
        Debug.Log(role + ": " + text);
    }

    void Awake()
    {
        DontDestroyOnLoad(this);
        role = Environment.GetEnvironmentVariable("VEMTA_NET_ROLE") ?? "";
        port = int.Parse(Environment.GetEnvironmentVariable("VEMTA_NET_PORT") ?? "0", CultureInfo.InvariantCulture);
    }

    void Update()
    {
        ++frame;
        if (frame > kGiveUpFrames)
        {
            Say("gave up");
            Application.Quit();
            return;
        }
        bool connected = Network.peerType != NetworkPeerState.Disconnected;
        DirectConnectGui gui = (DirectConnectGui)FindObjectOfType(typeof(DirectConnectGui));
        if (role == "server")
            UpdateServer(gui);
        else if (!connected && !wasConnected && gui != null && frame % kConnectEvery == 0)
        {
            gui.remotePort = port;
            gui.Connect();
        }
        if (role == "client" && wasConnected && !connected)
        {
            Say("the server has gone");
            Application.Quit();
        }
        wasConnected |= connected && (role == "server" || Network.isClient);
        if (quitAt >= 0 && frame >= quitAt)
            Application.Quit();
    }

    void UpdateServer(DirectConnectGui gui)
    {
        if (!started && gui != null)
        {
            gui.listenPort = port;
            gui.StartServer();
            started = true;
        }
        if (watched == null || quitAt >= 0)
            return;
        Vector3 moved = watched.transform.position - watchedStart;
        moved.y = 0;
        if (moved.magnitude > kMovedEnough)
        {
            Say("the client's player moved by its keys: " + (moved.x > 0 ? "right" : "left"));
            quitAt = frame + 30;
        }
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        if (arenaAsked)
            return;
        arenaAsked = true;
        NetworkLevelLoader loader = (NetworkLevelLoader)FindObjectOfType(typeof(NetworkLevelLoader));
        loader.LoadForEveryone(GameNames.Scenes.NetworkExampleArena);
    }

    void OnLevelWasLoaded(int level)
    {
        PlayerSpawner spawner = (PlayerSpawner)FindObjectOfType(typeof(PlayerSpawner));
        if (spawner != null)
            spawner.playerPrefab = ((GameObject)Resources.Load(GameNames.Prefabs.NetworkPlayer, typeof(GameObject))).transform;
    }

    void OnNetworkLoadedLevel()
    {
        Say("loaded " + Application.loadedLevelName);
    }

    // The server watches the client's player: the one whose view is not its own.
    void LateUpdate()
    {
        if (role != "server" || watched != null)
            return;
        foreach (VemtaEngine.Object found in FindObjectsOfType(typeof(CharacterMotor)))
        {
            CharacterMotor motor = (CharacterMotor)found;
            if (motor.networkView != null && !motor.networkView.isMine)
            {
                watched = motor.gameObject;
                watchedStart = watched.transform.position;
                Say("sees the client's player");
            }
        }
    }
}
