// The script of the stored-style GUI fixture (Runtime/GUI/Tests/Fixtures/GUIStoredStyle): a box and
// a selection grid drawn with styles read from the level.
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
