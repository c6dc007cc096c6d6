using VemtaEngine;

// On the demo's camera: a checkered box with a caption in the top left corner, drawn by OnGUI.
public class DemoPanel : MonoBehaviour
{
    public Texture2D background;

    GUIStyle m_Box;
    GUIStyle m_Caption;

    void OnGUI()
    {
        if (m_Box == null)
        {
            m_Box = new GUIStyle();
            m_Box.normal.background = background;
            m_Caption = new GUIStyle();
            m_Caption.normal.textColor = Color.white;
        }
        GUI.Box(new Rect(10, 36, 150, 44), "", m_Box);
        GUI.Label(new Rect(20, 48, 130, 20), "Vemta GUI", m_Caption);
    }
}
