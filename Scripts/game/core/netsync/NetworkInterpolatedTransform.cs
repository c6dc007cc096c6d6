using VemtaEngine;

// Shows a remote object's transform 0.1 s in the past, blended between the states received around
// that moment.
public class NetworkInterpolatedTransform : MonoBehaviour
{
    public struct State : ITimedState
    {
        public double time;
        public Vector3 position;
        public Quaternion rotation;
        public double StateTime { get { return time; } }
        public Vector3 StatePosition { get { return position; } }
        public Quaternion StateRotation { get { return rotation; } }
    }

    State[] buffer = new State[NetworkStateBuffer.Capacity];
    public double backTime = 0.1;
    int count;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = Vector3.zero;
        Quaternion rotation = Quaternion.identity;
        if (stream.isWriting)
        {
            position = transform.localPosition;
            rotation = transform.localRotation;
            stream.Serialize(ref position);
            stream.Serialize(ref rotation);
            return;
        }
        stream.Serialize(ref position);
        stream.Serialize(ref rotation);
        Receive(info.timestamp, position, rotation);
    }

    public void Receive(double time, Vector3 position, Quaternion rotation)
    {
        if (!NetworkStateBuffer.IsFinite(position) || !NetworkStateBuffer.IsFinite(rotation) || !NetworkStateBuffer.IsFinite(time))
        {
            Debug.LogError(GameNames.Logs.NetSyncStateRefused + name);
            return;
        }
        State state = new State();
        state.time = time;
        state.position = position;
        state.rotation = rotation;
        NetworkStateBuffer.Push(buffer, ref count, state);
    }

    void Update()
    {
        Show(Network.time);
    }

    // Until a state arrives the object stays where it is.
    public void Show(double now)
    {
        if (count == 0)
            return;
        Vector3 position;
        Quaternion rotation;
        NetworkStateBuffer.Interpolate(buffer, count, now - backTime, out position, out rotation);
        transform.localPosition = position;
        transform.localRotation = rotation;
    }
}
