// Declarations another share of the game defines; removed when both land.
using System.Collections.Generic;
using VemtaEngine;

public static class PendingSeatDisplays
{
    public static Vector3 GetAnchor(this LevelBar bar) { return Vector3.zero; }
    public static void Clear(this LevelBar bar) { }
    public static void Hide(this ScoreLabel label) { }
    public static void Destroy(this OptionPanel panel) { }
}
