using System.Globalization;
using VemtaEngine;

// Beside the demo's animated object: says when the clip's event at the top of the bob fires and,
// a few frames in, where the animation has taken the object, so that a run of the player can be
// checked from its output.
public class DemoSpinReport : MonoBehaviour
{
    public const int kReportFrame = 30;
    int m_Frames;

    void OnTop(string data)
    {
        Debug.Log("DemoSpin event " + data + " at " + Time.time.ToString("F3", CultureInfo.InvariantCulture));
    }

    void LateUpdate()
    {
        if (++m_Frames != kReportFrame)
            return;
        Vector3 p = transform.position;
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("DemoSpin after " + m_Frames + " frames at (" + p.x.ToString("F3", invariant) + ", " +
                  p.y.ToString("F3", invariant) + ", " + p.z.ToString("F3", invariant) + ") turned " +
                  transform.localEulerAngles.y.ToString("F1", invariant));
    }
}
