using System;
using System.Text;
using VemtaEngine;

// A script on a network view: remote procedure calls it records, and a state it synchronises.
public class NetworkProbe : MonoBehaviour
{
    public static StringBuilder trace = new StringBuilder();
    public static BitStream keptStream;
    public static NetworkPlayer lastSender;

    public Vector3 position;
    public Quaternion rotation = new Quaternion(0f, 0f, 0f, 1f);
    public char letter = 'a';
    public int serializeCalls;
    public bool destroyWhenSerialized;

    [RPC]
    void Everything(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
                    byte[] bytes, NetworkMessageInfo info)
    {
        trace.Append(string.Format("Everything {0} {1} {2} {3} {4} [{5}] ({6},{7},{8}) ({9},{10},{11},{12}) {13} from {14} at {15};",
            b, i, f, s, p, id, v.x, v.y, v.z, q.x, q.y, q.z, q.w, BitConverter.ToString(bytes), info.sender,
            info.timestamp > 0 ? "time" : "no time"));
    }

    [RPC]
    void Text(string s, NetworkMessageInfo info)
    {
        trace.Append("Text " + s.Length + " from " + info.sender + ";");
    }

    [RPC]
    void Plain(int x, NetworkMessageInfo info)
    {
        lastSender = info.sender;
        trace.Append("Plain " + x + " on " + (Network.isServer ? "server" : "client") + ";");
    }

    public static int pairsReceived;
    public static int pairsDamaged;

    // Two byte arrays and a text as the sender made them: one filled with 0xAA, one with 0x55.
    [RPC]
    void Pair(byte[] a, byte[] b, string text)
    {
        ++pairsReceived;
        if (a == null || b == null || ReferenceEquals(a, b) || a.Length != b.Length || text != "pair" ||
            !FilledWith(a, 0xAA) || !FilledWith(b, 0x55))
            ++pairsDamaged;
    }

    // Every 4096th byte and the last: another array's bytes differ everywhere.
    static bool FilledWith(byte[] bytes, byte value)
    {
        for (int i = 0; i < bytes.Length; i += 4096)
            if (bytes[i] != value)
                return false;
        return bytes.Length == 0 || bytes[bytes.Length - 1] == value;
    }

    [RPC]
    void DieThrowing()
    {
        Network.Destroy(gameObject);
        throw new InvalidOperationException("thrown after destroying itself");
    }

    void Unmarked(int x)
    {
        trace.Append("Unmarked;");
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        keptStream = stream;
        serializeCalls++;
        if (destroyWhenSerialized)
            Network.Destroy(gameObject);
        stream.Serialize(ref position);
        stream.Serialize(ref rotation);
        stream.Serialize(ref letter);
    }
}

public static class NetworkFixtures
{
    public static string TakeTrace()
    {
        string text = NetworkProbe.trace.ToString();
        NetworkProbe.trace.Length = 0;
        return text;
    }

    public static int TraceLength()
    {
        return NetworkProbe.trace.Length;
    }

    public static void LoadProbeScript()
    {
        GameObject go = new GameObject("Loader");
        go.AddComponent<NetworkProbe>();
        VemtaEngine.Object.Destroy(go);
    }

    public static void AddProbe(GameObject go)
    {
        go.AddComponent<NetworkProbe>();
    }

    static NetworkProbe Probe(GameObject go)
    {
        return (NetworkProbe)go.GetComponent(typeof(NetworkProbe));
    }

    public static void SendEverything(GameObject go, int mode)
    {
        NetworkView view = go.networkView;
        view.RPC("Everything", (RemoteCallTarget)mode, true, -5, 2.5f, "h\u00e9llo", Network.player, view.viewID,
                 new Vector3(1f, -2f, 3.5f), new Quaternion(0.5f, 0.5f, 0.5f, 0.5f), new byte[] { 0, 1, 254, 255 });
    }

    public static void SendPlain(GameObject go, int mode, int value)
    {
        go.networkView.RPC("Plain", (RemoteCallTarget)mode, value);
    }

    public static void SendLongText(GameObject go, int length)
    {
        go.networkView.RPC("Text", RemoteCallTarget.Server, new string('x', length));
    }

    // Each refused send: the engine logs why and nothing is thrown.
    public static void SendRefused(GameObject go)
    {
        NetworkView view = go.networkView;
        view.RPC("Plain", RemoteCallTarget.Server);
        view.RPC("Plain", RemoteCallTarget.Server, "not an int");
        view.RPC("Plain", RemoteCallTarget.Server, new object[] { null });
        view.RPC("Unmarked", RemoteCallTarget.Server, 1);
        view.RPC("Missing", RemoteCallTarget.Server, 1);
        view.group = 32;
        Network.SetSendingEnabled(3, false);
        view.group = 3;
        view.RPC("Plain", RemoteCallTarget.Server, 1);
        Network.SetSendingEnabled(3, true);
        view.group = 0;
    }

