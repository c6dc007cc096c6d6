using System.Globalization;
using VemtaEngine;

// Shows the frame rate in the object's GUI text, averaged over half a second of frames.
public class FrameRateDisplay : MonoBehaviour
{
    const string kFormat = "F2";
    const string kNoTextLine = "Frame rate display: the object has no GUI text; the display is off.";

    public float updateInterval = 0.5f;

    float accumulated;
    int frames;
    float timeLeft;
    GUIText text;

    void Start()
    {
        text = (GUIText)GetComponent(typeof(GUIText));
        if (text == null)
        {
            Debug.Log(kNoTextLine);
            enabled = false;
            return;
        }
        timeLeft = updateInterval;
    }

    void Update()
    {
        float deltaTime = Time.deltaTime;
        timeLeft -= deltaTime;
        // A paused frame (no time passed) adds no rate.
        if (deltaTime > 0)
            accumulated += Time.timeScale / deltaTime;
        ++frames;
        if (timeLeft > 0)
            return;
        text.text = (accumulated / frames).ToString(kFormat, CultureInfo.InvariantCulture);
        timeLeft = updateInterval;
        accumulated = 0;
        frames = 0;
    }

    public static void Main()
    {
    }
}
