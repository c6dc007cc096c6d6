using System.Collections;
using System.Globalization;
using VemtaEngine;

// Frame time of 100 controls placed by GUILayout in an area against the same controls at fixed
// rectangles through GUI, in one run (every frame: layout, the scripted drag, repaint); prints both
// and quits.
public class GUILayoutBench : MonoBehaviour
{
    public int controls = 100;
    public int warmUpFrames = 30;
    public int measuredFrames = 300;

    // 0 draws nothing, 1 the laid-out controls, 2 the fixed ones.
    int m_Mode;
    float m_Seconds;
    float m_Slider = 0.5f;
    bool m_Toggle;

    IEnumerator Start()
    {
        yield return 0;
        m_Mode = 1;
        yield return StartCoroutine(Measure());
        float layout = m_Seconds;
        m_Mode = 2;
        yield return StartCoroutine(Measure());
        float fixedRects = m_Seconds;
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("GUILayoutBench controls " + controls + " layout_ms " + (layout * 1000f / measuredFrames).ToString("F4", invariant) +
                  " gui_ms " + (fixedRects * 1000f / measuredFrames).ToString("F4", invariant));
        Application.Quit();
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

    void OnGUI()
    {
        if (m_Mode == 1)
        {
            GUILayout.BeginArea(new Rect(0, 0, 320, 480));
            for (int i = 0; i < controls; ++i)
            {
                switch (i % 4)
                {
                case 0: GUILayout.Label("Label " + i); break;
                case 1: GUILayout.Button("Button"); break;
                case 2: m_Toggle = GUILayout.Toggle(m_Toggle, "Toggle"); break;
                default: m_Slider = GUILayout.HorizontalSlider(m_Slider, 0, 1); break;
                }
            }
            GUILayout.EndArea();
        }
        else if (m_Mode == 2)
        {
            for (int i = 0; i < controls; ++i)
            {
                Rect r = new Rect(8, 8 + i * 27, 304, 23);
                switch (i % 4)
                {
                case 0: GUI.Label(r, "Label " + i); break;
                case 1: GUI.Button(r, "Button"); break;
                case 2: m_Toggle = GUI.Toggle(r, m_Toggle, "Toggle"); break;
                default: m_Slider = GUI.HorizontalSlider(r, m_Slider, 0, 1); break;
                }
            }
        }
    }
}
