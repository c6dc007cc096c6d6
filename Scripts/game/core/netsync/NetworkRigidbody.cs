using VemtaEngine;

// Shows a remote rigid body 0.1 s in the past between received states; past the newest state it
// carries the body on with that state's velocities for at most half a second.
public class NetworkRigidbody : MonoBehaviour
{
    public struct State : ITimedState
    {
        public double time;
        public Vector3 position;
        public Vector3 velocity;
        public Quaternion rotation;
        public Vector3 angularVelocity;
        public double StateTime { get { return time; } }
        public Vector3 StatePosition { get { return position; } }
        public Quaternion StateRotation { get { return rotation; } }
    }

    State[] buffer = new State[NetworkStateBuffer.Capacity];
    public double backTime = 0.1;
    public double extrapolationCap = 0.5;
    int count;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = Vector3.zero;
        Vector3 velocity = Vector3.zero;
        Quaternion rotation = Quaternion.identity;
        Vector3 angularVelocity = Vector3.zero;
        Rigidbody body = rigidbody;
        if (stream.isWriting && body != null)
        {
            position = body.position;
            velocity = body.velocity;
            rotation = body.rotation;
            angularVelocity = body.angularVelocity;
        }
        stream.Serialize(ref position);
        stream.Serialize(ref velocity);
        stream.Serialize(ref rotation);
        stream.Serialize(ref angularVelocity);
        if (!stream.isWriting)
            Receive(info.timestamp, position, velocity, rotation, angularVelocity);
    }

    public void Receive(double time, Vector3 position, Vector3 velocity, Quaternion rotation, Vector3 angularVelocity)
    {
        if (!NetworkStateBuffer.IsFinite(time) || !NetworkStateBuffer.IsFinite(position) || !NetworkStateBuffer.IsFinite(velocity)
            || !NetworkStateBuffer.IsFinite(rotation) || !NetworkStateBuffer.IsFinite(angularVelocity))
        {
            Debug.LogError(GameNames.Logs.NetSyncStateRefused + name);
            return;
        }
        State state = new State();
        state.time = time;
        state.position = position;
        state.velocity = velocity;
        state.rotation = rotation;
        state.angularVelocity = angularVelocity;
        NetworkStateBuffer.Push(buffer, ref count, state);
    }

    void Update()
    {
        Show(Network.time);
    }

    // Until a state arrives the body is left alone.
    public void Show(double now)
    {
        if (count == 0)
            return;
        double t0 = now - backTime;
        Vector3 position;
        Quaternion rotation;
        if (NetworkStateBuffer.Interpolate(buffer, count, t0, out position, out rotation))
        {
            transform.localPosition = position;
            transform.localRotation = rotation;
            return;
        }
        State latest = buffer[0];
        float length = (float)(t0 - latest.time);
        if (length >= extrapolationCap)
            return;
        float angle = length * latest.angularVelocity.magnitude * 57.29578f;
        Rigidbody body = rigidbody;
        if (body == null)
            return;
        body.position = latest.position + latest.velocity * length;
        body.rotation = Quaternion.AngleAxis(angle, latest.angularVelocity) * latest.rotation;
        body.velocity = latest.velocity;
        body.angularVelocity = latest.angularVelocity;
    }
}
