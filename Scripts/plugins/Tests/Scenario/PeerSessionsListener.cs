using System.Globalization;
using VemtaEngine;

// The receiving end of the two players' messages, on the object both name.
public class PeerSessionsListener : MonoBehaviour
{
    public static string lastText = "";

    public void ShowMessage(string text)
    {
        lastText = text;
        Debug.Log("peers: text '" + text + "'");
    }

    public void MoveMarker(string text)
    {
        string[] parts = text.Split(',');
        float x, y;
        if (parts.Length != 2 || !float.TryParse(parts[0], NumberStyles.Float, CultureInfo.InvariantCulture, out x) ||
            !float.TryParse(parts[1], NumberStyles.Float, CultureInfo.InvariantCulture, out y))
            return;
        transform.position = new Vector3(x, y, 0);
        Vector3 p = transform.position;
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "peers: marker at ({0}, {1}, {2})", p.x, p.y, p.z));
    }
}