    public static void ObserveProbe(GameObject go, int mode)
    {
        NetworkView view = go.networkView;
        view.observed = Probe(go);
        view.stateSynchronization = (NetworkSyncMode)mode;
    }

    public static void SetState(GameObject go, float x, float y, float z, char letter)
    {
        NetworkProbe probe = Probe(go);
        probe.position = new Vector3(x, y, z);
        probe.rotation = new Quaternion(0f, 0.6f, 0f, 0.8f);
        probe.letter = letter;
    }

    public static string State(GameObject go)
    {
        NetworkProbe probe = Probe(go);
        return string.Format("({0},{1},{2}) ({3},{4},{5},{6}) {7}", probe.position.x, probe.position.y, probe.position.z,
                             probe.rotation.x, probe.rotation.y, probe.rotation.z, probe.rotation.w, probe.letter);
    }

    public static int SerializeCalls(GameObject go)
    {
        return Probe(go).serializeCalls;
    }

    // A stream kept past its callback must not reach the engine's packer.
    public static string UseKeptStream()
    {
        if (NetworkProbe.keptStream == null)
            return "no stream kept";
        try
        {
            Vector3 v = new Vector3();
            NetworkProbe.keptStream.Serialize(ref v);
            return "no exception";
        }
        catch (NullReferenceException)
        {
            return "NullReferenceException";
        }
    }

    public static string ValueTypes(GameObject go)
    {
        NetworkViewID id = go.networkView.viewID;
        NetworkViewID same = go.networkView.viewID;
        NetworkViewID none = NetworkViewID.unassigned;
        NetworkPlayer me = Network.player;
        NetworkPlayer unknown = new NetworkPlayer();
        return string.Join("|", new string[] {
            id.ToString(),
            id.Equals(same) + " " + (id.GetHashCode() == same.GetHashCode()) + " " + id.Equals(none) + " " + id.Equals(me),
            none.ToString(),
            me.ToString() + " " + me.Equals(Network.player) + " " + me.Equals(unknown) + " " + me.Equals(1),
            NetworkPlayer.unassigned.ToString() + " '" + NetworkPlayer.unassigned.ipAddress + "' " + NetworkPlayer.unassigned.port,
            (me.ipAddress == NetworkPlayer.unassigned.ipAddress ? "same" : "local") + " " + (me.port != 0),
            go.networkView.isMine.ToString(),
            Network.peerType + " " + Network.isServer + " " + Network.isClient,
        });
    }

    // The address of the player whose call arrived last.
    public static string LastSenderAddress()
    {
        NetworkPlayer player = NetworkProbe.lastSender;
        return player.ipAddress + ":" + (player.port != 0 ? "port" : "no port") + " " + (player.guid.Length > 0 ? "guid" : "no guid");
    }

    public static int ConnectToGuid(string guid)
    {
        return (int)Network.Connect(guid);
    }

    public static string HostList()
    {
        HostData[] hosts = MasterServer.PollHostList();
        if (hosts == null)
            return "null";
        StringBuilder text = new StringBuilder(hosts.Length.ToString());
        foreach (HostData host in hosts)
            text.Append(string.Format("|{0} {1} {2}/{3} {4}:{5} '{6}' {7}", host.useNat, host.gameName, host.connectedPlayers,
                                      host.playerLimit, string.Join(",", host.ip), host.port, host.comment, host.guid));
        return text.ToString();
    }

    // Sends the pair call to the server (the caller) that many times with two arrays of that size; answers
    // "received damaged" as the server's own script counted them. A second thread allocates all the
    // while, so that collections fall between the arguments a call makes, not only when they happen to.
    public static string SendPairs(GameObject go, int calls, int size)
    {
        NetworkProbe.pairsReceived = 0;
        NetworkProbe.pairsDamaged = 0;
        byte[] a = new byte[size], b = new byte[size];
        for (int j = 0; j < size; ++j)
        {
            a[j] = 0xAA;
            b[j] = 0x55;
        }
        var stop = new System.Threading.ManualResetEvent(false);
        var allocator = new System.Threading.Thread(() => {
            byte[][] kept = new byte[8][];
            for (int n = 0; !stop.WaitOne(0); ++n)
                kept[n % kept.Length] = new byte[64 * 1024];
        });
        allocator.Start();
        try
        {
            for (int i = 0; i < calls; ++i)
                go.networkView.RPC("Pair", RemoteCallTarget.Server, a, b, "pair");
        }
        finally
        {
            stop.Set();
            allocator.Join();
        }
        return NetworkProbe.pairsReceived + " " + NetworkProbe.pairsDamaged;
    }

    public static void SendDieThrowing(GameObject go, int mode)
    {
        go.networkView.RPC("DieThrowing", (RemoteCallTarget)mode);
    }

    public static void DestroyWhenSerialized(GameObject go)
    {
        Probe(go).destroyWhenSerialized = true;
    }

    public static void DestroyWithoutView(GameObject go)
    {
        Network.Destroy(go);
    }

    public static double Time()
    {
        return Network.time;
    }
}
