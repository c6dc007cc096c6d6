using System.Collections;
using System.Reflection;
using VemtaEngine;

// Keeps its own recent poses beside the received ones; when a received pose lies close to where the
// object was at that moment, the object is eased towards the received pose moved on by what happened
// locally since.
public class GraduallyUpdateState : MonoBehaviour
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

    Component watchedComponent;
    FieldInfo watchedField;
    State[] received = new State[NetworkStateBuffer.Capacity];
    State[] history = new State[NetworkStateBuffer.Capacity];
    public double backTime = 0.1;
    int receivedCount;
    int historyCount;
    bool running;
    float nextStatsTime;
    int receivedThisSecond;
    int receivedLastSecond;
    double latencySum;
    double averageLatencyMs;
    float timeError;
    float positionError;
    bool correcting;
    Vector3 correctionTarget;
    public float correctionThreshold = 0.25f;
    public float matchWindow = 0.05f;
    Rect statsWindowRect;

    public bool IsCorrecting { get { return correcting; } }
    public Vector3 CorrectionTarget { get { return correctionTarget; } }

    void Awake()
    {
        nextStatsTime = Time.time + 1f;
        statsWindowRect = new Rect(Screen.width - 170, 40, 160, 50);
        watchedComponent = GetComponent(GameNames.Objects.SyncWatchedComponent);
        if (watchedComponent != null)
            watchedField = watchedComponent.GetType().GetField(GameNames.Objects.SyncWatchedField,
                                                                BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static);
        if (watchedField != null && watchedField.FieldType != typeof(bool))
            watchedField = null;
    }

    void Start()
    {
        Debug.Log(GameNames.Logs.NetSyncGradualStart + name);
        running = true;
        StartCoroutine(RecordHistory());
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = Vector3.zero;
        Quaternion rotation = transform.rotation;
        if (stream.isWriting)
            position = transform.position;
        stream.Serialize(ref position);
        stream.Serialize(ref rotation);
        if (!stream.isWriting)
            Receive(info.timestamp, Network.time, position, rotation);
    }

    public void Receive(double time, double now, Vector3 position, Quaternion rotation)
    {
        if (!NetworkStateBuffer.IsFinite(time) || !NetworkStateBuffer.IsFinite(position) || !NetworkStateBuffer.IsFinite(rotation))
        {
            Debug.LogError(GameNames.Logs.NetSyncStateRefused + name);
            return;
        }
        ++receivedThisSecond;
        latencySum += now - time;
        State state = new State();
        state.time = time;
        state.position = position;
        state.rotation = rotation;
        NetworkStateBuffer.Push(received, ref receivedCount, state);
    }

    IEnumerator RecordHistory()
    {
        while (true)
        {
            RecordPose(Network.time);
            yield return new WaitForSeconds(0f);
        }
    }

    // One frame of the history loop: remembers the current pose and compares the newest received
    // pose with the remembered pose of the same moment.
    public void RecordPose(double now)
    {
        State pose = new State();
        pose.time = now;
        pose.position = transform.position;
        pose.rotation = transform.rotation;
        NetworkStateBuffer.Push(history, ref historyCount, pose);
        if (receivedCount == 0)
            return;
        State latest = received[0];
        for (int j = 0; j < historyCount - 1; ++j)
        {
            double difference = history[j].time - latest.time;
            if (difference < 0.0 || difference > matchWindow)
                continue;
            timeError = (float)difference;
            positionError = Vector3.Distance(history[j].position, latest.position);
            correcting = positionError < correctionThreshold;
            if (correcting)
            {
                correctionTarget = latest.position + (history[j].position - history[0].position);
                historyCount = 1;
            }
            return;
        }
    }

    void Update()
    {
        Vector3 position = transform.position;
        if (running && correcting)
        {
            transform.position = Vector3.Lerp(correctionTarget, position, (correctionTarget - position).magnitude);
        }
        else if (running && WatchedFlagIsClear())
        {
            if (receivedCount > 0)
                transform.position = Vector3.Lerp(received[0].position, position, 0.95f);
        }
        else if (Network.isClient && !running && receivedCount > 0)
        {
            Vector3 shown;
            Quaternion rotation;
            NetworkStateBuffer.Interpolate(received, receivedCount, Network.time - backTime, out shown, out rotation);
            transform.position = shown;
            transform.rotation = rotation;
        }
    }

    bool WatchedFlagIsClear()
    {
        return watchedField != null && !(bool)watchedField.GetValue(watchedComponent);
    }

    void OnGUI()
    {
        if (running)
            statsWindowRect = GUI.Window(0, statsWindowRect, DrawStats, GameNames.Texts.SyncStatsTitle);
    }

    void DrawStats(int id)
    {
        GUI.Label(new Rect(5, 15, 150, 12), GameNames.Texts.SyncStatsReceived + receivedLastSecond + averageLatencyMs);
        GUI.Label(new Rect(5, 27, 150, 12), GameNames.Texts.SyncStatsTimeError + timeError);
        GUI.Label(new Rect(5, 39, 150, 12), GameNames.Texts.SyncStatsPositionError + positionError);
        if (Time.time - nextStatsTime <= 0f)
            return;
        receivedLastSecond = receivedThisSecond;
        nextStatsTime = Time.time + 1f;
        receivedThisSecond = 0;
        averageLatencyMs = receivedLastSecond != 0 ? latencySum / receivedLastSecond * 1000.0 : 0.0;
        latencySum = 0.0;
    }
}
