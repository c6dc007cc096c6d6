using System;
using System.Globalization;
using VemtaEngine;

// One role of a session played by several player processes over loopback, chosen by
// VEMTA_NET_ROLE ("server", "client", "late" or "last") on the port in VEMTA_NET_PORT. Every line
// printed starts with the role, so a test can read each process's story from its output.
public class NetworkSession : MonoBehaviour
{
    public static string role = "";
    public static NetworkSession instance;

    GameObject dronePrefab;
    public GameObject mover;
    public GameObject counter;

    int m_Frame;
    int m_MoveFrames = -1;     // server: frames still to move once the first client joined
    int m_StoppedAt = -1;      // frame at which the server stopped moving, or a client heard so
    int m_QuitAt = -1;
    GameObject m_FirstDrone;

    public static void Say(string text)
    {
        Debug.Log(role + ": " + text);
    }

    public static string Format(float value)
    {
        return value.ToString("R", CultureInfo.InvariantCulture);
    }

    public static string Describe(Transform t)
    {
        Vector3 p = t.localPosition;
        Quaternion q = t.localRotation;
        Vector3 s = t.localScale;
        return string.Join(" ", new string[] { Format(p.x), Format(p.y), Format(p.z), Format(q.x), Format(q.y),
                                               Format(q.z), Format(q.w), Format(s.x), Format(s.y), Format(s.z) });
    }

    string Counter()
    {
        Vector3 v = ((NetworkCounterProbe)counter.GetComponent(typeof(NetworkCounterProbe))).value;
        return Format(v.x) + " " + Format(v.y) + " " + Format(v.z);
    }

    void Awake()
    {
        instance = this;
        role = Environment.GetEnvironmentVariable("VEMTA_NET_ROLE") ?? "";
    }

    void Start()
    {
        dronePrefab = (GameObject)Resources.Load("drone", typeof(GameObject));
        int port = int.Parse(Environment.GetEnvironmentVariable("VEMTA_NET_PORT") ?? "0", CultureInfo.InvariantCulture);
        if (role == "server")
        {
            Say("initialize " + Network.InitializeServer(8, port, false));
            // Buffered before anyone joins: every later player gets them, in this order.
            for (int i = 1; i <= 3; ++i)
                mover.networkView.RPC("Announce", RemoteCallTarget.AllBuffered, i);
        }
        else
            Say("connect " + Network.Connect("127.0.0.1", port));
    }

    void Update()
    {
        ++m_Frame;
        if (role == "server" && m_MoveFrames > 0)
        {
            Transform t = mover.transform;
            t.localPosition = t.localPosition + new Vector3(0.1f, 0.05f, -0.02f);
            t.localRotation = t.localRotation * Quaternion.Euler(1f, 2f, 3f);
            t.localScale = t.localScale + new Vector3(0.01f, 0.02f, 0.03f);
            ((NetworkCounterProbe)counter.GetComponent(typeof(NetworkCounterProbe))).value += new Vector3(7f, -1f, 0.5f);
            if (--m_MoveFrames == 0)
            {
                Say("owner " + Describe(t));
                Say("owner counter " + Counter());
                mover.networkView.RPC("Stopped", RemoteCallTarget.Others);
            }
        }
        // A copy settles within a second of the stop notice on loopback, even with some loss.
        if (role != "server" && m_StoppedAt >= 0 && m_Frame == m_StoppedAt + 60)
        {
            Say("copy " + Describe(mover.transform));
            Say("copy counter " + Counter());
            if (role == "client" && m_FirstDrone != null)
                Network.Destroy(m_FirstDrone);
            if (role != "client")
                m_QuitAt = m_Frame + 30;
            else
                Say("done");
        }
        if (m_QuitAt == m_Frame)
        {
            Say("drones " + NetworkDroneProbe.alive);
            Say("leaving");
            Network.Disconnect();
            Application.Quit();
        }
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Say("player " + player + " connected");
        if (m_MoveFrames < 0)
            m_MoveFrames = 30;
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Network.RemoveRPCs(player, 0);
        Network.DestroyPlayerObjects(player);
        Say("player " + player + " cleaned up");
    }

    void OnConnectedToServer()
    {
        Say("joined as " + Network.player);
        if (role == "client")
        {
            m_FirstDrone = (GameObject)Network.Instantiate(dronePrefab, new Vector3(1f, 2f, 3f), Quaternion.identity, 0);
            Network.Instantiate(dronePrefab, new Vector3(4f, 5f, 6f), Quaternion.identity, 0);
            mover.networkView.RPC("Everything", RemoteCallTarget.Server, 42, "h\u00e9llo", new Vector3(1.5f, -2f, 3.25f),
                                  new byte[] { 0, 1, 254, 255 });
            mover.networkView.RPC("Announce", RemoteCallTarget.OthersBuffered, 100);
        }
        else
        {
            // Later joiners come after the moves stopped: their copies settle from the initial state.
            m_StoppedAt = m_Frame;
            mover.networkView.RPC("Greet", RemoteCallTarget.Others, role);
        }
    }

    // The server's stop notice reached this copy.
    public void HeardStop()
    {
        if (m_StoppedAt < 0)
            m_StoppedAt = m_Frame;
    }

    // Another player said hello: the first client leaves, so that the server cleans up after it.
    public void HeardGreeting(string from)
    {
        if (role == "client")
        {
            Say("leaving after " + from);
            Network.Disconnect();
            Application.Quit();
        }
    }

    void OnDisconnectedFromServer(NetworkDisconnection how)
    {
        Say("disconnected " + (int)how);
    }
}

// On the synchronised Transform's object: the remote procedures of the session.
public class NetworkMoverProbe : MonoBehaviour
{
    [RPC]
    void Announce(int number, NetworkMessageInfo info)
    {
        NetworkSession.Say("announce " + number + " from " + info.sender);
    }

    [RPC]
    void Everything(int i, string s, Vector3 v, byte[] bytes, NetworkMessageInfo info)
    {
        NetworkSession.Say(string.Format(CultureInfo.InvariantCulture, "everything {0} {1} ({2},{3},{4}) {5} from {6} {7}",
            i, s, v.x, v.y, v.z, BitConverter.ToString(bytes), info.sender,
            info.timestamp > 0 && info.timestamp <= Network.time ? "stamped" : "unstamped " + info.timestamp));
    }

    [RPC]
    void Stopped()
    {
        NetworkSession.instance.HeardStop();
    }

    [RPC]
    void Greet(string from, NetworkMessageInfo info)
    {
        NetworkSession.Say("greeted by " + from);
        NetworkSession.instance.HeardGreeting(from);
    }
}

// A script state synchronised unreliably: a vector the server counts up.
public class NetworkCounterProbe : MonoBehaviour
{
    public Vector3 value;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        stream.Serialize(ref value);
    }
}

// On the prefab instantiated over the network.
public class NetworkDroneProbe : MonoBehaviour
{
    public static int alive;
    bool m_Counted;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        ++alive;
        m_Counted = true;
        NetworkSession.Say("drone " + networkView.viewID + " from " + info.sender + " at " +
                           NetworkSession.Format(transform.position.x));
    }

    void OnDestroy()
    {
        if (m_Counted)
        {
            --alive;
            NetworkSession.Say("drone " + networkView.viewID + " destroyed");
        }
    }
}
