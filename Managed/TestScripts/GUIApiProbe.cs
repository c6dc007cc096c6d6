// Played in the render-target fixture level: at frame 2 it dims the GUI texture through its colour
// and gives the empty GUI text its text, brings the line behind the camera into view as a white
// bar low on the screen, and logs the colour read back as "GUIApiProbe <frame> <r> <g> <b> <a>".
using VemtaEngine;

public class GUIApiProbe : MonoBehaviour
{
    void Update()
    {
        if (Time.frameCount != 2)
            return;
        GUITexture screen = GameObject.Find("Screen").GetComponent<GUITexture>();
        screen.color = new Color(0.25f, 0.25f, 0.25f, 0.5f);
        GameObject.Find("Caption").GetComponent<GUIText>().text = "HHHH";
        LineRenderer line = GameObject.Find("Line").GetComponent<LineRenderer>();
        line.SetColors(Color.white, Color.white);
        line.SetPosition(0, new Vector3(-1, -1.2f, 0));
        line.SetPosition(1, new Vector3(1, -1.2f, 0));
        Color c = screen.color;
        Debug.Log("GUIApiProbe " + Time.frameCount + " " + c.r + " " + c.g + " " + c.b + " " + c.a);
    }
}
