using VemtaEngine;

// Development checks: a failed assertion logs its message as a warning and asks the engine to
// pause (which the player ignores).
public static class DebugCheck
{
    public static void Assert(bool condition, string message)
    {
        if (condition)
            return;
        Debug.LogWarning(message);
        Debug.Break();
    }

    public static void Warn(string message)
    {
        Debug.LogWarning(message);
    }
}
