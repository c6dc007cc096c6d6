using System.Collections;
using System.Globalization;
using System.Runtime.InteropServices;
using VemtaEngine;
using Object = VemtaEngine.Object;

// Moves every object of a crowd the same way that a CubicInOut move tween does, from its own Update.
public class EasedMover : MonoBehaviour
{
    public Vector3 start;
    public Vector3 end;
    public float duration;
    float m_Progress;

    void Update()
    {
        transform.localPosition = new Vector3(CubicInOut(start.x, end.x, m_Progress), CubicInOut(start.y, end.y, m_Progress),
                                              CubicInOut(start.z, end.z, m_Progress));
        m_Progress = (float)(m_Progress + (double)Time.deltaTime * (1.0 / duration));
    }

    static float CubicInOut(float s, float e, float t)
    {
        float d = e - s;
        t /= 0.5f;
        if (t < 1f)
            return d / 2f * t * t * t + s;
        t -= 2f;
        return d / 2f * (t * t * t + 2f) + s;
    }
}

// Frame time of a crowd of objects moved by move tweens against the same crowd moved by behaviours
// whose Update writes the same eased positions, in one run; prints both and quits. The machine may
// be shared: every frame is timed by the CPU time of the main thread (where scripts, coroutines and
// transform writes run), the two sides alternate over a few rounds, and each reports the median of
// its frames, which the frames another process disturbed do not move.
public class TweenFrameBench : MonoBehaviour
{
    public int objects = 2000;
    public int warmUpFrames = 20;
    public int measuredFrames = 50;
    public int rounds = 8;

    GameObject[] m_Crowd;
    System.Collections.Generic.List<double> m_Frames;

    struct TimeSpec
    {
        public long seconds;
        public long nanoseconds;
    }

    const int kThreadCpuClock = 3;

    [DllImport("libc.so.6", EntryPoint = "clock_gettime")]
    static extern int ClockGetTime(int clock, out TimeSpec time);

    static bool s_NoThreadClock;
    static System.Diagnostics.Stopwatch s_Wall = System.Diagnostics.Stopwatch.StartNew();

    // This thread's CPU seconds; wall-clock seconds where that clock is not available.
    static double ThreadSeconds()
    {
        if (!s_NoThreadClock)
        {
            try
            {
                TimeSpec now;
                if (ClockGetTime(kThreadCpuClock, out now) == 0)
                    return now.seconds + now.nanoseconds * 1e-9;
            }
            catch (System.Exception)
            {
            }
            s_NoThreadClock = true;
        }
        return s_Wall.Elapsed.TotalSeconds;
    }

    IEnumerator Start()
    {
        yield return 0;
        var tweens = new System.Collections.Generic.List<double>();
        var behaviours = new System.Collections.Generic.List<double>();
        for (int round = 0; round < rounds; ++round)
        {
            MakeCrowd(false);
            m_Frames = tweens;
            yield return StartCoroutine(Measure());
            DestroyCrowd();
            yield return 0;
            MakeCrowd(true);
            m_Frames = behaviours;
            yield return StartCoroutine(Measure());
            DestroyCrowd();
            yield return 0;
        }
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("TweenFrameBench objects " + objects + " tweens_ms " + (Median(tweens) * 1000.0).ToString("F4", invariant) +
                  " behaviours_ms " + (Median(behaviours) * 1000.0).ToString("F4", invariant));
        Application.Quit();
    }

    static double Median(System.Collections.Generic.List<double> values)
    {
        values.Sort();
        return values.Count == 0 ? 0.0 : values[values.Count / 2];
    }

    void MakeCrowd(bool behaviours)
    {
        m_Crowd = new GameObject[objects];
        for (int i = 0; i < objects; ++i)
        {
            GameObject go = new GameObject("Crowd");
            Vector3 start = new Vector3(i % 50, i / 50, 0f);
            Vector3 end = start + new Vector3(1f, 2f, 3f);
            go.transform.localPosition = start;
            if (behaviours)
            {
                EasedMover mover = (EasedMover)go.AddComponent(typeof(EasedMover));
                mover.start = start;
                mover.end = end;
                mover.duration = 1000f;
            }
            else
            {
                MotionTween.MoveTween(go, 1000f, 0f, end);
            }
            m_Crowd[i] = go;
        }
    }

    IEnumerator Measure()
    {
        for (int i = 0; i < warmUpFrames; ++i)
            yield return 0;
        double previous = ThreadSeconds();
        for (int i = 0; i < measuredFrames; ++i)
        {
            yield return 0;
            double now = ThreadSeconds();
            m_Frames.Add(now - previous);
            previous = now;
        }
    }

    void DestroyCrowd()
    {
        foreach (GameObject go in m_Crowd)
            Object.Destroy(go);
        m_Crowd = null;
    }
}
