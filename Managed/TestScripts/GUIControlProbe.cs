// A text field, a password field, a draggable window with a button and a fitted texture, driven by
// the GUI tests' scripted touches and keyboard input; logs what the controls return
// (Runtime/GUI/Tests).
using VemtaEngine;

public class GUIControlProbe : MonoBehaviour
{
    public Texture2D wide;
    public Texture2D green;

    string m_Text = "abc";
    string m_Password = "pw";
    Rect m_Window = new Rect(150, 150, 120, 100);

    void OnGUI()
    {
        EventType type = Event.current.type;
        GUI.DrawTexture(new Rect(20, 300, 100, 100), wide, ScaleMode.ScaleToFit);

        GUI.changed = false;
        string text = GUI.TextField(new Rect(20, 20, 200, 30), m_Text, 8);
        if (text != m_Text || GUI.changed)
            Debug.Log("GUIControlProbe field '" + text + "' changed " + GUI.changed + " in " + type);
        m_Text = text;

        GUI.changed = false;
        string password = GUI.PasswordField(new Rect(20, 60, 200, 30), m_Password, '*');
        if (password != m_Password)
            Debug.Log("GUIControlProbe password now '" + password + "' changed " + GUI.changed);
        m_Password = password;

        m_Window = GUI.Window(1, m_Window, DoWindow, "Probe", GUIStyle.none);
        if (type == EventType.Repaint)
            Debug.Log("GUIControlProbe window at " + m_Window.x + "," + m_Window.y);
    }

    void DoWindow(int id)
    {
        GUI.DrawTexture(new Rect(0, 0, 120, 100), green);
        if (GUI.Button(new Rect(10, 40, 100, 30), "", GUIStyle.none))
            Debug.Log("GUIControlProbe window button clicked");
        GUI.DragWindow(new Rect(0, 0, 120, 20));
    }
}
