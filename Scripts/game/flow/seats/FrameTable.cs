using VemtaEngine;

// The match atlas's 100 picture rectangles, read by fixed index by every class that makes match
// sprites. The match screen writes the match's rectangles each time it is entered
// (MatchController.LoadFrames); the pictures the game core draws before any match (the character
// pictures 17 to 28, the prompt's ring segment 73, the score badge 74) are there from first use.
// An index outside 0 to 99 raises the array's index error.
public static class FrameTable
{
    public const int Size = 100;
    static readonly int[] GameCoreEntries = { 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 73, 74 };

    public static readonly FFrame[] Frames = new FFrame[Size];
    // Where the score widget puts its new-best badge beside a record: the match panel's badge.
    public static readonly Vector3 badgeOffset = PanelLayout.badge;

    static FrameTable()
    {
        foreach (int index in GameCoreEntries)
            Frames[index] = AtlasFrame(AtlasFrames.Match, index);
    }

    public static void SetFrame(int index, FFrame frame)
    {
        Frames[index] = frame;
    }

    public static FFrame GetFrame(int index)
    {
        return Frames[index];
    }

    // Entry index of a generated atlas table (4 ints per entry).
    public static FFrame AtlasFrame(int[] table, int index)
    {
        int at = index * 4;
        return new FFrame(table[at], table[at + 1], table[at + 2], table[at + 3]);
    }
}
