using System;
using System.Globalization;
using VemtaEngine;

// The demo's moving object: it bobs up and down over the point it starts at and turns about the
// vertical axis, all through its transform, as far and as fast as its serialized fields say. It
// says when it starts and, a few frames later, where its transform has taken it, so that a run of
// the player can be checked from its output.
public class DemoBob : MonoBehaviour
{
    public const int kReportFrame = 10;
    public float height = 0.5f;
    public float cyclesPerSecond = 0.5f;
    public float degreesPerSecond = 90f;

    Vector3 m_Origin;
    float m_Elapsed;
    int m_Frames;

    void Start()
    {
        m_Origin = transform.position;
        Debug.Log("DemoBob started on " + gameObject.name + " at " + Describe(m_Origin));
        Debug.Log("DemoBob bobs " + height.ToString("F3", CultureInfo.InvariantCulture) + " high, " +
                  cyclesPerSecond.ToString("F3", CultureInfo.InvariantCulture) + " times a second, turning " +
                  degreesPerSecond.ToString("F1", CultureInfo.InvariantCulture) + " degrees a second");
    }

    void Update()
    {
        m_Elapsed += Time.deltaTime;
        double phase = 2.0 * Math.PI * cyclesPerSecond * m_Elapsed;
        transform.position = new Vector3(m_Origin.x, m_Origin.y + height * (float)Math.Sin(phase), m_Origin.z);
        transform.localEulerAngles = new Vector3(0f, (degreesPerSecond * m_Elapsed) % 360f, 0f);

        if (++m_Frames == kReportFrame)
            Debug.Log("DemoBob after " + m_Frames + " frames at " + Describe(transform.position));
    }

    static string Describe(Vector3 v)
    {
        CultureInfo invariant = CultureInfo.InvariantCulture;
        return "(" + v.x.ToString("F3", invariant) + ", " + v.y.ToString("F3", invariant) + ", " +
               v.z.ToString("F3", invariant) + ")";
    }
}
