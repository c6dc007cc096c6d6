using VemtaEngine;

// Speeds, times and distances a prefab or scene hands in, held to finite numbers of at least 0
// where they enter. A refused value keeps the behaviour's default and is named once per field, so
// a pool of bad objects logs one line, not one per object or per frame.
public static class SceneValue
{
    public static float NonNegative(float value, float fallback, string field, ref bool logged)
    {
        if (value >= 0f && !float.IsInfinity(value))
            return value;
        if (!logged)
            Debug.LogError(GameNames.Logs.SceneValueRefused + field + " " + value + "; " + fallback + " is kept");
        logged = true;
        return fallback;
    }
}
