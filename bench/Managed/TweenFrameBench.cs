using System.Collections;
using System.Globalization;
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
// whose Update writes the same eased positions, in one run; prints both and quits.
public class TweenFrameBench : MonoBehaviour
{
    public int objects = 2000;
    public int warmUpFrames = 30;
    public int measuredFrames = 300;

    GameObject[] m_Crowd;
    float m_Seconds;

    IEnumerator Start()
    {
        yield return 0;
        MakeCrowd(false);
        yield return StartCoroutine(Measure());
        float tweens = m_Seconds;
        DestroyCrowd();
        yield return 0;
        MakeCrowd(true);
        yield return StartCoroutine(Measure());
        float behaviours = m_Seconds;
        DestroyCrowd();
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("TweenFrameBench objects " + objects + " tweens_ms " + (tweens * 1000f / measuredFrames).ToString("F4", invariant) +
                  " behaviours_ms " + (behaviours * 1000f / measuredFrames).ToString("F4", invariant));
        Application.Quit();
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
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        for (int i = 0; i < measuredFrames; ++i)
            yield return 0;
        m_Seconds = (float)watch.Elapsed.TotalSeconds;
    }

    void DestroyCrowd()
    {
        foreach (GameObject go in m_Crowd)
            Object.Destroy(go);
        m_Crowd = null;
    }
}
