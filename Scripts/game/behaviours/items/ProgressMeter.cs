using VemtaEngine;

// On the central object: the score value dropped in the match, the value collected, their ratio
// (0 to 1).
public class ProgressMeter : MonoBehaviour
{
    public float collected;
    public float dropped;

    public void AddDropped(float x)
    {
        if (Usable(x))
            dropped += x;
    }

    public void AddCollected(float x)
    {
        if (Usable(x))
            collected += x;
    }

    // Never above 1, even if more was collected than dropped.
    public float GetFraction()
    {
        return dropped == 0f ? 0f : Mathf.Clamp01(collected / dropped);
    }

    static bool Usable(float x)
    {
        if (!float.IsNaN(x) && !float.IsInfinity(x))
            return true;
        Debug.LogError(GameNames.Logs.ProgressValueRefused + x);
        return false;
    }
}
