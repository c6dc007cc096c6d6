using VemtaEngine;

// On the demo's camera: a checkered box with a caption in the top left corner, and below it a panel
// of laid-out controls in the built-in skin (Data/Demo/gui-touches.txt presses its button).
public class DemoPanel : MonoBehaviour
{
    public Texture2D background;

    GUIStyle m_Box;
    GUIStyle m_Caption;
    float m_Volume = 0.25f;
    bool m_Sound = true;
    static readonly Rect kPanel = new Rect(10, 340, 180, 130);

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

        GUISkin skin = GUI.skin;
        GUILayout.BeginArea(kPanel, "Demo", skin != null ? skin.window : GUIStyle.none);
        if (GUILayout.Button("Press me"))
            Debug.Log("Demo button clicked.");
        m_Volume = GUILayout.HorizontalSlider(m_Volume, 0, 1);
        m_Sound = GUILayout.Toggle(m_Sound, "Sound");
        GUILayout.EndArea();
    }
}
