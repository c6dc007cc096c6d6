// Scripts of the stored-style GUI fixture (Runtime/GUI/Tests/Fixtures/GUIStoredStyle): a box and a
// selection grid drawn with styles read from the level, and a long label whose text changes every frame while the
// script watches the player's resident memory.
using System.IO;
using VemtaEngine;

public class GUIStoredStyleProbe : MonoBehaviour
{
    public GUIStyle style;
    // Green buttons; the selected one yellow on hover, red when active.
    public GUIStyle gridStyle;

    int m_Selected = 1;

    void OnGUI()
    {
        GUI.Box(new Rect(40, 40, 60, 30), GUIContent.none, style);
        m_Selected = GUI.SelectionGrid(new Rect(40, 100, 120, 30), m_Selected, new string[] { "", "" }, 2, gridStyle);
    }
}

public class GUITextChurn : MonoBehaviour
{
    const int kFirstMeasuredFrame = 100;
    const int kLastMeasuredFrame = 600;
    // Far above what the runtime's own heap moves by, far below one kept layout per frame.
    const long kAllowedGrowthKB = 16 * 1024;

    int m_Frame;
    long m_FirstResidentKB;
    readonly char[] m_Text = new char[2000];

    void Update()
    {
        ++m_Frame;
        if (m_Frame == kFirstMeasuredFrame)
            m_FirstResidentKB = ResidentKB();
        else if (m_Frame == kLastMeasuredFrame)
        {
            long grown = ResidentKB() - m_FirstResidentKB;
            Debug.Log(grown < kAllowedGrowthKB ? "GUITextChurn memory flat"
                                               : "GUITextChurn memory grew by " + grown + " kB");
        }
    }

    void OnGUI()
    {
        // A different text every frame: each frame asks for a layout never seen before.
        for (int i = 0; i < m_Text.Length; ++i)
            m_Text[i] = (char)('A' + (m_Frame + i) % 26);
        GUI.Label(new Rect(0, 460, 640, 20), new string(m_Text), GUIStyle.none);
    }

    static long ResidentKB()
    {
        // statm: total and resident size in pages.
        string[] fields = File.ReadAllText("/proc/self/statm").Split(' ');
        return long.Parse(fields[1]) * 4;
    }
}
