using VemtaEngine;

// Counts a prefab or scene hands in that the game repeats work for (shots per burst, rays per
// frame, drops at once), brought within what it can carry where they enter. The first count of a
// kind out of range is named in the log; later ones of that kind are brought in quietly, so a
// pool of bad objects logs one line, not one per object.
public static class SceneCount
{
    public static int Capped(int count, int min, int max, string refusal, ref bool logged)
    {
        if (count >= min && count <= max)
            return count;
        if (!logged)
            Debug.LogWarning(refusal + count);
        logged = true;
        return count < min ? min : max;
    }
}
