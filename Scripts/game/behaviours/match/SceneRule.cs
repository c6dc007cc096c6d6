using VemtaEngine;

// The range a value that a scene or prefab hands a script must lie in. The ranges are one table
// (Data/Game/scene-rules.json, written into SceneRules), which the data build applies too: a value
// the build lets through is never refused here. A value is checked where it enters; the first one
// out of range of each rule in a level is named in the log, and later ones are dealt with quietly,
// so a pool of objects made from one bad prefab logs one line, not one per object.
public class SceneRule
{
    public readonly string field;
    // Floats, as the values they bound: a bound is a value a scene can give.
    public readonly float min;
    public readonly float max;
    // The share by which the game varies the value either way; all of the spread lies in range.
    public readonly double spread;
    readonly OncePerLevel told = new OncePerLevel();

    public SceneRule(string field, float min, float max, double spread)
    {
        this.field = field;
        this.min = min;
        this.max = max;
        this.spread = spread;
    }

    public bool Holds(double value)
    {
        double low = value * (1 - spread), high = value * (1 + spread);
        return System.Math.Min(low, high) >= min && System.Math.Max(low, high) <= max;
    }

    public bool Holds(Vector3 point)
    {
        return Holds(point.x) && Holds(point.y) && Holds(point.z);
    }

    public string Range()
    {
        return min + " to " + max + (spread > 0 ? " with a spread of " + spread * 100 + " %" : "");
    }

    // A speed, time, distance or size the behaviour cannot work with out of range: a refused one
    // keeps the behaviour's default.
    public float Checked(float value, float fallback)
    {
        if (Holds(value))
            return value;
        Tell(true, value, fallback);
        return fallback;
    }

    public int Checked(int value, int fallback)
    {
        if (Holds(value))
            return value;
        Tell(true, value, fallback);
        return fallback;
    }

    public Vector3 Checked(Vector3 point, Vector3 fallback)
    {
        if (Holds(point))
            return point;
        Tell(true, point, fallback);
        return fallback;
    }

    // An amount or count the behaviour can use anywhere in its range: one out of range is brought
    // to the nearer end (not a number to the lower one).
    public int Held(int value)
    {
        if (Holds(value))
            return value;
        int held = value < min ? (int)min : (int)max;
        Tell(false, value, held);
        return held;
    }

    public float Held(float value)
    {
        if (Holds(value))
            return value;
        float held = value > max ? max : min;
        Tell(false, value, held);
        return held;
    }

    // Names the rule's first value out of range in the level: an error when the behaviour does
    // without it, a warning when it is only brought into range.
    void Tell(bool refused, object value, object used)
    {
        if (!told.First())
            return;
        string line = field + " " + value + ", outside " + Range() + "; " + used + (refused ? " is kept" : " is used");
        if (refused)
            Debug.LogError(GameNames.Logs.SceneValueRefused + line);
        else
            Debug.LogWarning(GameNames.Logs.SceneValueHeld + line);
    }
}
